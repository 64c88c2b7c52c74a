#pragma once

// The physics world's own state, shared by its source files and by nothing else: the Bullet
// objects kept per collider and per scene object, the contact bookkeeping and the query helpers.
// Not installed for other modules; it is the one header here that includes Bullet.

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactListener.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/ShapeQueries.h"
#include "platform/physics/WheeledVehicle.h"

namespace zandor {
namespace physics_detail {

using shapes::ScaledShape;

inline btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat quat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

struct Pose {
    Vec3 position;
    Quat rotation;
    friend bool operator==(const Pose&, const Pose&) = default;
};

inline btTransform toBullet(const Pose& p) { return btTransform(bt(p.rotation), bt(p.position)); }
inline Pose fromBullet(const btTransform& t) { return {vec(t.getOrigin()), quat(t.getRotation())}; }

inline bool isFinitePose(const Pose& p) { return isFinite(p.position) && shapes::isFinite(p.rotation); }

inline Pose objectPose(const SceneObject& object) {
    const Transform& t = object.transform();
    return {t.position(), shapes::normalizedQuat(t.rotation())};
}

// Sequence numbers order colliders for events and overlaps. Process-wide, so that a collider that
// outlives one physics world never collides with numbers handed out by the next.
inline std::uint64_t g_nextSequence = 1;
inline std::uint64_t g_nextObjectSequence = 1;

constexpr int kFollowerTag = 1;   // btCollisionObject user index: the pointer is a ColliderEntry
constexpr int kBodyTag = 2;       // ... an ObjectEntry with a rigid body

constexpr int kSolidGroup = 1;
constexpr int kTriggerGroup = 2;

// Bodies come to rest well below Bullet's defaults (0.8 m/s), which freeze slow slides.
constexpr float kSleepLinear = 0.05f;    // m/s
constexpr float kSleepAngular = 0.05f;   // rad/s
// A new pair of touching colliders counts as a contact from this separation down (m); it stays
// one while Bullet keeps points for it (up to its breaking threshold, 0.02 m), so resting bodies
// do not flicker between touching and not.
constexpr float kTouchDistance = 0.001f;

// Bullet damps by (1 - d)^dt; our drag takes the speed down by drag * v per second, applied per
// step as v / (1 + drag * dt). This is the d that gives the same factor for one step of dt.
inline float dampingForDrag(float drag, float dt) {
    if (!(drag > 0) || !(dt > 0)) return 0;
    float perStep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}


}  // namespace physics_detail

using namespace physics_detail;

// --- the state kept per collider and per object --------------------------------------------------

struct ObjectEntry;

struct ColliderEntry {
    Collider* collider = nullptr;
    const Transform* transform = nullptr;   // its object's
    std::uint64_t sequence = 0;
    ObjectEntry* owner = nullptr;
    std::size_t index = 0;   // in PhysicsWorld::Impl::colliders

    // What the shape and its pose were last read from: the collider's own fields and its
    // transform's pose version. While both hold, nothing about it needs reading again.
    ColliderShape source;
    Vec3 sourceCenter;
    std::uint64_t poseVersion = 0;

    ScaledShape shape;
    bool trigger = false;
    int layer = 0;
    bool poseValid = true;
    // Meshes are compared by these instead of their contents, every fixed step.
    const void* meshData = nullptr;
    std::size_t meshVertexCount = 0;
    std::size_t meshIndexCount = 0;
    std::uint32_t meshRevision = 0;

    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btRigidBody> follower;   // when it is not part of a body
    int part = -1;                           // its child index in the owner's compound, if it is
    bool moved = false;                      // a follower that has moved since it joined
    std::uint32_t moves = 0;                 // times its follower was moved: its pose's revision
    Pose objectPose;                         // the object pose it was placed at
    Pose pose;                               // world pose of the shape's own frame

    bool built() const { return follower || part >= 0; }

