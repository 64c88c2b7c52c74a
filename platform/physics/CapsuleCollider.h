#pragma once

#include "platform/physics/Collider.h"

namespace zandor {

// A capsule centred on `center` along one of its object's axes: a cylinder with a half sphere on
// each end. A height below twice the radius gives a sphere.
class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;   // m, before the object's scale; must be > 0
    float height = 2.0f;   // m, end to end, caps included
    int direction = 1;     // axis: 0 x, 1 y, 2 z

    ColliderShape shape() const override;
    static void describe(TypeBuilder<CapsuleCollider>& type);
};

}  // namespace zandor
