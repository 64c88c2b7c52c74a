/*
 * Keeps the scenes in the order they were added and looks them up by position, name or text that
 * may be either.
 */
#include "platform/core/SceneList.h"

#include <charconv>

namespace zandor {

const SceneEntry& SceneList::add(std::string name, std::string file) {
    auto entry = std::make_unique<SceneEntry>();
    // The index is the position in m_entries, which is what lets byIndex go straight to the
    // element.
    entry->buildIndex = static_cast<int>(m_entries.size());
    entry->name = std::move(name);
    entry->file = std::move(file);
    m_entries.push_back(std::move(entry));
    return *m_entries.back();
}

const SceneEntry* SceneList::byIndex(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(m_entries.size())) return nullptr;
    return m_entries[static_cast<std::size_t>(buildIndex)].get();
}

const SceneEntry* SceneList::byName(std::string_view name) const {
    for (const auto& entry : m_entries)
        if (entry->name == name) return entry.get();
    return nullptr;
}

const SceneEntry* SceneList::find(std::string_view nameOrIndex) const {
    // Names win over numbers: a scene named "2" is found before the one at index 2.
    if (const SceneEntry* named = byName(nameOrIndex)) return named;
    int index = 0;
    auto [end, error] = std::from_chars(nameOrIndex.data(), nameOrIndex.data() + nameOrIndex.size(), index);
    // The whole text must be a number: "2x" gives nullptr, and "-1" parses but byIndex rejects it.
    if (error == std::errc() && end == nameOrIndex.data() + nameOrIndex.size()) return byIndex(index);
    return nullptr;
}

std::string SceneList::describe() const {
    std::string text;
    for (const auto& entry : m_entries)
        text += (text.empty() ? "" : ", ") + std::to_string(entry->buildIndex) + " " + entry->name;
    return text;
}

}  // namespace zandor
