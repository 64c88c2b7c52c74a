#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zandor {

class CapsuleCollider;
class PhysicsWorld;
struct QueryFilter;

// Moves a walking figure (the first-person player) by sweeping its upright capsule through the
// level: it slides along walls and into corners without jitter, climbs steps up to `stepOffset`,
// walks up and stands still on slopes up to `slopeLimit` and slides down steeper ones, falls
// under gravity and jumps only from the ground. It is not a rigid body: bodies in its way stop it
// like walls, and bodies that run into it bounce off its capsule as off any moving collider.
//
// The capsule is the CapsuleCollider of its object (one is added if there is none); its radius,
// height and centre are used upright whatever its direction and the object's rotation. Colliders
// of its own object and below it never block it.
//
// Each fixed step it moves by `walkVelocity` plus its own vertical speed (gravity and jumps);
// a controller sets `walkVelocity` every frame. move() displaces it at once, for anything else.
class CharacterMover final : public Component {
public:
    enum CollisionFlags { None = 0, Sides = 1, Above = 2, Below = 4 };

    float slopeLimit = 45;      // degrees; steeper ground is a wall that cannot be stood on
    float stepOffset = 0.3f;    // m climbed without jumping
    float skinWidth = 0.02f;    // m kept between the capsule and what it touches; > 0
    bool useGravity = true;
    Vec3 walkVelocity;          // m/s; its vertical part is ignored
    int collisionLayers = -1;   // layers that block it (a mask; -1: all)

    // Moves by `motion` (m) now, sliding along what it meets; returns the CollisionFlags touched.
    int move(Vec3 motion);
    // Starts a jump at `speed` (m/s up) if it stands on walkable ground and is not rising.
    bool jump(float speed);

    bool isGrounded() const { return m_grounded; }
    Vec3 groundNormal() const { return m_groundNormal; }
    float verticalSpeed() const { return m_verticalSpeed; }   // m/s, > 0 rising
    Vec3 velocity() const { return m_velocity; }              // of the last fixed step (m/s)
    int collisionFlags() const { return m_flags; }            // of the last move

    static void describe(TypeBuilder<CharacterMover>& type);

protected:
    void onCreate() override;
    void onFixedStep() override;

private:
    struct Capsule {
        float radius = 0, height = 0;
        Vec3 offset;   // from the object's origin to the capsule's centre, world axes
        const CapsuleCollider* collider = nullptr;
    };
    struct Moved {
        Vec3 center;
        int flags = 0;
        bool ontoSteep = false;
    };
    bool capsule(Capsule& out) const;
    Moved moveCapsule(PhysicsWorld& physics, const QueryFilter& filter, const Capsule& cap, Vec3 center,
                      Vec3 motion, bool allowStep) const;
    Vec3 slide(PhysicsWorld& physics, const QueryFilter& filter, const Capsule& cap, Vec3 center, Vec3 motion,
               bool steepIsWall, int& flags) const;
    float walkableCos() const;
    bool standsOn(PhysicsWorld& physics, const QueryFilter& filter, Vec3 point, Vec3 normal, Vec3 axis) const;

    bool m_grounded = false;
    Vec3 m_groundNormal{0, 1, 0};
    float m_verticalSpeed = 0;
    Vec3 m_velocity;
    int m_flags = 0;
    bool m_reportedBad = false;
};

}  // namespace zandor
