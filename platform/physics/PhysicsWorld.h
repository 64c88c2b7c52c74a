#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

class btRigidBody;   // Bullet's, for the vehicle adapter only

namespace zandor {

class Collider;
class RigidBody;
class SceneObject;
class WheeledVehicle;

inline constexpr std::uint32_t kAllLayers = 0xffffffffu;

// Which colliders a query sees.
struct QueryFilter {
    std::uint32_t layerMask = kAllLayers;   // bit n: colliders whose layer is n
    bool includeTriggers = false;
    // Skipped, together with every collider it was told to ignore (PhysicsWorld::ignoreCollision):
    // a shot from inside a body part, a mover sweeping its own capsule.
    const Collider* ignore = nullptr;
    // The colliders of this object and of everything below it are skipped: a figure's own parts.
    const SceneObject* ignoreBelow = nullptr;
};

// The first thing a ray met. Components keep it as a field, so the collider is a checked handle.
struct RayHit {
    Ref<Collider> collider;
    Vec3 point;           // world space (m)
    Vec3 normal;          // unit, facing the ray's origin
    float distance = 0;   // from the ray's origin (m)

    static void describe(TypeBuilder<RayHit>& type);
};

// Where a swept capsule stops.
struct SweepHit {
    Collider* collider = nullptr;
    Vec3 point;           // where the capsule touches, world space (m)
    Vec3 normal;          // unit, from the surface toward the capsule
    float distance = 0;   // travel before touching (m)
};

// The physics of one world, on Bullet: the colliders, trigger volumes and rigid bodies of the
// active scene objects, queries on them, and the contacts they report. It installs itself as the
// world's PhysicsWorld service and as one of its systems, and takes in the colliders and bodies
// that are already active; components created later find it through the service.
//
// Each fixed step, after the components' fixed steps: colliders follow their transforms, bodies
// move, bodies write their poses back, then trigger and collision events are delivered (see
// ContactListener). Events queued outside the step (a collider disabled in a frame step) are
// delivered after the frame steps.
//
// Queries are exact on boxes, spheres and capsules (Bullet's own ray test on boxes is not), and
// deterministic: ray hits nearest first, ties and overlaps in the order the colliders first
// joined. Main thread only.
class PhysicsWorld final : public WorldSystem {
public:
    // Rays longer than this are cut to it, so that "no limit" stays finite (m).
    static constexpr float kMaxRayDistance = 10000.0f;

    explicit PhysicsWorld(World& world);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld() override;

    World& world() const { return m_world; }

    Vec3 gravity() const;   // m/s^2, (0, -9.81, 0) unless set
    void setGravity(Vec3 metresPerSecondSquared);

    // --- queries --------------------------------------------------------------------------------
    // `direction` need not be of unit length; a zero or non-finite ray is logged once and misses.
    std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float maxDistance = kMaxRayDistance,
                                  const QueryFilter& filter = {});
    std::vector<RayHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = kMaxRayDistance,
                                   const QueryFilter& filter = {});
    // Colliders that touch or lie inside the sphere.
    std::vector<Collider*> overlapSphere(Vec3 center, float radius, const QueryFilter& filter = {});
    // The same two into a caller's buffer, emptied first: for queries made every frame, which
    // allocate nothing once the buffer has grown.
    void raycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::vector<RayHit>& hits,
                    const QueryFilter& filter = {});
    void overlapSphere(Vec3 center, float radius, std::vector<Collider*>& found, const QueryFilter& filter = {});

    // An upright capsule (`height` end to end, caps included) centred on `center`, swept along
    // `direction` for `distance` metres against solid colliders. Surfaces that the capsule touches
    // but moves away from do not stop it.
    std::optional<SweepHit> sweepCapsule(Vec3 center, float radius, float height, Vec3 direction,
                                         float distance, const QueryFilter& filter = {});
    // The move that takes an upright capsule out of the solid colliders it overlaps (zero when
    // it overlaps none). One pass; call again for deep or crowded overlaps.
    Vec3 capsulePenetration(Vec3 center, float radius, float height, const QueryFilter& filter = {});

    // --- contacts -------------------------------------------------------------------------------
    // The two colliders stop touching, triggering and blocking each other (and each other's
    // queries through QueryFilter::ignore) until told otherwise. Ends with either collider.
    void ignoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool isIgnoringCollision(const Collider& a, const Collider& b) const;

    // --- the world's steps ----------------------------------------------------------------------
    void fixedStep(World& world, float seconds) override;
    void frame(World& world) override;

private:
    friend class Collider;
    friend class RigidBody;
    friend class WheeledVehicle;

    void attach(Collider& collider);
    void detach(Collider& collider);
    void colliderDestroyed(Collider& collider);
    void attach(RigidBody& body);
    void detach(RigidBody& body);
    void attach(WheeledVehicle& vehicle);
    void detach(WheeledVehicle& vehicle);

    // For the vehicle adapter: the Bullet body of a live RigidBody (nullptr when it has none yet),
    // and the Bullet object that a collider hit by a ray belongs to.
    btRigidBody* bulletBody(const RigidBody& body);
    btRigidBody* bulletObject(const Collider& collider);

    struct Impl;
    World& m_world;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace zandor