    // A trigger volume's answers, overlapping or not, for the fixed colliders its bounds met in
    // the last step, with the pose revisions of both they were found for: a pair of which neither
    // moved since has the same answer.
    struct Verdict {
        const btCollisionObject* other;
        std::uint32_t moves, otherMoves;
        bool overlapping;
    };
    std::vector<Verdict> verdicts;
    std::uint64_t verdictsGeneration = 0;
};

struct ObjectEntry {
    SceneObject* object = nullptr;
    std::uint64_t sequence = 0;
    std::vector<ColliderEntry*> colliders;
    RigidBody* rigidBody = nullptr;
    bool dirty = false;
    bool reportedBadPose = false;
    bool reportedMeshBody = false;

    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderEntry*> parts;
    bool kinematic = false;       // as built
    float builtMass = 0;
    bool builtFreeze = false;
    Pose written;                 // the pose the body last wrote to (or read from) the transform
    Vec3 stepStartVelocity;

    // Kept across a rebuild, so that changing a collider does not stop a moving body.
    bool hasSavedMotion = false;
    btVector3 savedLinear{0, 0, 0};
    btVector3 savedAngular{0, 0, 0};
    bool savedActive = true;

    bool isDynamic() const { return body && !kinematic; }
};

using PairKey = std::pair<std::uint64_t, std::uint64_t>;

inline PairKey pairKey(std::uint64_t a, std::uint64_t b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

namespace physics_detail {

// A collider pair inside a trigger volume, the one that joined first first.
struct TriggerPair {
    PairKey key;
    Ref<Collider> first, second;
};

struct FreshContact {
    PairKey key;
    int order;   // of its manifold
    ColliderEntry* a;
    ColliderEntry* b;
    Vec3 point, normal;   // normal from b toward a
};

}  // namespace physics_detail

struct PendingEvent {
    enum class Kind { TriggerEnter, TriggerExit, CollisionEnter };
    Kind kind;
    Ref<Collider> self;
    Ref<Collider> other;
    Ref<RigidBody> otherBody;
    Vec3 point, normal, relativeVelocity;
};

// A pair of which neither side is a dynamic body never pushes or reports a contact (the contact
// pass skips such pairs), so the broad phase keeps none: a terrorist's kinematic parts walking
// over the ground and past the crates then cost no narrow phase. A body that turns dynamic is
// added again, and its pairs are made then.
struct PairsWithADynamicBody final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const auto* first = static_cast<const btCollisionObject*>(a->m_clientObject);
        const auto* second = static_cast<const btCollisionObject*>(b->m_clientObject);
        return !first->isStaticOrKinematicObject() || !second->isStaticOrKinematicObject();
    }
};

struct PhysicsWorld::Impl {
    PairsWithADynamicBody pairFilter;   // before the world, which it outlives
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    Vec3 gravity{0, -9.81f, 0};

    // By sequence once tidied. A collider that leaves leaves a hole, and one that comes back keeps
    // its old sequence and joins at the end; the fixed step tidies both away before it walks them.
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    bool collidersUntidy = false;
    std::unordered_map<const SceneObject*, std::unique_ptr<ObjectEntry>> objects;
    std::vector<ObjectEntry*> bodies;          // the objects with a RigidBody, by sequence
    std::vector<ColliderEntry*> triggers;      // the built trigger volumes, by sequence
    std::vector<ObjectEntry*> dirtyObjects;
    std::vector<WheeledVehicle*> vehicles;
    std::set<PairKey> ignored;

    std::vector<TriggerPair> triggerPairs;   // by key
    std::vector<PairKey> contactPairs;       // sorted
    std::vector<PendingEvent> pending;
    std::size_t nextPending = 0;   // the first event not yet delivered
    bool delivering = false;
    float lastStep = 0.02f;

    // Kept between steps so that a step in steady play allocates nothing.
    std::vector<ObjectEntry*> flushing;
    std::vector<WheeledVehicle*> vehiclesStepping;
    std::vector<TriggerPair> currentTriggers;
    std::vector<ColliderEntry*> overlapping;
    std::vector<const btCollisionObject*> triggerCandidates;
    std::vector<ColliderEntry::Verdict> freshVerdicts;
    // Changes whenever a Bullet object of a collider is made or taken away, so that no trigger's
    // kept verdict outlives the object (or the shape) it was found for.
    std::uint64_t bulletObjectsGeneration = 1;
    std::vector<PairKey> currentContacts;
    std::vector<FreshContact> freshTouches;
    std::vector<Ref<Component>> receivers;
    std::vector<std::pair<std::uint64_t, std::pair<float, Vec3>>> depths;
    // What the queries gather on the way, kept so that a query allocates nothing once grown.
    std::vector<ColliderEntry*> overlapFound;
    std::vector<std::pair<RayHit, std::uint64_t>> rayHits;   // with the collider's sequence

