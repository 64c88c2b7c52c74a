/*
 * Builds a fresh box shape from the edge lengths on each call, without applying the object's
 * scale.
 */
#include "platform/physics/BoxCollider.h"

namespace zandor {

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size;
    return s;
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& type) {
    type.named("BoxCollider").base<Collider>().field("size", &BoxCollider::size);
}

}  // namespace zandor
