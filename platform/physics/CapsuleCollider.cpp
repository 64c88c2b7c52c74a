/*
 * Copies radius, full height and axis index unchanged into a fresh capsule shape on each call; the
 * object's scale and the values' ranges are not dealt with here.
 */
#include "platform/physics/CapsuleCollider.h"

namespace zandor {

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius;
    s.height = height;
    s.axis = direction;
    return s;
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& type) {
    type.named("CapsuleCollider")
        .base<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

}  // namespace zandor