    struct RayNode {
        const btDbvtNode* node;
        float entry;
    };
    std::vector<RayNode> rayStack;
    std::size_t rebuiltSinceOptimize = 0;

    bool reportedBadRay = false;
    bool reportedBadOverlap = false;
    bool reportedBadSweep = false;
    bool reportedSecondBody = false;

    Impl() {
        dynamics.setGravity(bt(gravity));
        // Only moving objects need their bounds refreshed each step; the level stays put.
        dynamics.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        ignored.clear();   // nothing to undo in Bullet objects about to go
        for (auto& [object, o] : objects) removeBody(*o);
        for (auto& c : colliders)
            if (c) removeFollower(*c);
    }

    template <class Visit>
    void walkRay(Vec3 origin, Vec3 direction, float& limit, Visit visit);
    bool checkRay(Vec3 origin, Vec3 direction, float maxDistance, Vec3& unit);

    // --- lookups ---------------------------------------------------------------------------------

    ColliderEntry* entryOf(const Collider& c) {
        ColliderEntry* e = c.m_entry;
        bool mine = e && e->index < colliders.size() && colliders[e->index].get() == e && e->collider == &c;
        return mine ? e : nullptr;
    }

    // The collider behind a Bullet object and, for a body, the index of the compound's child.
    static ColliderEntry* resolve(const btCollisionObject* object, int child) {
        if (!object) return nullptr;
        if (object->getUserIndex() == kFollowerTag) return static_cast<ColliderEntry*>(object->getUserPointer());
        if (object->getUserIndex() == kBodyTag) {
            auto* o = static_cast<ObjectEntry*>(object->getUserPointer());
            if (o->parts.empty()) return nullptr;
            return child >= 0 && static_cast<std::size_t>(child) < o->parts.size() ? o->parts[child] : o->parts.front();
        }
        return nullptr;
    }

    bool isIgnored(const ColliderEntry& a, const ColliderEntry& b) const {
        return !ignored.empty() && ignored.count(pairKey(a.sequence, b.sequence)) > 0;
    }

    bool passes(const ColliderEntry& e, const QueryFilter& filter, bool solidOnly) const {
        if (!e.built() || !e.collider) return false;
        if (e.trigger && (solidOnly || !filter.includeTriggers)) return false;
        if (((filter.layerMask >> e.layer) & 1u) == 0) return false;
        if (filter.ignore) {
            if (e.collider == filter.ignore) return false;
            if (!ignored.empty() && filter.ignore->m_sequence &&
                ignored.count(pairKey(e.sequence, filter.ignore->m_sequence)))
                return false;
        }
        if (filter.ignoreBelow)
            for (const SceneObject* o = &e.collider->object(); o; o = o->parent())
                if (o == filter.ignoreBelow) return false;
        return true;
    }

    template <class F>
    static void forEachEntry(const btCollisionObject* object, F f) {
        if (object->getUserIndex() == kFollowerTag) {
            f(*static_cast<ColliderEntry*>(object->getUserPointer()));
        } else if (object->getUserIndex() == kBodyTag) {
            for (ColliderEntry* part : static_cast<ObjectEntry*>(object->getUserPointer())->parts) f(*part);
        }
    }

    static bool movable(const ColliderEntry& e) { return e.moved || (e.owner && e.owner->rigidBody); }

    static bool related(const SceneObject& a, const SceneObject& b) {
        for (const SceneObject* p = &a; p; p = p->parent())
            if (p == &b) return true;
        for (const SceneObject* p = b.parent(); p; p = p->parent())
            if (p == &a) return true;
        return false;
    }

