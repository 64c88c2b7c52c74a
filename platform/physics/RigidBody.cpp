/*
 * Gathers the motion changes asked of a body and keeps them in fields that PhysicsWorld, a friend,
 * can read and reset. Setting a velocity overwrites the stored value and marks it as set, while
 * forces and impulses add up over calls; the setters themselves touch no simulation. The body
 * joins the physics world when activated and leaves it when deactivated.
 */
#include "platform/physics/RigidBody.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace zandor {

void RigidBody::setVelocity(Vec3 metresPerSecond) {
    m_velocity = metresPerSecond;
    m_velocitySet = true;
    m_wakeRequested = true;
}

void RigidBody::setAngularVelocity(Vec3 radiansPerSecond) {
    m_angularVelocity = radiansPerSecond;
    m_angularVelocitySet = true;
    m_wakeRequested = true;
}

// Calls add up: 10 N and then 5 N along one axis leave 15 N in m_force.
void RigidBody::addForce(Vec3 newtons) {
    m_force += newtons;
    m_wakeRequested = true;
}

void RigidBody::addImpulse(Vec3 newtonSeconds) {
    m_impulse += newtonSeconds;
    m_wakeRequested = true;
}

void RigidBody::wakeUp() { m_wakeRequested = true; }

void RigidBody::onActivate() {
    if (auto* physics = world().service<PhysicsWorld>()) physics->attach(*this);
}

// m_physics stays null in a world that has no PhysicsWorld service, and then there is nothing to
// leave.
void RigidBody::onDeactivate() {
    if (m_physics) m_physics->detach(*this);
}

void RigidBody::describe(TypeBuilder<RigidBody>& type) {
    type.named("RigidBody")
        .field("mass", &RigidBody::mass)
        .field("drag", &RigidBody::drag)
        .field("angularDrag", &RigidBody::angularDrag)
        .field("useGravity", &RigidBody::useGravity)
        .field("isKinematic", &RigidBody::isKinematic)
        .field("freezeRotation", &RigidBody::freezeRotation)
        .property<Vec3>(
            "velocity", [](const RigidBody& b) { return b.velocity(); },
            [](RigidBody& b, Vec3 v) { b.setVelocity(v); })
        .property<Vec3>(
            "angularVelocity", [](const RigidBody& b) { return b.angularVelocity(); },
            [](RigidBody& b, Vec3 v) { b.setAngularVelocity(v); })
        .property<bool>("isSleeping", [](const RigidBody& b) { return b.isSleeping(); })
        .method("addForce", &RigidBody::addForce)
        .method("addImpulse", &RigidBody::addImpulse)
        .method("wakeUp", &RigidBody::wakeUp);
}

}  // namespace zandor
