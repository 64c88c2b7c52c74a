// The lookups of the world: by type through the type index, by name, tag and path by walking
// the scene, skipping the branches a lookup cannot see.
#include "platform/core/Lookup.h"
#include "platform/core/World.h"

namespace zandor {

// Answers type, name, tag and path queries over the scene roots first and then the kept roots.
// Type queries filter cached component lists that take no account of visibility, so each caller
// applies `isSeen` to the entries when it asks. Name and tag queries walk the trees afresh and
// prune hidden branches on the way down, while a path query descends from a matching root and
// checks the ancestors of its result afterwards.
bool isSeen(const SceneObject& object, Seen seen) {
    for (const SceneObject* o = &object; o; o = o->parent())
        if (o->isDestroyQueued() || (seen == Seen::Live && !o->active())) return false;
    return true;
}

bool isSeen(const Component& component, Seen seen) {
    if (component.isDestroyQueued() || (seen == Seen::Live && !component.enabled())) return false;
    return isSeen(component.object(), seen);
}

// Two caches share one version: `m_all` holds the components of all types, and each key's list is
// filtered from it. If A and then B are looked up at version 7, A fills both, B only filters, and
// asking for A again does neither. The reference returned is the cached list itself, which a later
// call refills in place once the version has moved.
const std::vector<Component*>& TypeIndex::of(const void* key, Match match, const FillAll& fillAll) {
    if (m_allVersion != m_version) {
        m_all.clear();
        fillAll(m_all);
        m_allVersion = m_version;
    }
    List& list = m_lists[key];
    if (list.version != m_version) {
        list.components.clear();
        for (Component* c : m_all)
            if (match(*c, key)) list.components.push_back(c);
        list.version = m_version;
    }
    return list.components;
}

namespace {

// Casts the key back to the descriptor whose address `ofType` passed, so it must only be paired
// with such a key.
bool isOfType(const Component& c, const void* type) { return c.reflectedType().isA(*static_cast<const TypeDesc*>(type)); }

// Depth first below `object`, not entering what `seen` cannot see; stops when `f` returns true.
template <class F>
bool walkSeen(SceneObject& object, Seen seen, F& f) {
    // Testing this object alone is enough because the walk starts at roots: every ancestor has
    // already passed.
    if (object.isDestroyQueued() || (seen == Seen::Live && !object.active())) return false;
    if (f(object)) return true;
    for (const auto& child : object.children())
        if (walkSeen(*child, seen, f)) return true;
    return false;
}

}  // namespace

// Fills from `forEachObject`, which skips nothing, so inactive components and those queued for
// destruction are listed too.
const std::vector<Component*>& World::ofType(const void* key, TypeIndex::Match match) const {
    return m_typeIndex.of(key, match, [this](std::vector<Component*>& all) {
        forEachObject([&](SceneObject& object) {
            all.insert(all.end(), object.components().begin(), object.components().end());
            return true;
        });
    });
}

const std::vector<Component*>& World::ofType(const TypeDesc& type) const { return ofType(&type, &isOfType); }

bool World::visit(SceneObject& object, const std::function<bool(SceneObject&)>& visitor) const {
    if (!visitor(object)) return false;
    // Indexing with a fresh size check tolerates children appended by the visitor, which are then
    // visited as well.
    for (std::size_t i = 0; i < object.m_children.size(); ++i)
        if (!visit(*object.m_children[i], visitor)) return false;
    return true;
}

void World::forEachObject(const std::function<bool(SceneObject&)>& visitor) const {
    for (const auto* roots : {&m_sceneRoots, &m_keptRoots})
        for (std::size_t i = 0; i < roots->size(); ++i)
            if (!visit(*(*roots)[i], visitor)) return;
}

Component* World::find(const TypeDesc& type) const {
    for (Component* c : ofType(type))
        if (isSeen(*c, Seen::Live)) return c;
    return nullptr;
}

Component* World::findIncludingInactive(const TypeDesc& type) const {
    for (Component* c : ofType(type))
        if (isSeen(*c, Seen::IncludingInactive)) return c;
    return nullptr;
}

std::size_t World::countIncludingInactive(const TypeDesc& type) const {
    std::size_t count = 0;
    for (Component* c : ofType(type)) count += isSeen(*c, Seen::IncludingInactive) ? 1 : 0;
    return count;
}

SceneObject* World::findObject(std::string_view name) const {
    if (name.starts_with('/')) {
        SceneObject* object = objectAtPath(name);
        // `objectAtPath` accepts inactive objects, so the stricter test is made here.
        return object && isSeen(*object, Seen::Live) ? object : nullptr;
    }
    SceneObject* found = nullptr;
    auto named = [&](SceneObject& object) {
        if (object.name() == name) found = &object;
        return found != nullptr;
    };
    for (const auto* roots : {&m_sceneRoots, &m_keptRoots})
        for (const auto& root : *roots)
            if (walkSeen(*root, Seen::Live, named)) return found;
    return nullptr;
}

SceneObject* World::findWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    auto tagged = [&](SceneObject& object) {
        if (object.tag() == tag) found = &object;
        return found != nullptr;
    };
    for (const auto* roots : {&m_sceneRoots, &m_keptRoots})
        for (const auto& root : *roots)
            if (walkSeen(*root, Seen::Live, tagged)) return found;
    return nullptr;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> all;
    auto tagged = [&](SceneObject& object) {
        if (object.tag() == tag) all.push_back(&object);
        // Returning false keeps the walk going, so matches are collected in hierarchy order.
        return false;
    };
    for (const auto* roots : {&m_sceneRoots, &m_keptRoots})
        for (const auto& root : *roots) walkSeen(*root, Seen::Live, tagged);
    return all;
}

SceneObject* World::objectAtPath(std::string_view path) const {
    if (path.starts_with('/')) path.remove_prefix(1);
    std::size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    // "/Root/Child/Leaf" gives "Root" and "Child/Leaf". For "/Root" there is no slash left, and
    // `npos + 1` would wrap to 0 and yield "Root" again, hence the separate empty case.
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto* roots : {&m_sceneRoots, &m_keptRoots})
        for (const auto& root : *roots)
            if (root->name() == rootName && !root->isDestroyQueued()) {
                SceneObject* found = root->findDescendant(rest);
                // A root that matches by name but lacks the rest of the path does not end the
                // search, since another root may share its name.
                if (found && isSeen(*found, Seen::IncludingInactive)) return found;
            }
    return nullptr;
}

}  // namespace zandor
