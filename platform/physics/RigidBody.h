#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zandor {

class PhysicsWorld;

// Makes its object a body moved by the physics world: gravity, collisions, forces. The solid
// colliders of its own object (not of its children) form its shape; with none it falls without
// touching anything. Added or removed at run time, it takes over or gives back those colliders
// at once. Every fixed step the body writes its pose to the object's transform; moving the
// transform from outside teleports it.
class RigidBody final : public Component {
public:
    float mass = 1;               // kg; > 0 (smaller values are raised to 0.001 with a log line)
    // Linear drag (1/s): without other forces the speed falls by `drag` times itself per second,
    // so a falling body tends to the speed g / drag (9.8 m/s at drag 1, 33 m/s at drag 0.3).
    float drag = 0;
    float angularDrag = 0.05f;    // the same for rotation (1/s)
    bool useGravity = true;
    // Moved only by its transform (animation, code); pushes dynamic bodies, is not pushed.
    bool isKinematic = false;
    bool freezeRotation = false;  // collisions never turn it

    Vec3 velocity() const { return m_velocity; }   // m/s, as of the last fixed step or set
    void setVelocity(Vec3 metresPerSecond);
    Vec3 angularVelocity() const { return m_angularVelocity; }   // rad/s about world axes
    void setAngularVelocity(Vec3 radiansPerSecond);
    // Applied during the next fixed step, then cleared.
    void addForce(Vec3 newtons);
    // Changes the velocity at once by impulse / mass (N*s).
    void addImpulse(Vec3 newtonSeconds);

    // A body at rest long enough is put to sleep and costs nothing until something touches it,
    // moves it or changes its velocity. Contacts and trigger volumes still see it.
    bool isSleeping() const { return m_sleeping; }
    void wakeUp();

    static void describe(TypeBuilder<RigidBody>& type);

protected:
    void onActivate() override;
    void onDeactivate() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* m_physics = nullptr;
    Vec3 m_velocity;
    Vec3 m_angularVelocity;
    Vec3 m_force;
    Vec3 m_impulse;
    bool m_velocitySet = false;
    bool m_angularVelocitySet = false;
    bool m_wakeRequested = false;
    bool m_sleeping = false;
};

}  // namespace zandor
