#pragma once

#include "platform/physics/Collider.h"

namespace zandor {

// A sphere centred on `center`. Under a non-uniform scale it takes the largest axis.
class SphereCollider final : public Collider {
public:
    float radius = 0.5f;   // m, before the object's scale; must be > 0

    ColliderShape shape() const override;
    static void describe(TypeBuilder<SphereCollider>& type);
};

}  // namespace zandor
