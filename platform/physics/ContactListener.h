#pragma once

#include "platform/core/Math.h"

namespace zandor {

class Collider;
class RigidBody;
class SceneObject;

// One side's view of two colliders that started touching.
struct Collision {
    Collider* collider = nullptr;       // the other object's collider (never null in a handler)
    Collider* thisCollider = nullptr;   // the collider of the receiving object that was touched
    RigidBody* rigidBody = nullptr;     // the other's body; nullptr for a fixed collider
    Vec3 point;                         // a contact point, world space (m)
    Vec3 normal;                        // unit, from the other object toward the receiving one
    Vec3 relativeVelocity;              // the receiver's velocity minus the other's (m/s)

    SceneObject& object() const;        // the other collider's object
};

// Implemented by components that want to hear about contacts of colliders on their own object.
// The physics world finds listeners among the object's components (active and enabled ones) and
// calls them after the fixed step, never during it, so a handler may enable, disable, move or
// destroy anything, the colliders it was told about included.
//
//   onTriggerEnter  once per pair, when a trigger volume and another collider start overlapping;
//                   both objects hear it, each about the other's collider
//   onTriggerExit   once per pair, when they stop overlapping, or when either is disabled,
//                   deactivated or destroyed (a destroyed collider is still readable then)
//   onCollisionEnter once per pair, when a rigid body starts touching another solid collider
//
// A pair needs one side that moves (a rigid body, or a collider whose object has moved since it
// joined): level geometry and fixed zones never report each other. Colliders of the same object,
// or of an object and its ancestors, never form a pair.
class ContactListener {
public:
    virtual ~ContactListener() = default;
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
};

}  // namespace zandor
