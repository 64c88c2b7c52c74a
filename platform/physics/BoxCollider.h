#pragma once

#include "platform/physics/Collider.h"

namespace zandor {

// A box centred on `center`, aligned with its object's axes.
class BoxCollider final : public Collider {
public:
    Vec3 size{1, 1, 1};   // edge lengths (m, before the object's scale); each must be > 0

    ColliderShape shape() const override;
    static void describe(TypeBuilder<BoxCollider>& type);
};

}  // namespace zandor
