#pragma once

#include "platform/prefs/Preferences.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace zandor {

// Hashes string views so that a lookup by std::string_view needs no temporary std::string.
struct PreferenceKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
using PreferenceMap = std::unordered_map<std::string, PreferenceValue, PreferenceKeyHash, std::equal_to<>>;

// Inserts or replaces without building a std::string when the key is already there.
void assignPreference(PreferenceMap& values, std::string_view key, PreferenceValue value);

// Keeps everything in a hash table and nothing on disk: for unit tests, and for runs where the
// data folder cannot be written.
class MemoryPreferences final : public Preferences {
public:
    MemoryPreferences() = default;
    explicit MemoryPreferences(PreferenceMap values) : m_values(std::move(values)) {}

    bool hasKey(std::string_view key) const override;
    int getInt(std::string_view key, int missing = 0) const override;
    float getFloat(std::string_view key, float missing = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view missing = {}) const override;

    void setInt(std::string_view key, int value) override { set(key, value); }
    void setFloat(std::string_view key, float value) override { set(key, value); }
    void setString(std::string_view key, std::string_view value) override { set(key, std::string(value)); }

    void forEachValue(const std::function<void(const std::string&, const PreferenceValue&)>& visit) const override {
        for (const auto& [key, value] : m_values) visit(key, value);
    }

    void set(std::string_view key, PreferenceValue value) {
        assignPreference(m_values, key, std::move(value));
    }

private:
    PreferenceMap m_values;
};

}  // namespace zandor
