/*
 * Answers typed reads from a hash map through one shared template, so an absent key and a value of
 * another type both yield the caller's `missing`.
 */
#include "platform/prefs/MemoryPreferences.h"

namespace zandor {
namespace {

// `Missing` is its own type so that getString can pass a view, which becomes a std::string only
// when it is returned.
template <class T, class Missing>
T read(const PreferenceMap& values, std::string_view key, Missing missing) {
    const auto found = values.find(key);
    if (found != values.end())
        if (const T* value = std::get_if<T>(&found->second)) return *value;
    // No conversion between types: a stored int 3 read by getFloat ends here.
    return T(missing);
}

}  // namespace

void assignPreference(PreferenceMap& values, std::string_view key, PreferenceValue value) {
    const auto found = values.find(key);
    if (found != values.end())
        found->second = std::move(value);
    else
        values.emplace(std::string(key), std::move(value));
}

// Ignores the held type, so this can be true while a getter still returns `missing`.
bool MemoryPreferences::hasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

int MemoryPreferences::getInt(std::string_view key, int missing) const {
    return read<int>(m_values, key, missing);
}

float MemoryPreferences::getFloat(std::string_view key, float missing) const {
    return read<float>(m_values, key, missing);
}

std::string MemoryPreferences::getString(std::string_view key, std::string_view missing) const {
    return read<std::string>(m_values, key, missing);
}

}  // namespace zandor
