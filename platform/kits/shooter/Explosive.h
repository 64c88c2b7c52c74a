#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/kits/shooter/ShooterHooks.h"
#include "platform/physics/ContactListener.h"
#include "platform/physics/PhysicsWorld.h"

namespace zandor {

class Collider;
class PhysicsWorld;

// Something that goes off: a thrown grenade, an explosive prop or a mine.
//
// A grenade or prop alerts every hit relay in its blast sphere at once, then, `damageDelay`
// seconds later, hurts each relay that the blast reaches (a straight line from the blast centre
// that no static collider cuts) with `damage` falling off linearly to nothing at `radius`. A relay
// that is gone by then is skipped. A mine hurts at once, without the alert. A player inside the
// sphere is hurt the same way.
//
// Thrown, it flies under gravity, stops where it meets a collider and goes off `fuse` seconds
// after the throw. A pooled grenade goes back to its pool afterwards; any other explosive object
// is destroyed. A prop goes off when it is shot or caught in another blast; a mine goes off
// when the player or anything hittable enters its trigger volume.
class Explosive final : public Component, public HitRelay, public ContactListener {
public:
    float radius = 7;           // metres
    float damage = 150;         // at the centre
    float damageDelay = 0.1f;   // seconds between the alert and the damage
    float fuse = 2.5f;          // seconds from the throw to the blast
    bool mine = false;
    std::string sound = "explosion";

    // Flies from where it is at `velocity` (m/s) and goes off when its fuse has burnt.
    void launch(Vec3 velocity, SceneObject* thrower);
    // Goes off now. A second call does nothing.
    void detonate();

    void applyHit(float damage, Vec3 direction) override;
    void alert() override {}
    void onTriggerEnter(Collider& other) override;

    bool isFlying() const { return m_flying; }
    bool hasDetonated() const { return m_detonated; }
    // The damage that reaches `distance` metres from the centre.
    float damageAt(float distance) const;

    static void describe(TypeBuilder<Explosive>& type);

protected:
    void onActivate() override;
    void onFrame() override;

private:
    friend class ObjectPool;

    Routine blast();
    void hurtWhatTheBlastReaches(PhysicsWorld& physics, Vec3 center);
    bool blastReaches(PhysicsWorld& physics, Vec3 center, const Collider& target, Vec3 targetPoint);
    void finish();

    Vec3 m_velocity;
    double m_fuseEndsAt = 0;
    bool m_flying = false;
    bool m_armed = false;
    bool m_detonated = false;
    bool m_pooled = false;
    Ref<SceneObject> m_thrower;
    // The blast's buffers, kept for the next use of a pooled explosive.
    std::vector<Collider*> m_found;
    std::vector<Ref<Collider>> m_inRange;
    std::vector<RayHit> m_rayHits;
};

}  // namespace zandor
