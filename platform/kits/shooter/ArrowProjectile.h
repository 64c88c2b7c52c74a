#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsWorld.h"

namespace zandor {

// An arrow: it flies from its launch under a light gravity, and sticks in the first solid collider
// its flight crosses, hung on that collider's object so it moves with it; what it strikes hears the
// hit through its HitRelay. It carries a kinematic RigidBody and a trigger BoxCollider, so while it
// flies or sticks it pushes nothing and blocks no ray. Once `falling` is set (it was freed from
// what held it) it is left to the physics world: its body is then dynamic and its box solid.
class ArrowProjectile final : public Component {
public:
    float damage = 90;
    float gravity = 3;        // m/s^2 downwards while it flies
    float maxFlightTime = 4;  // s; an arrow that hits nothing by then falls
    bool falling = false;

    // Flies from where it is at `velocity` (m/s); `shooter`'s own colliders are never struck.
    void launch(Vec3 velocity, const SceneObject* shooter);
    bool isFlying() const { return m_flying; }

    static void describe(TypeBuilder<ArrowProjectile>& type);

protected:
    void onFrame() override;

private:
    void stickIn(const RayHit& hit);

    Vec3 m_velocity;
    bool m_flying = false;
    double m_launchedAt = 0;
    Ref<SceneObject> m_shooter;
};

}  // namespace zandor
