#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

namespace zandor {

Transform* Transform::parent() const {
    SceneObject* p = object().parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->position() + p->rotation() * scale(p->lossyScale(), localPosition) : localPosition;
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parent();
    if (!p) {
        localPosition = world;
        return;
    }
    Vec3 s = p->lossyScale();
    Vec3 local = p->rotation().conjugate() * (world - p->position());
    localPosition = {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0, s.z != 0 ? local.z / s.z : 0};
}

Quat Transform::rotation() const {
    const Transform* p = parent();
    return p ? p->rotation() * localRotation : localRotation;
}

void Transform::setRotation(Quat world) {
    const Transform* p = parent();
    localRotation = p ? p->rotation().conjugate() * world : world;
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p ? scale(p->lossyScale(), localScale) : localScale;
}

void Transform::describe(TypeBuilder<Transform>& type) {
    type.named("Transform")
        .field("localPosition", &Transform::localPosition)
        .field("localRotation", &Transform::localRotation)
        .field("localScale", &Transform::localScale)
        .property<Vec3>(
            "position", [](const Transform& t) { return t.position(); },
            [](Transform& t, Vec3 p) { t.setPosition(p); });
}

}  // namespace zandor
