#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

namespace zandor {

// What every lookup of the world sees. An object waiting for destruction, and everything below
// it, is gone for lookups at once, though its handles read until the end of the frame. Lookups
// of live things also skip what is inactive in the hierarchy and disabled components; those
// that include inactive things (scenario scripts, tools) see them.
enum class Seen { Live, IncludingInactive };
bool isSeen(const SceneObject& object, Seen seen);
bool isSeen(const Component& component, Seen seen);

// The components of a world by type, in hierarchy order, inactive ones included: what lookups by
// type walk instead of the whole scene. A type's list is built when it is first asked for after
// the structure changed (objects or components added, removed or moved), so a frame of forty
// lookups of one type walks the scene at most once; a list keeps its storage when rebuilt.
class TypeIndex {
public:
    using Match = bool (*)(const Component&, const void* key);
    using FillAll = std::function<void(std::vector<Component*>&)>;

    void invalidate() { ++m_version; }
    // The components that `match`, under a `key` unique to that match. `fillAll` lists every
    // component of the world in hierarchy order, when the index needs it.
    const std::vector<Component*>& of(const void* key, Match match, const FillAll& fillAll);

private:
    struct List {
        std::uint64_t version = 0;
        std::vector<Component*> components;
    };
    std::uint64_t m_version = 1;
    std::uint64_t m_allVersion = 0;
    std::vector<Component*> m_all;
    std::unordered_map<const void*, List> m_lists;
};

namespace detail {
// One address per C++ type: the key of its list in a TypeIndex.
template <class T>
inline const char kTypeKey = 0;

template <class T>
bool isOfClass(const Component& c, const void*) {
    return dynamic_cast<const T*>(&c) != nullptr;
}
}  // namespace detail

}  // namespace zandor
