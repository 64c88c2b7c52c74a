#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"

namespace zandor {

class World;

// A node of the scene: name, tag, active flag, parent, ordered children, components. Always has
// a Transform as its first component. Owned by its parent, or by the world when it is a root.
class SceneObject final : public Tracked {
public:
    SceneObject(World& world, std::string name);
    ~SceneObject() override;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& tag() const { return m_tag; }
    void setTag(std::string tag) { m_tag = std::move(tag); }

    bool active() const { return m_active; }
    bool activeInTree() const;
    // Runs the activation or deactivation steps of everything below that changes state.
    void setActive(bool active);

    SceneObject* parent() const { return m_parent; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return m_children; }
    SceneObject* child(std::string_view name) const;
    // Walks "Child/Grandchild" below this object.
    SceneObject* findDescendant(std::string_view relativePath) const;
    // Moves this object under `parent` (nullptr: a root of the scene), keeping its local pose.
    void setParent(SceneObject* parent);
    // The same, keeping where it is in the world instead: its local pose becomes its world pose
    // seen from the new parent (scale as far as a parent's rotation lets it be kept).
    void setParentKeepingWorldPose(SceneObject* parent);
    SceneObject& root();
    std::string path() const;   // "/Root/Child"

    World& world() const { return *m_world; }
    Transform& transform() const { return *m_transform; }
    bool isDestroyQueued() const { return m_destroyQueued; }

    template <class T>
        requires std::is_base_of_v<Component, T>
    T& addComponent() {
        return static_cast<T&>(addComponent(std::unique_ptr<Component>(ComponentPool::make<T>()), typeOf<T>()));
    }
    Component& addComponent(std::unique_ptr<Component> component, const TypeDesc& type);

    template <class T>
    T* getComponent() const {
        for (Component* c : m_componentList)
            if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    T* findInChildren(bool includeInactive = false) const;

    const std::vector<Component*>& components() const { return m_componentList; }
    Component* findComponent(const TypeDesc& type) const;

    const TypeDesc& reflectedType() const override { return typeOf<SceneObject>(); }
    static void describe(TypeBuilder<SceneObject>& type);

private:
    friend class World;

    World* m_world;
    std::string m_name;
    std::string m_tag;   // empty: no tag
    bool m_active = true;
    bool m_destroyQueued = false;
    bool m_retired = false;   // its exit steps ran; it is freed once nothing is being walked
    // A started component here or below was switched off since the step lists were last built,
    // or was kept in them switched off: they enter this branch even while it is inactive, to
    // keep those components' places.
    bool m_holdsSwitchedOff = false;
    SceneObject* m_parent = nullptr;
    std::vector<std::unique_ptr<SceneObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    std::vector<Component*> m_componentList;
    Transform* m_transform = nullptr;
};

template <class T>
T* SceneObject::findInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInTree()) return nullptr;
    if (T* own = getComponent<T>()) return own;
    for (const auto& c : m_children)
        if (T* found = c->findInChildren<T>(includeInactive)) return found;
    return nullptr;
}

}  // namespace zandor
