/*
 * Copies a branch of the scene in passes inside one World::build call: first the objects and
 * components are made and entered in a map from original to copy, then local poses are carried
 * over, and last the described fields are copied. The field pass needs the map complete, because a
 * reference may name something made later in the walk. Arrays and records are copied value by
 * value, so that references nested in them are redirected through the same map.
 */
#include "platform/core/ObjectCopy.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace zandor {

namespace {

// Originals to their copies, objects and components alike.
using CopyMap = std::unordered_map<const Tracked*, Tracked*>;

void copyValue(const TypeDesc& type, const void* from, void* to, const CopyMap& copies);

void copyFields(const TypeDesc& type, const void* from, void* to, const CopyMap& copies) {
    if (type.base) copyFields(*type.base, from, to, copies);
    for (const FieldDesc& field : type.fields) {
        // The storage of a static field is shared by the original and the copy, so there is
        // nothing to carry over.
        if (field.isStatic) continue;
        if (field.isProperty()) {
            // Read-only properties refuse the write, which is what a copy wants of them.
            if (field.get && field.set) field.set(to, field.get(from));
            continue;
        }
        copyValue(*field.type, field.address(const_cast<void*>(from)), field.address(to), copies);
    }
}

void copyValue(const TypeDesc& type, const void* from, void* to, const CopyMap& copies) {
    switch (type.kind) {
        case TypeKind::Bool: *static_cast<bool*>(to) = *static_cast<const bool*>(from); break;
        case TypeKind::Int:
        case TypeKind::Enum: *static_cast<int*>(to) = *static_cast<const int*>(from); break;
        case TypeKind::Float: *static_cast<float*>(to) = *static_cast<const float*>(from); break;
        case TypeKind::String: *static_cast<std::string*>(to) = *static_cast<const std::string*>(from); break;
        case TypeKind::Vec3: *static_cast<Vec3*>(to) = *static_cast<const Vec3*>(from); break;
        case TypeKind::Quat: *static_cast<Quat*>(to) = *static_cast<const Quat*>(from); break;
        case TypeKind::Any: *static_cast<Value*>(to) = *static_cast<const Value*>(from); break;
        case TypeKind::Record: copyFields(type, from, to, copies); break;
        case TypeKind::Array: {
            std::size_t count = type.size(from);
            // The target needs its full size first, because at() hands out the address of an
            // existing element.
            type.resize(to, count);
            for (std::size_t i = 0; i < count; ++i)
                copyValue(*type.element, type.at(const_cast<void*>(from), i), type.at(to, i), copies);
            break;
        }
        case TypeKind::Ref: {
            // A reference that resolves to nothing, or to something outside the branch, finds no
            // entry and keeps its id. If A and B are both in the branch and A refers to B, the
            // copy of A gets the handle of the copy of B.
            HandleId id = type.readRef(from);
            auto it = copies.find(resolveHandle(id));
            type.writeRef(to, it != copies.end() ? it->second->handleId() : id);
            break;
        }
    }
}

// Makes the objects and components of the branch, recording each pair; fields come later, once
// every counterpart a reference may name exists.
SceneObject& makeBranch(World& world, const SceneObject& original, SceneObject* parent, CopyMap& copies,
                        std::vector<std::pair<const Component*, Component*>>& components) {
    SceneObject& copy = world.createObject(original.name(), parent);
    copy.setTag(original.tag());
    copy.setActive(original.active());
    copies[&original] = &copy;
    copies[&original.transform()] = &copy.transform();
    for (const Component* c : original.components()) {
        if (c == &original.transform() || c->isDestroyQueued()) continue;
        const TypeDesc& type = c->reflectedType();
        if (!type.createComponent) continue;   // a type made in code only; nothing can make another
        Component& made = copy.addComponent(type.createComponent(), type);
        copies[c] = &made;
        components.emplace_back(c, &made);
    }
    // The copy is a new root or sits below one, not under `original`, so this list does not grow
    // while it is walked.
    for (const auto& child : original.children())
        if (!child->isDestroyQueued()) makeBranch(world, *child, &copy, copies, components);
    return copy;
}

// The transform is left out of the recorded component pairs, so its pose is copied here by hand. A
// child that makeBranch skipped is not in the map, and the walk goes no further down there.
void copyPoses(const SceneObject& original, const CopyMap& copies) {
    Transform& to = static_cast<SceneObject*>(copies.at(&original))->transform();
    to.localPosition = original.transform().localPosition;
    to.localRotation = original.transform().localRotation;
    to.localScale = original.transform().localScale;
    for (const auto& child : original.children())
        if (copies.count(child.get())) copyPoses(*child, copies);
}

}  // namespace

SceneObject& copyObject(const SceneObject& original, Vec3 position, Quat rotation) {
    World& world = original.world();
    SceneObject* root = nullptr;
    world.build([&] {
        CopyMap copies;
        std::vector<std::pair<const Component*, Component*>> components;
        root = &makeBranch(world, original, nullptr, copies, components);
        copyPoses(original, copies);
        // Placed after copyPoses, which would otherwise overwrite both with the original's local
        // pose. The root has no parent, so its local pose is its world pose; its scale stays the
        // original's local one.
        root->transform().localPosition = position;
        root->transform().localRotation = rotation;
        // Reflection reaches a component's fields from its Tracked base.
        for (auto [from, to] : components)
            copyFields(from->reflectedType(), static_cast<const Tracked*>(from), static_cast<Tracked*>(to), copies);
        return std::vector<SceneObject*>{root};
    });
    return *root;
}

}  // namespace zandor
