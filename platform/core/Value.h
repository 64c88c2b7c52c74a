#pragma once

#include <optional>
#include <string>
#include <variant>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace zandor {

// A loosely typed value: what scene files, scenario scripts, calls by method name and reflection
// pass around. Ints and floats are kept wide; a field or parameter takes one only when it fits.
class Value {
public:
    enum class Kind { Null, Bool, Int, Float, String, Vec3, Ref };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : m_data(b) {}
    Value(int i) : m_data(static_cast<long long>(i)) {}
    Value(long long i) : m_data(i) {}
    Value(float f) : m_data(static_cast<double>(f)) {}
    Value(double f) : m_data(f) {}
    Value(std::string s) : m_data(std::move(s)) {}
    Value(const char* s) : m_data(std::string(s)) {}
    Value(Vec3 v) : m_data(v) {}
    Value(HandleId ref) : m_data(ref) {}

    Kind kind() const { return static_cast<Kind>(m_data.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    std::optional<bool> asBool() const;
    std::optional<long long> asInt() const;     // only an Int
    std::optional<int> asInt32() const;         // an Int that fits an int
    std::optional<double> asFloat() const;      // a Float, or an Int widened
    std::optional<float> asFiniteFloat() const; // a Float or Int that is a finite float
    std::optional<std::string> asString() const;
    std::optional<Vec3> asVec3() const;
    std::optional<HandleId> asRef() const;      // a Ref, or Null as the empty reference

    // As a scenario script would write it: 12, 2.5, true, "text", null, (1, 2, 3), or an object path.
    std::string toString() const;
    static const char* kindName(Kind kind);

    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<std::monostate, bool, long long, double, std::string, Vec3, HandleId> m_data;
};

}  // namespace zandor
