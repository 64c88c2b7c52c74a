/*
 * Moves an arrow by hand, frame by frame, from launch() until it strikes something, times out or
 * is marked as falling. Each frame applies gravity, casts a ray along the coming step and either
 * moves on or passes the hit to stickIn(), which ends the flight. Without a physics service the
 * arrow still flies but strikes nothing.
 */
#include "platform/kits/shooter/ArrowProjectile.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/kits/shooter/Hanging.h"
#include "platform/kits/shooter/ShooterHooks.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace zandor {

void ArrowProjectile::launch(Vec3 velocity, const SceneObject* shooter) {
    m_velocity = velocity;
    m_flying = true;
    falling = false;
    m_launchedAt = world().time().time();
    // The const is cast away only to store the handle, which is later read just to filter the ray.
    m_shooter = const_cast<SceneObject*>(shooter);
    // A velocity near zero has no direction to normalize, so the rotation is kept.
    if (length(velocity) > 1e-6f) transform().setRotation(Quat::lookAlong(normalized(velocity)));
}

void ArrowProjectile::onFrame() {
    if (!m_flying || falling) return;
    const float dt = world().time().deltaTime();
    if (dt <= 0) return;
    if (world().time().time() - m_launchedAt > maxFlightTime) {
        m_flying = false;
        return;
    }
    m_velocity.y -= gravity * dt;
    const Vec3 from = transform().position();
    const Vec3 step = m_velocity * dt;
    const float distance = length(step);
    if (distance <= 0) return;
    if (PhysicsWorld* physics = world().service<PhysicsWorld>()) {
        QueryFilter filter;
        filter.ignoreBelow = m_shooter.get();
        // The ray spans exactly this frame's step, so a fast arrow can't skip a thin collider: at
        // 30 m/s and 0.02 s it covers 0.6 m.
        if (auto hit = physics->raycast(from, step / distance, distance, filter)) {
            stickIn(*hit);
            return;
        }
    }
    transform().setPosition(from + step);
    transform().setRotation(Quat::lookAlong(m_velocity / length(m_velocity)));
}

void ArrowProjectile::stickIn(const RayHit& hit) {
    m_flying = false;
    transform().setPosition(hit.point);
    Collider* struck = hit.collider.get();
    if (!struck) return;
    hangOn(object(), &struck->object());
    // m_velocity still holds the impact velocity here, which gives the hit its direction.
    if (auto* relay = findHook<HitRelay>(struck->object())) relay->applyHit(damage, normalized(m_velocity));
}

void ArrowProjectile::describe(TypeBuilder<ArrowProjectile>& type) {
    type.named("ArrowProjectile")
        .field("damage", &ArrowProjectile::damage)
        .field("gravity", &ArrowProjectile::gravity)
        .field("maxFlightTime", &ArrowProjectile::maxFlightTime)
        .field("falling", &ArrowProjectile::falling)
        .property<bool>("flying", [](const ArrowProjectile& a) { return a.isFlying(); });
}

}  // namespace zandor
