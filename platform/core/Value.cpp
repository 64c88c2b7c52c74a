/*
 * Reads a loosely typed value back as a concrete type, or prints it as text. Each accessor returns
 * nullopt when the stored type does not suit it, so callers can probe without checking the kind
 * first. Few conversions are made: an int widens to a float, numbers narrow when they fit, and
 * null reads as an empty reference.
 */
#include "platform/core/Value.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "platform/core/Reflection.h"

namespace zandor {

std::optional<bool> Value::asBool() const {
    if (auto* b = std::get_if<bool>(&m_data)) return *b;
    return std::nullopt;
}

std::optional<long long> Value::asInt() const {
    if (auto* i = std::get_if<long long>(&m_data)) return *i;
    return std::nullopt;
}

std::optional<int> Value::asInt32() const {
    auto i = asInt();
    // Compared by value before the cast: 3000000000 gives nullopt instead of wrapping to a
    // negative int.
    if (!i || !std::in_range<int>(*i)) return std::nullopt;
    return static_cast<int>(*i);
}

std::optional<float> Value::asFiniteFloat() const {
    auto f = asFloat();
    // Compared in double first: a double beyond the float range does not convert to a float.
    if (!f || !std::isfinite(*f) || std::fabs(*f) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*f);
}

std::optional<double> Value::asFloat() const {
    if (auto* f = std::get_if<double>(&m_data)) return *f;
    // A double holds integers exactly up to 2^53; larger ones may be rounded here.
    if (auto* i = std::get_if<long long>(&m_data)) return static_cast<double>(*i);
    return std::nullopt;
}

std::optional<std::string> Value::asString() const {
    if (auto* s = std::get_if<std::string>(&m_data)) return *s;
    return std::nullopt;
}

std::optional<Vec3> Value::asVec3() const {
    if (auto* v = std::get_if<Vec3>(&m_data)) return *v;
    return std::nullopt;
}

std::optional<HandleId> Value::asRef() const {
    if (auto* r = std::get_if<HandleId>(&m_data)) return *r;
    if (isNull()) return HandleId{};
    return std::nullopt;
}

namespace {

std::string formatFloat(double f) {
    char buffer[64];
    // Nine significant digits are enough to restore any float, but not every double. The float 0.1
    // widened to double prints as 0.100000001.
    std::snprintf(buffer, sizeof buffer, "%.9g", f);
    return buffer;
}

}  // namespace

std::string Value::toString() const {
    // The kind is the variant's index, so the unchecked dereferences below rely on Kind and the
    // variant listing their types in the same order.
    switch (kind()) {
        case Kind::Null: return "null";
        case Kind::Bool: return *asBool() ? "true" : "false";
        case Kind::Int: return std::to_string(*asInt());
        case Kind::Float: return formatFloat(*asFloat());
        case Kind::String: return "\"" + *asString() + "\"";
        case Kind::Vec3: {
            Vec3 v = *asVec3();
            return "(" + formatFloat(v.x) + ", " + formatFloat(v.y) + ", " + formatFloat(v.z) + ")";
        }
        case Kind::Ref: {
            // Resolved at the time of printing, so a reference whose target is gone prints the
            // same as an empty one.
            Tracked* target = resolveHandle(*asRef());
            return target ? describeTracked(*target) : "null";
        }
    }
    return "?";
}

const char* Value::kindName(Kind kind) {
    switch (kind) {
        case Kind::Null: return "null";
        case Kind::Bool: return "a bool";
        case Kind::Int: return "an int";
        case Kind::Float: return "a float";
        case Kind::String: return "a string";
        case Kind::Vec3: return "a vector";
        case Kind::Ref: return "a reference";
    }
    // With no default label above, compilers can warn when a new kind lacks a case.
    return "?";
}

}  // namespace zandor
