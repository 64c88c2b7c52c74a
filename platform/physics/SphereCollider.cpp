/*
 * Describes a sphere collider to the physics code by its radius before scaling, and registers that
 * radius as a field.
 */
#include "platform/physics/SphereCollider.h"

namespace zandor {

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius;
    return s;
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& type) {
    type.named("SphereCollider").base<Collider>().field("radius", &SphereCollider::radius);
}

}  // namespace zandor
