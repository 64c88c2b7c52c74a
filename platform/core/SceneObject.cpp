/*
 * Holds the tree of scene objects: who owns whom, lookup by name, path or component type, and
 * moves between parents. An object owns its children and components and keeps only a plain pointer
 * to its parent, while an object without a parent is owned by the world. Changes to the active
 * state, the tree or the component list are made here first and then reported to the world.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace zandor {

SceneObject::SceneObject(World& world, std::string name) : m_world(&world), m_name(std::move(name)) {
    m_transform = &addComponent<Transform>();
}

// Children and components go first, so that their handles retire before this one.
SceneObject::~SceneObject() {
    m_children.clear();
    // The plain pointers go before their owners, so a lookup made from a component's destructor
    // finds nothing instead of a dangling pointer.
    m_componentList.clear();
    m_components.clear();
}

bool SceneObject::activeInTree() const {
    for (const SceneObject* o = this; o; o = o->m_parent)
        if (!o->m_active) return false;
    return true;
}

void SceneObject::setActive(bool active) {
    if (m_active == active) return;
    m_active = active;
    m_world->objectActiveChanged(*this);
}

SceneObject* SceneObject::child(std::string_view name) const {
    for (const auto& c : m_children)
        if (c->m_name == name) return c.get();
    return nullptr;
}

// Walks down one name at a time: "Door//Handle" looks up "Door", skips the empty part, then looks
// up "Handle". An empty path gives this object. Among siblings with the same name the first is
// taken, with no second try if the rest of the path fails below it.
SceneObject* SceneObject::findDescendant(std::string_view relativePath) const {
    const SceneObject* at = this;
    while (!relativePath.empty() && at) {
        std::size_t slash = relativePath.find('/');
        std::string_view head = relativePath.substr(0, slash);
        if (!head.empty()) at = at->child(head);
        relativePath = slash == std::string_view::npos ? std::string_view{} : relativePath.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

void SceneObject::setParent(SceneObject* parent) {
    // The walk starts at the new parent itself, so making an object its own child is refused too;
    // either case would make it own itself.
    for (SceneObject* p = parent; p; p = p->m_parent) {
        if (p == this) {
            Log::write(path() + ": cannot become a child of its own descendant " + parent->path());
            return;
        }
    }
    if (parent == m_parent) return;
    // Read before the move, because the answer depends on the old ancestors.
    bool wasActive = activeInTree();
    std::unique_ptr<SceneObject> self = m_world->takeOut(*this);
    m_parent = parent;
    if (parent)
        parent->m_children.push_back(std::move(self));
    else
        m_world->m_sceneRoots.push_back(std::move(self));
    if (m_holdsSwitchedOff && m_parent) m_world->markHoldsSwitchedOff(*m_parent);
    m_world->structureChanged();
    // The object's own flag is untouched, but an active object moved under an inactive parent
    // stops being active in the tree.
    if (wasActive != activeInTree()) m_world->objectActiveChanged(*this);
}

void SceneObject::setParentKeepingWorldPose(SceneObject* parent) {
    Transform& t = transform();
    Vec3 position = t.position();
    Quat rotation = t.rotation();
    Vec3 scale = t.lossyScale();
    SceneObject* before = m_parent;
    setParent(parent);
    // An unchanged parent, though another was asked for, means setParent() refused.
    if (m_parent == before && parent != before) return;   // refused
    t.setPosition(position);
    t.setRotation(rotation);
    Vec3 parentScale = m_parent ? m_parent->transform().lossyScale() : Vec3{1, 1, 1};
    // World scale 6 under a parent scale of 2 gives local scale 3; a zero parent scale cannot be
    // divided out, so the world scale is used as it is.
    auto over = [](float s, float p) { return p != 0 ? s / p : s; };
    t.localScale = {over(scale.x, parentScale.x), over(scale.y, parentScale.y), over(scale.z, parentScale.z)};
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->m_parent) o = o->m_parent;
    return *o;
}

std::string SceneObject::path() const {
    std::string p = m_parent ? m_parent->path() : std::string();
    return p + "/" + m_name;
}

Component& SceneObject::addComponent(std::unique_ptr<Component> component, const TypeDesc& type) {
    Component& added = *component;
    added.m_object = this;
    added.m_world = m_world;
    added.m_type = &type;
    m_componentList.push_back(component.get());
    m_components.push_back(std::move(component));
    // Comes last, so the world sees a component that already knows its object, world and type.
    m_world->componentAdded(added);
    return added;
}

// Matches derived types as well; the earliest added wins.
Component* SceneObject::findComponent(const TypeDesc& type) const {
    for (Component* c : m_componentList)
        if (c->reflectedType().isA(type)) return c;
    return nullptr;
}

void SceneObject::describe(TypeBuilder<SceneObject>& type) {
    type.named("SceneObject")
        .property<std::string>("name", [](const SceneObject& o) { return o.name(); },
                               [](SceneObject& o, std::string n) { o.setName(std::move(n)); })
        .property<std::string>("tag", [](const SceneObject& o) { return o.tag(); },
                               [](SceneObject& o, std::string t) { o.setTag(std::move(t)); })
        .property<bool>("active", [](const SceneObject& o) { return o.active(); },
                        [](SceneObject& o, bool a) { o.setActive(a); })
        .property<bool>("activeInTree", [](const SceneObject& o) { return o.activeInTree(); })
        .property<Vec3>("position", [](const SceneObject& o) { return o.transform().position(); },
                        [](SceneObject& o, Vec3 p) { o.transform().setPosition(p); });
}

}  // namespace zandor