    // Whether trigger volume `t` looks at `e` at all (Collider::hearsOnlyTag), and, when `e` is a
    // trigger volume too, whether `e` looks at `t`.
    static bool hear(const ColliderEntry& t, const ColliderEntry& e) {
        auto hears = [](const ColliderEntry& volume, const ColliderEntry& other) {
            const std::string& only = volume.collider->hearsOnlyTag;
            return only.empty() || other.collider->object().tag() == only;
        };
        return hears(t, e) && (!e.trigger || hears(e, t));
    }

    // Whether an overlap of trigger volume `t` with `e` would be a pair of the trigger pass: one
    // of them can move (two fixed colliders never meet anew), each hears the other, and neither
    // is the other's ancestor.
    bool pairCanCount(const ColliderEntry& t, const ColliderEntry& e) const {
        if (!e.built() || (!movable(t) && !movable(e)) || !hear(t, e)) return false;
        return !related(t.collider->object(), e.collider->object()) && !isIgnored(t, e);
    }

    // The world pose of a collider's own frame: its object's pose, moved to its centre and, for a
    // capsule, turned so that its axis is y.
    static Pose shapePose(const Pose& object, const ScaledShape& s) {
        return {object.position + object.rotation * s.offset, object.rotation * s.axisRotation};
    }

    static btCollisionObject* bulletOf(ColliderEntry& e) {
        if (e.follower) return e.follower.get();
        if (e.part >= 0 && e.owner->body) return e.owner->body.get();
        return nullptr;
    }

    static Vec3 velocityOf(const ColliderEntry& e) {
        if (e.owner && e.owner->body) return e.owner->stepStartVelocity;
        return {};
    }

    ObjectEntry* objectOf(const SceneObject& object) {
        auto it = objects.find(&object);
        return it != objects.end() ? it->second.get() : nullptr;
    }

    // --- building Bullet objects (PhysicsBodies.cpp) ---------------------------------------------

    ObjectEntry& objectFor(SceneObject& object);

    void markDirty(ObjectEntry& o);

    void eraseIfEmpty(ObjectEntry& o);

    std::unique_ptr<btCollisionShape> makeShape(ColliderEntry& e);

    void applyIgnores(ColliderEntry& e, bool ignore);

    void removeFollower(ColliderEntry& e);

    void removeBody(ObjectEntry& o);

    void teardown(ObjectEntry& o);

    // Bodies resting on something that leaves would otherwise sleep in the air.
    void wakeAround(btCollisionObject& leaving);

    void reportBad(ColliderEntry& e, const char* what);

    void refreshShape(ColliderEntry& e);

    // Whether the collider's fields or scale no longer match what was built.
    bool shapeChanged(ColliderEntry& e);

    void rebuild(ObjectEntry& o);

    void buildBody(ObjectEntry& o, const Pose& pose);

    void buildFollower(ColliderEntry& e, const Pose& objectPose);

    void flushStructure();

    // A fixed collider whose object moved: from now on it is kinematic, so that bodies it pushes
    // get its velocity and those resting on it wake up.
    void moveFollower(ColliderEntry& e, const Pose& objectPose);

    // Takes the holes out of `colliders` and puts it back in sequence order.
    void tidyColliders();
    ColliderEntry* findCollider(std::uint64_t sequence);
    // Whether the collider's own shape fields differ from those its entry was built from.
    static bool sourceChanged(const ColliderEntry& e);
    void addBody(ObjectEntry& o);

    void pollColliders();

    void prepareBodies(float dt);

    void writeBackBodies();

    // --- contacts and their delivery (PhysicsContacts.cpp) ---------------------------------------

    void queueTrigger(PendingEvent::Kind kind, const Ref<Collider>& a, const Ref<Collider>& b);

    void dropPairsOf(const ColliderEntry& e);

    void deliver();

    // Trigger volumes on moving objects are brought to the poses written back by the bodies.
    void refreshTriggerPoses();

    void detectTriggers();
    bool overlapsFollower(ColliderEntry& t, ColliderEntry& e, btCollisionWorld::ContactResultCallback& bullet);

    void detectContacts();
};

}  // namespace zandor
