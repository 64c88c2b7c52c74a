#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ContactListener.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/ShapeQueries.h"
#include "platform/physics/WheeledVehicle.h"

namespace zandor {
namespace {

using shapes::ScaledShape;

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Vec3 vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quat quat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

struct Pose {
    Vec3 position;
    Quat rotation;
    friend bool operator==(const Pose&, const Pose&) = default;
};

btTransform toBullet(const Pose& p) { return btTransform(bt(p.rotation), bt(p.position)); }
Pose fromBullet(const btTransform& t) { return {vec(t.getOrigin()), quat(t.getRotation())}; }

bool isFinitePose(const Pose& p) { return isFinite(p.position) && shapes::isFinite(p.rotation); }

Pose objectPose(const SceneObject& object) {
    const Transform& t = object.transform();
    return {t.position(), shapes::normalizedQuat(t.rotation())};
}

// Sequence numbers order colliders for events and overlaps. Process-wide, so that a collider that
// outlives one physics world never collides with numbers handed out by the next.
std::uint64_t g_nextSequence = 1;
std::uint64_t g_nextObjectSequence = 1;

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
float dampingForDrag(float drag, float dt) {
    if (!(drag > 0) || !(dt > 0)) return 0;
    float perStep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

}  // namespace

// --- the state kept per collider and per object --------------------------------------------------

struct ObjectEntry;

struct ColliderEntry {
    Collider* collider = nullptr;
    std::uint64_t sequence = 0;
    ObjectEntry* owner = nullptr;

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
    Pose objectPose;                         // the object pose it was placed at
    Pose pose;                               // world pose of the shape's own frame

    bool built() const { return follower || part >= 0; }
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

PairKey pairKey(std::uint64_t a, std::uint64_t b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

struct PendingEvent {
    enum class Kind { TriggerEnter, TriggerExit, CollisionEnter };
    Kind kind;
    Ref<Collider> self;
    Ref<Collider> other;
    Ref<RigidBody> otherBody;
    Vec3 point, normal, relativeVelocity;
};

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    Vec3 gravity{0, -9.81f, 0};

    std::map<std::uint64_t, std::unique_ptr<ColliderEntry>> colliders;   // by sequence
    std::map<std::uint64_t, std::unique_ptr<ObjectEntry>> objects;       // by first registration
    std::unordered_map<const SceneObject*, ObjectEntry*> objectsByPointer;
    std::vector<ObjectEntry*> dirtyObjects;
    std::vector<WheeledVehicle*> vehicles;
    std::set<PairKey> ignored;

    std::map<PairKey, std::pair<Ref<Collider>, Ref<Collider>>> triggerPairs;
    std::set<PairKey> contactPairs;
    std::deque<PendingEvent> pending;
    bool delivering = false;
    float lastStep = 0.02f;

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
        for (auto& [seq, o] : objects) removeBody(*o);
        for (auto& [seq, c] : colliders) removeFollower(*c);
    }

    template <class Visit>
    void walkRay(Vec3 origin, Vec3 direction, float& limit, Visit visit);
    bool checkRay(Vec3 origin, Vec3 direction, float maxDistance, Vec3& unit);

    // --- lookups ---------------------------------------------------------------------------------

    ColliderEntry* entryOf(const Collider& c) {
        if (!c.m_sequence) return nullptr;
        auto it = colliders.find(c.m_sequence);
        return it != colliders.end() && it->second->collider == &c ? it->second.get() : nullptr;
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

    // --- building Bullet objects -----------------------------------------------------------------

    ObjectEntry& objectFor(SceneObject& object) {
        auto it = objectsByPointer.find(&object);
        if (it != objectsByPointer.end()) return *it->second;
        auto entry = std::make_unique<ObjectEntry>();
        entry->object = &object;
        entry->sequence = g_nextObjectSequence++;
        ObjectEntry& created = *entry;
        objects[created.sequence] = std::move(entry);
        objectsByPointer[&object] = &created;
        return created;
    }

    void markDirty(ObjectEntry& o) {
        if (o.dirty) return;
        o.dirty = true;
        dirtyObjects.push_back(&o);
    }

    void eraseIfEmpty(ObjectEntry& o) {
        if (!o.colliders.empty() || o.rigidBody) return;
        removeBody(o);
        std::erase(dirtyObjects, &o);
        objectsByPointer.erase(o.object);
        objects.erase(o.sequence);
    }

    std::unique_ptr<btCollisionShape> makeShape(ColliderEntry& e) {
        const ScaledShape& s = e.shape;
        switch (s.kind) {
            case ColliderShape::Kind::Box: {
                auto box = std::make_unique<btBoxShape>(bt(s.halfExtents));
                float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
                box->setMargin(std::min(0.04f, smallest * 0.25f));
                return box;
            }
            case ColliderShape::Kind::Sphere: return std::make_unique<btSphereShape>(s.radius);
            case ColliderShape::Kind::Capsule:
                return std::make_unique<btCapsuleShape>(s.radius, 2 * s.halfSegment);
            case ColliderShape::Kind::Mesh: {
                ColliderShape own = e.collider->shape();
                e.meshVertices.clear();
                for (Vec3 v : *own.vertices) {
                    Vec3 scaled = zandor::scale(v, s.meshScale);
                    e.meshVertices.insert(e.meshVertices.end(), {scaled.x, scaled.y, scaled.z});
                }
                e.meshIndices = *own.triangles;
                btIndexedMesh mesh;
                mesh.m_numTriangles = static_cast<int>(e.meshIndices.size() / 3);
                mesh.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(e.meshIndices.data());
                mesh.m_triangleIndexStride = 3 * sizeof(int);
                mesh.m_numVertices = static_cast<int>(own.vertices->size());
                mesh.m_vertexBase = reinterpret_cast<const unsigned char*>(e.meshVertices.data());
                mesh.m_vertexStride = 3 * sizeof(btScalar);
                e.meshInterface = std::make_unique<btTriangleIndexVertexArray>();
                e.meshInterface->addIndexedMesh(mesh, PHY_INTEGER);
                return std::make_unique<btBvhTriangleMeshShape>(e.meshInterface.get(), true);
            }
        }
        return nullptr;
    }

    // The world pose of a collider's own frame: its object's pose, moved to its centre and, for a
    // capsule, turned so that its axis is y.
    static Pose shapePose(const Pose& object, const ScaledShape& s) {
        return {object.position + object.rotation * s.offset, object.rotation * s.axisRotation};
    }

    void applyIgnores(ColliderEntry& e, bool ignore) {
        btCollisionObject* mine = bulletOf(e);
        if (!mine || ignored.empty()) return;
        for (const PairKey& key : ignored) {
            if (key.first != e.sequence && key.second != e.sequence) continue;
            auto it = colliders.find(key.first == e.sequence ? key.second : key.first);
            if (it == colliders.end()) continue;
            btCollisionObject* theirs = bulletOf(*it->second);
            if (!theirs || theirs == mine) continue;
            mine->setIgnoreCollisionCheck(theirs, ignore);
            theirs->setIgnoreCollisionCheck(mine, ignore);
        }
    }

    static btCollisionObject* bulletOf(ColliderEntry& e) {
        if (e.follower) return e.follower.get();
        if (e.part >= 0 && e.owner->body) return e.owner->body.get();
        return nullptr;
    }

    void removeFollower(ColliderEntry& e) {
        if (!e.follower) return;
        applyIgnores(e, false);
        wakeAround(*e.follower);
        dynamics.removeRigidBody(e.follower.get());
        e.follower.reset();
        e.btShape.reset();
        e.meshInterface.reset();
    }

    void removeBody(ObjectEntry& o) {
        for (ColliderEntry* part : o.parts) applyIgnores(*part, false);
        if (o.body) {
            o.hasSavedMotion = true;
            o.savedLinear = o.body->getLinearVelocity();
            o.savedAngular = o.body->getAngularVelocity();
            o.savedActive = o.body->isActive();
            wakeAround(*o.body);
            dynamics.removeRigidBody(o.body.get());
        }
        for (ColliderEntry* part : o.parts) {
            part->part = -1;
            part->btShape.reset();
        }
        o.parts.clear();
        o.body.reset();
        o.compound.reset();
        o.empty.reset();
    }

    void teardown(ObjectEntry& o) {
        removeBody(o);
        for (ColliderEntry* e : o.colliders) removeFollower(*e);
    }

    // Bodies resting on something that leaves would otherwise sleep in the air.
    void wakeAround(btCollisionObject& leaving) {
        struct Waker : btBroadphaseAabbCallback {
            btCollisionObject* self;
            bool process(const btBroadphaseProxy* proxy) override {
                auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
                if (other != self && !other->isStaticOrKinematicObject()) other->activate(true);
                return true;
            }
        } waker;
        waker.self = &leaving;
        btVector3 lo, hi;
        leaving.getCollisionShape()->getAabb(leaving.getWorldTransform(), lo, hi);
        btVector3 slack(0.05f, 0.05f, 0.05f);
        broadphase.aabbTest(lo - slack, hi + slack, waker);
    }

    void reportBad(ColliderEntry& e, const char* what) {
        if (e.collider->m_reportedBad) return;
        e.collider->m_reportedBad = true;
        Log::write(describeTracked(*e.collider) + ": " + what + "; it takes no part in physics until fixed");
    }

    void refreshShape(ColliderEntry& e) {
        Collider& c = *e.collider;
        ColliderShape own = c.shape();
        e.shape = shapes::scaleShape(own, c.center, c.transform().lossyScale());
        e.trigger = c.isTrigger;
        e.layer = std::clamp(c.layer, 0, 31);
        e.meshData = own.vertices ? static_cast<const void*>(own.vertices->data()) : nullptr;
        e.meshVertexCount = own.vertices ? own.vertices->size() : 0;
        e.meshIndexCount = own.triangles ? own.triangles->size() : 0;
        e.meshRevision = own.meshRevision;
    }

    // Whether the collider's fields or scale no longer match what was built.
    bool shapeChanged(ColliderEntry& e) {
        Collider& c = *e.collider;
        if (c.isTrigger != e.trigger) return true;
        ColliderShape own = c.shape();
        Vec3 scale = c.transform().lossyScale();
        if (own.kind == ColliderShape::Kind::Mesh) {
            return own.kind != e.shape.kind || own.meshRevision != e.meshRevision ||
                   static_cast<const void*>(own.vertices->data()) != e.meshData ||
                   own.vertices->size() != e.meshVertexCount || own.triangles->size() != e.meshIndexCount ||
                   !(scale == e.shape.meshScale) || !(zandor::scale(c.center, scale) == e.shape.offset);
        }
        return !(shapes::scaleShape(own, c.center, scale) == e.shape);
    }

    void rebuild(ObjectEntry& o) {
        o.dirty = false;
        teardown(o);
        Pose pose = objectPose(*o.object);
        bool poseOk = isFinitePose(pose) && isFinite(o.object->transform().position());
        if (!poseOk && !o.reportedBadPose) {
            o.reportedBadPose = true;
            Log::write(o.object->path() + ": non-finite position or rotation; its colliders take no part in physics");
        }
        if (poseOk) o.reportedBadPose = false;
        for (ColliderEntry* e : o.colliders) {
            refreshShape(*e);
            e->poseValid = poseOk;
            if (!e->shape.valid) reportBad(*e, "zero, negative or non-finite size, or a broken mesh");
            else if (poseOk) e->collider->m_reportedBad = false;
        }
        if (!poseOk) return;

        if (o.rigidBody) buildBody(o, pose);
        for (ColliderEntry* e : o.colliders)
            if (e->part < 0 && e->shape.valid) buildFollower(*e, pose);
    }

    void buildBody(ObjectEntry& o, const Pose& pose) {
        RigidBody& rb = *o.rigidBody;
        o.compound = std::make_unique<btCompoundShape>(false);
        for (ColliderEntry* e : o.colliders) {
            if (!e->shape.valid || e->trigger) continue;
            if (e->shape.kind == ColliderShape::Kind::Mesh) {
                if (!o.reportedMeshBody) {
                    o.reportedMeshBody = true;
                    Log::write(o.object->path() + ": a mesh collider is never part of a rigid body; it stays fixed");
                }
                continue;
            }
            e->btShape = makeShape(*e);
            btTransform local(bt(e->shape.axisRotation), bt(e->shape.offset));
            o.compound->addChildShape(local, e->btShape.get());
            e->part = static_cast<int>(o.parts.size());
            o.parts.push_back(e);
        }
        btCollisionShape* shape = o.compound.get();
        if (o.parts.empty()) {
            o.empty = std::make_unique<btEmptyShape>();
            shape = o.empty.get();
        }
        o.kinematic = rb.isKinematic;
        float mass = 0;
        btVector3 inertia(0, 0, 0);
        if (!o.kinematic) {
            mass = rb.mass;
            if (!(mass >= 0.001f) || !std::isfinite(mass)) {
                Log::write(describeTracked(rb) + ": mass " + std::to_string(rb.mass) + " is not usable; using 0.001 kg");
                mass = 0.001f;
                rb.mass = mass;
            }
            if (!o.parts.empty() && !rb.freezeRotation) shape->calculateLocalInertia(mass, inertia);
        }
        o.builtMass = mass;
        o.builtFreeze = rb.freezeRotation;
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        o.body = std::make_unique<btRigidBody>(info);
        btRigidBody& body = *o.body;
        body.setWorldTransform(toBullet(pose));
        body.setInterpolationWorldTransform(toBullet(pose));
        body.setUserIndex(kBodyTag);
        body.setUserPointer(&o);
        body.setSleepingThresholds(kSleepLinear, kSleepAngular);
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (o.kinematic) {
            body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                   btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setActivationState(DISABLE_DEACTIVATION);
        } else {
            if (rb.freezeRotation || o.parts.empty()) body.setAngularFactor(0);
            body.setGravity(rb.useGravity ? bt(gravity) : btVector3(0, 0, 0));
            if (o.hasSavedMotion) {
                body.setLinearVelocity(o.savedLinear);
                body.setAngularVelocity(o.savedAngular);
                if (!o.savedActive) body.setActivationState(ISLAND_SLEEPING);
            } else {
                body.setLinearVelocity(bt(rb.m_velocity));
                body.setAngularVelocity(bt(rb.m_angularVelocity));
            }
        }
        o.hasSavedMotion = false;
        o.written = pose;
        dynamics.addRigidBody(&body, kSolidGroup, btBroadphaseProxy::AllFilter);
        for (ColliderEntry* part : o.parts) {
            part->pose = shapePose(pose, part->shape);
            part->objectPose = pose;
            applyIgnores(*part, true);
        }
    }

    void buildFollower(ColliderEntry& e, const Pose& objectPose) {
        e.btShape = makeShape(e);
        e.objectPose = objectPose;
        e.pose = shapePose(objectPose, e.shape);
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e.btShape.get());
        e.follower = std::make_unique<btRigidBody>(info);
        btRigidBody& f = *e.follower;
        f.setWorldTransform(toBullet(e.pose));
        f.setInterpolationWorldTransform(f.getWorldTransform());
        f.setUserIndex(kFollowerTag);
        f.setUserPointer(&e);
        int flags = f.getCollisionFlags();
        if (e.moved) flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
        if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        f.setCollisionFlags(flags);
        if (e.moved) f.setActivationState(DISABLE_DEACTIVATION);
        // Triggers form no broad-phase pairs at all: overlaps are found by asking for them.
        if (e.trigger)
            dynamics.addRigidBody(&f, kTriggerGroup, 0);
        else
            dynamics.addRigidBody(&f, kSolidGroup, btBroadphaseProxy::AllFilter);
        applyIgnores(e, true);
    }

    void flushStructure() {
        if (dirtyObjects.empty()) return;
        std::vector<ObjectEntry*> dirty;
        dirty.swap(dirtyObjects);
        std::sort(dirty.begin(), dirty.end(), [](auto* a, auto* b) { return a->sequence < b->sequence; });
        for (ObjectEntry* o : dirty)
            if (o->dirty) rebuild(*o);
        // Trees grown one insertion at a time (a level loading) answer rays several times slower
        // than rebuilt ones; rebuilding costs about as much as a few hundred rays.
        rebuiltSinceOptimize += dirty.size();
        if (rebuiltSinceOptimize >= 64 && rebuiltSinceOptimize * 4 >= objects.size()) {
            broadphase.optimize();
            rebuiltSinceOptimize = 0;
        }
    }

    // A fixed collider whose object moved: from now on it is kinematic, so that bodies it pushes
    // get its velocity and those resting on it wake up.
    void moveFollower(ColliderEntry& e, const Pose& objectPose) {
        btRigidBody& f = *e.follower;
        Pose pose = shapePose(objectPose, e.shape);
        if (!e.moved) {
            e.moved = true;
            dynamics.removeRigidBody(&f);
            f.setCollisionFlags((f.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
            f.setActivationState(DISABLE_DEACTIVATION);
            if (e.trigger)
                dynamics.addRigidBody(&f, kTriggerGroup, 0);
            else
                dynamics.addRigidBody(&f, kSolidGroup, btBroadphaseProxy::AllFilter);
        }
        f.setWorldTransform(toBullet(pose));
        dynamics.updateSingleAabb(&f);
        e.objectPose = objectPose;
        e.pose = pose;
    }

    // --- events ------------------------------------------------------------------------------------

    void queueTrigger(PendingEvent::Kind kind, const Ref<Collider>& a, const Ref<Collider>& b) {
        pending.push_back({kind, a, b, {}, {}, {}, {}});
        pending.push_back({kind, b, a, {}, {}, {}, {}});
    }

    void dropPairsOf(const ColliderEntry& e) {
        for (auto it = triggerPairs.begin(); it != triggerPairs.end();) {
            if (it->first.first == e.sequence || it->first.second == e.sequence) {
                queueTrigger(PendingEvent::Kind::TriggerExit, it->second.first, it->second.second);
                it = triggerPairs.erase(it);
            } else {
                ++it;
            }
        }
        std::erase_if(contactPairs, [&](const PairKey& k) { return k.first == e.sequence || k.second == e.sequence; });
    }

    void deliver() {
        if (delivering) return;   // the outer loop picks up what handlers queue
        delivering = true;
        while (!pending.empty()) {
            PendingEvent event = std::move(pending.front());
            pending.pop_front();
            Collider* self = event.self.get();
            Collider* other = event.other.get();
            if (!self || !other) continue;
            std::vector<Ref<Component>> receivers(self->object().components().begin(),
                                                  self->object().components().end());
            for (const Ref<Component>& ref : receivers) {
                Component* c = ref.get();
                if (!c || !c->isLive() || !event.self || !event.other) continue;
                auto* listener = dynamic_cast<ContactListener*>(c);
                if (!listener) continue;
                switch (event.kind) {
                    case PendingEvent::Kind::TriggerEnter: listener->onTriggerEnter(*other); break;
                    case PendingEvent::Kind::TriggerExit: listener->onTriggerExit(*other); break;
                    case PendingEvent::Kind::CollisionEnter: {
                        Collision collision;
                        collision.collider = other;
                        collision.thisCollider = self;
                        collision.rigidBody = event.otherBody.get();
                        collision.point = event.point;
                        collision.normal = event.normal;
                        collision.relativeVelocity = event.relativeVelocity;
                        listener->onCollisionEnter(collision);
                        break;
                    }
                }
            }
        }
        delivering = false;
    }

    // --- the fixed step ----------------------------------------------------------------------------

    void pollColliders() {
        for (auto& [seq, owned] : colliders) {
            ColliderEntry& e = *owned;
            if (e.owner->dirty) continue;
            e.layer = std::clamp(e.collider->layer, 0, 31);
            if (shapeChanged(e)) {
                markDirty(*e.owner);
                continue;
            }
            if (!e.follower && !(e.shape.valid && !e.poseValid)) continue;
            Pose pose = objectPose(e.collider->object());
            bool finite = isFinitePose(pose);
            if (finite != e.poseValid) {
                markDirty(*e.owner);
                continue;
            }
            if (e.follower && !(pose == e.objectPose)) moveFollower(e, pose);
        }
    }

    void prepareBodies(float dt) {
        for (auto& [seq, owned] : objects) {
            ObjectEntry& o = *owned;
            if (!o.body || !o.rigidBody) continue;
            RigidBody& rb = *o.rigidBody;
            btRigidBody& body = *o.body;
            Pose pose = objectPose(*o.object);
            bool teleported = !(pose == o.written) && isFinitePose(pose);
            if (o.kinematic) {
                body.setWorldTransform(toBullet(pose));
                o.written = pose;
                o.stepStartVelocity = vec(body.getLinearVelocity());
                continue;
            }
            if (rb.mass != o.builtMass && rb.mass >= 0.001f && std::isfinite(rb.mass)) {
                btVector3 inertia(0, 0, 0);
                if (!o.parts.empty() && !rb.freezeRotation) body.getCollisionShape()->calculateLocalInertia(rb.mass, inertia);
                body.setMassProps(rb.mass, inertia);
                body.updateInertiaTensor();
                o.builtMass = rb.mass;
            }
            body.setGravity(rb.useGravity ? bt(gravity) : btVector3(0, 0, 0));
            body.setDamping(dampingForDrag(rb.drag, dt), dampingForDrag(rb.angularDrag, dt));
            if (teleported) {
                body.setWorldTransform(toBullet(pose));
                body.setInterpolationWorldTransform(toBullet(pose));
                o.written = pose;
                body.activate(true);
            }
            if (rb.m_velocitySet) {
                body.setLinearVelocity(isFinite(rb.m_velocity) ? bt(rb.m_velocity) : btVector3(0, 0, 0));
                rb.m_velocitySet = false;
            }
            if (rb.m_angularVelocitySet) {
                body.setAngularVelocity(isFinite(rb.m_angularVelocity) ? bt(rb.m_angularVelocity) : btVector3(0, 0, 0));
                rb.m_angularVelocitySet = false;
            }
            if (isFinite(rb.m_force) && !(rb.m_force == Vec3{})) body.applyCentralForce(bt(rb.m_force));
            if (isFinite(rb.m_impulse) && !(rb.m_impulse == Vec3{})) body.applyCentralImpulse(bt(rb.m_impulse));
            rb.m_force = {};
            rb.m_impulse = {};
            if (std::exchange(rb.m_wakeRequested, false)) body.activate(true);
            o.stepStartVelocity = vec(body.getLinearVelocity());
        }
    }

    void writeBackBodies() {
        for (auto& [seq, owned] : objects) {
            ObjectEntry& o = *owned;
            if (!o.body || !o.rigidBody) continue;
            RigidBody& rb = *o.rigidBody;
            btRigidBody& body = *o.body;
            if (!o.kinematic && body.isActive()) {
                Pose pose = fromBullet(body.getWorldTransform());
                if (!isFinitePose(pose) || !isFinite(vec(body.getLinearVelocity()))) {
                    if (!o.reportedBadPose) {
                        o.reportedBadPose = true;
                        Log::write(o.object->path() + ": its body left the finite world; put back where it was, at rest");
                    }
                    body.setWorldTransform(toBullet(o.written));
                    body.setInterpolationWorldTransform(toBullet(o.written));
                    body.setLinearVelocity({0, 0, 0});
                    body.setAngularVelocity({0, 0, 0});
                    pose = o.written;
                }
                Transform& t = o.object->transform();
                t.setPosition(pose.position);
                t.setRotation(pose.rotation);
                o.written = objectPose(*o.object);
            }
            rb.m_velocity = vec(body.getLinearVelocity());
            rb.m_angularVelocity = vec(body.getAngularVelocity());
            rb.m_sleeping = !o.kinematic && !body.isActive();
            Pose bodyPose = fromBullet(body.getWorldTransform());
            for (ColliderEntry* part : o.parts) {
                part->objectPose = bodyPose;
                part->pose = shapePose(bodyPose, part->shape);
            }
        }
    }

    // Trigger volumes on moving objects are brought to the poses written back by the bodies.
    void refreshTriggerPoses() {
        for (auto& [seq, owned] : colliders) {
            ColliderEntry& e = *owned;
            if (!e.trigger || !e.follower || !movable(e)) continue;
            Pose pose = objectPose(e.collider->object());
            if (isFinitePose(pose) && !(pose == e.objectPose)) moveFollower(e, pose);
        }
    }

    void detectTriggers() {
        std::map<PairKey, std::pair<Ref<Collider>, Ref<Collider>>> current;
        struct Overlaps : btCollisionWorld::ContactResultCallback {
            Impl* impl;
            ColliderEntry* trigger;
            std::vector<ColliderEntry*> found;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return object->getUserIndex() == kFollowerTag || object->getUserIndex() == kBodyTag;
            }
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                     const btCollisionObjectWrapper* w1, int, int i1) override {
                if (cp.getDistance() > 0) return 0;
                bool firstIsTrigger = w0->getCollisionObject() == trigger->follower.get();
                const btCollisionObject* other = firstIsTrigger ? w1->getCollisionObject() : w0->getCollisionObject();
                int child = firstIsTrigger ? i1 : i0;
                if (other->getUserIndex() != kBodyTag) child = -1;
                ColliderEntry* e = resolve(other, child);
                if (e && e != trigger && std::find(found.begin(), found.end(), e) == found.end()) found.push_back(e);
                return 0;
            }
        };
        for (auto& [seq, owned] : colliders) {
            ColliderEntry& t = *owned;
            if (!t.trigger || !t.follower) continue;
            Overlaps overlaps;
            overlaps.impl = this;
            overlaps.trigger = &t;
            dynamics.contactTest(t.follower.get(), overlaps);
            for (ColliderEntry* e : overlaps.found) {
                if (!e->built() || isIgnored(t, *e)) continue;
                if (!movable(t) && !movable(*e)) continue;
                if (related(t.collider->object(), e->collider->object())) continue;
                PairKey key = pairKey(t.sequence, e->sequence);
                if (current.count(key)) continue;
                current[key] = t.sequence < e->sequence ? std::pair{Ref<Collider>(t.collider), Ref<Collider>(e->collider)}
                                                        : std::pair{Ref<Collider>(e->collider), Ref<Collider>(t.collider)};
            }
        }
        for (const auto& [key, refs] : triggerPairs)
            if (!current.count(key)) queueTrigger(PendingEvent::Kind::TriggerExit, refs.first, refs.second);
        for (const auto& [key, refs] : current)
            if (!triggerPairs.count(key)) queueTrigger(PendingEvent::Kind::TriggerEnter, refs.first, refs.second);
        triggerPairs = std::move(current);
    }

    static Vec3 velocityOf(const ColliderEntry& e) {
        if (e.owner && e.owner->body) return e.owner->stepStartVelocity;
        return {};
    }

    void detectContacts() {
        struct Touch {
            ColliderEntry* a;
            ColliderEntry* b;
            Vec3 point, normal;   // normal from b toward a
        };
        std::map<PairKey, Touch> fresh;
        std::set<PairKey> current;
        int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            if (manifold->getNumContacts() == 0) continue;
            const btCollisionObject* body0 = manifold->getBody0();
            const btCollisionObject* body1 = manifold->getBody1();
            int deepest = 0;
            for (int p = 1; p < manifold->getNumContacts(); ++p)
                if (manifold->getContactPoint(p).getDistance() < manifold->getContactPoint(deepest).getDistance()) deepest = p;
            const btManifoldPoint& point = manifold->getContactPoint(deepest);
            ColliderEntry* a = resolve(body0, body0->getUserIndex() == kBodyTag ? point.m_index0 : -1);
            ColliderEntry* b = resolve(body1, body1->getUserIndex() == kBodyTag ? point.m_index1 : -1);
            if (!a || !b || a->trigger || b->trigger) continue;
            bool dynamic = (a->owner->isDynamic() && a->part >= 0) || (b->owner->isDynamic() && b->part >= 0);
            if (!dynamic) continue;
            PairKey key = pairKey(a->sequence, b->sequence);
            if (contactPairs.count(key)) {
                current.insert(key);
            } else if (point.getDistance() <= kTouchDistance) {
                current.insert(key);
                fresh[key] = {a, b, vec(point.getPositionWorldOnB()), vec(point.m_normalWorldOnB)};
            }
        }
        contactPairs = std::move(current);
        for (const auto& [key, touch] : fresh) {
            ColliderEntry* first = touch.a->sequence < touch.b->sequence ? touch.a : touch.b;
            ColliderEntry* second = first == touch.a ? touch.b : touch.a;
            Vec3 normalTowardFirst = first == touch.a ? touch.normal : -touch.normal;
            Vec3 relative = velocityOf(*first) - velocityOf(*second);
            pending.push_back({PendingEvent::Kind::CollisionEnter, first->collider, second->collider,
                               second->owner->rigidBody, touch.point, normalTowardFirst, relative});
            pending.push_back({PendingEvent::Kind::CollisionEnter, second->collider, first->collider,
                               first->owner->rigidBody, touch.point, -normalTowardFirst, -relative});
        }
    }
};

// --- PhysicsWorld ----------------------------------------------------------------------------------

void RayHit::describe(TypeBuilder<RayHit>& type) {
    type.named("RayHit")
        .field("collider", &RayHit::collider)
        .field("point", &RayHit::point)
        .field("normal", &RayHit::normal)
        .field("distance", &RayHit::distance);
}

PhysicsWorld::PhysicsWorld(World& world) : m_world(world), m_impl(std::make_unique<Impl>()) {
    m_world.setService<PhysicsWorld>(this);
    m_world.addSystem(*this);
    // What is already live joins now; later arrivals find the service on activation.
    m_world.forEachObject([this](SceneObject& object) {
        for (Component* c : object.components()) {
            if (!c->isLive()) continue;
            if (auto* collider = dynamic_cast<Collider*>(c)) attach(*collider);
            if (auto* body = dynamic_cast<RigidBody*>(c)) attach(*body);
            if (auto* vehicle = dynamic_cast<WheeledVehicle*>(c)) attach(*vehicle);
        }
        return true;
    });
}

PhysicsWorld::~PhysicsWorld() {
    m_world.removeSystem(*this);
    if (m_world.service<PhysicsWorld>() == this) m_world.setService<PhysicsWorld>(nullptr);
    for (WheeledVehicle* v : std::vector<WheeledVehicle*>(m_impl->vehicles)) detach(*v);
    for (auto& [seq, o] : m_impl->objects)
        if (o->rigidBody) o->rigidBody->m_physics = nullptr;
    for (auto& [seq, c] : m_impl->colliders) c->collider->m_physics = nullptr;
}

Vec3 PhysicsWorld::gravity() const { return m_impl->gravity; }

void PhysicsWorld::setGravity(Vec3 g) {
    if (!isFinite(g)) {
        Log::write("PhysicsWorld::setGravity: non-finite gravity ignored");
        return;
    }
    m_impl->gravity = g;
    m_impl->dynamics.setGravity(bt(g));
}

// --- attaching -------------------------------------------------------------------------------------

void PhysicsWorld::attach(Collider& c) {
    Impl& impl = *m_impl;
    if (c.m_physics == this) return;
    if (!c.m_sequence) c.m_sequence = g_nextSequence++;
    c.m_physics = this;
    ObjectEntry& o = impl.objectFor(c.object());
    auto entry = std::make_unique<ColliderEntry>();
    entry->collider = &c;
    entry->sequence = c.m_sequence;
    entry->owner = &o;
    o.colliders.push_back(entry.get());
    impl.colliders[c.m_sequence] = std::move(entry);
    impl.teardown(o);
    impl.markDirty(o);
}

void PhysicsWorld::detach(Collider& c) {
    Impl& impl = *m_impl;
    c.m_physics = nullptr;
    ColliderEntry* e = impl.entryOf(c);
    if (!e) return;
    ObjectEntry& o = *e->owner;
    impl.teardown(o);
    impl.dropPairsOf(*e);
    std::erase(o.colliders, e);
    impl.colliders.erase(e->sequence);
    impl.markDirty(o);
    impl.eraseIfEmpty(o);
}

void PhysicsWorld::colliderDestroyed(Collider& c) {
    // The last moment both sides of its exits can still be read.
    m_impl->deliver();
    if (!c.m_sequence) return;
    std::erase_if(m_impl->ignored, [&](const PairKey& k) { return k.first == c.m_sequence || k.second == c.m_sequence; });
}

void PhysicsWorld::attach(RigidBody& body) {
    Impl& impl = *m_impl;
    if (body.m_physics == this) return;
    ObjectEntry& o = impl.objectFor(body.object());
    if (o.rigidBody && o.rigidBody != &body) {
        if (!impl.reportedSecondBody) {
            impl.reportedSecondBody = true;
            Log::write(body.object().path() + ": a second RigidBody on one object is ignored");
        }
        impl.eraseIfEmpty(o);
        return;
    }
    body.m_physics = this;
    impl.teardown(o);
    o.hasSavedMotion = false;
    o.rigidBody = &body;
    impl.markDirty(o);
}

void PhysicsWorld::detach(RigidBody& body) {
    Impl& impl = *m_impl;
    body.m_physics = nullptr;
    auto it = impl.objectsByPointer.find(&body.object());
    if (it == impl.objectsByPointer.end() || it->second->rigidBody != &body) return;
    ObjectEntry& o = *it->second;
    impl.teardown(o);
    o.hasSavedMotion = false;
    o.rigidBody = nullptr;
    impl.markDirty(o);
    impl.eraseIfEmpty(o);
}

void PhysicsWorld::attach(WheeledVehicle& vehicle) {
    if (vehicle.m_physics == this) return;
    vehicle.m_physics = this;
    m_impl->vehicles.push_back(&vehicle);
}

void PhysicsWorld::detach(WheeledVehicle& vehicle) {
    vehicle.releaseNative();
    vehicle.m_physics = nullptr;
    std::erase(m_impl->vehicles, &vehicle);
}

btRigidBody* PhysicsWorld::bulletBody(const RigidBody& body) {
    m_impl->flushStructure();
    auto it = m_impl->objectsByPointer.find(&body.object());
    if (it == m_impl->objectsByPointer.end() || it->second->rigidBody != &body) return nullptr;
    return it->second->body.get();
}

btRigidBody* PhysicsWorld::bulletObject(const Collider& collider) {
    ColliderEntry* e = m_impl->entryOf(collider);
    if (!e) return nullptr;
    if (e->follower) return e->follower.get();
    return e->part >= 0 ? e->owner->body.get() : nullptr;
}

// --- contacts --------------------------------------------------------------------------------------

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    Impl& impl = *m_impl;
    if (&a == &b) return;
    if (!a.m_sequence) a.m_sequence = g_nextSequence++;
    if (!b.m_sequence) b.m_sequence = g_nextSequence++;
    PairKey key = pairKey(a.m_sequence, b.m_sequence);
    if (ignore == (impl.ignored.count(key) > 0)) return;
    ColliderEntry* ea = impl.entryOf(a);
    ColliderEntry* eb = impl.entryOf(b);
    if (ea) impl.applyIgnores(*ea, false);
    if (ignore)
        impl.ignored.insert(key);
    else
        impl.ignored.erase(key);
    if (ea) impl.applyIgnores(*ea, true);
    if (eb && !ignore) {
        btCollisionObject* ob = Impl::bulletOf(*eb);
        btCollisionObject* oa = ea ? Impl::bulletOf(*ea) : nullptr;
        if (oa && ob) {
            oa->setIgnoreCollisionCheck(ob, false);
            ob->setIgnoreCollisionCheck(oa, false);
        }
    }
    auto pair = impl.triggerPairs.find(key);
    if (ignore && pair != impl.triggerPairs.end()) {
        impl.queueTrigger(PendingEvent::Kind::TriggerExit, pair->second.first, pair->second.second);
        impl.triggerPairs.erase(pair);
    }
}

bool PhysicsWorld::isIgnoringCollision(const Collider& a, const Collider& b) const {
    return a.m_sequence && b.m_sequence && m_impl->ignored.count(pairKey(a.m_sequence, b.m_sequence)) > 0;
}

// --- queries ---------------------------------------------------------------------------------------

namespace {

struct MeshRay : btTriangleCallback {
    Vec3 origin, direction;
    float maxDistance;
    std::optional<shapes::RayResult> best;
    void processTriangle(btVector3* tri, int, int) override {
        auto hit = shapes::rayTriangle(origin, direction, best ? best->distance : maxDistance, vec(tri[0]),
                                       vec(tri[1]), vec(tri[2]));
        if (hit && (!best || hit->distance < best->distance)) best = hit;
    }
};

struct MeshSphere : btTriangleCallback {
    Vec3 center;
    float radius;
    bool touched = false;
    void processTriangle(btVector3* tri, int, int) override {
        if (touched) return;
        Vec3 d = center - shapes::closestPointOnTriangle(center, vec(tri[0]), vec(tri[1]), vec(tri[2]));
        touched = dot(d, d) <= radius * radius;
    }
};

std::optional<shapes::RayResult> rayEntry(ColliderEntry& e, Vec3 origin, Vec3 direction, float maxDistance) {
    Vec3 o = shapes::inverseRotate(e.pose.rotation, origin - e.pose.position);
    Vec3 d = shapes::inverseRotate(e.pose.rotation, direction);
    std::optional<shapes::RayResult> local;
    switch (e.shape.kind) {
        case ColliderShape::Kind::Box: local = shapes::rayBox(o, d, maxDistance, e.shape.halfExtents); break;
        case ColliderShape::Kind::Sphere: local = shapes::raySphere(o, d, maxDistance, e.shape.radius); break;
        case ColliderShape::Kind::Capsule:
            local = shapes::rayCapsule(o, d, maxDistance, e.shape.halfSegment, e.shape.radius);
            break;
        case ColliderShape::Kind::Mesh: {
            auto* mesh = static_cast<btBvhTriangleMeshShape*>(e.btShape.get());
            MeshRay ray;
            ray.origin = o;
            ray.direction = d;
            ray.maxDistance = maxDistance;
            mesh->performRaycast(&ray, bt(o), bt(o + d * maxDistance));
            local = ray.best;
            break;
        }
    }
    if (local) local->normal = e.pose.rotation * local->normal;
    return local;
}

bool sphereTouches(ColliderEntry& e, Vec3 center, float radius) {
    Vec3 c = shapes::inverseRotate(e.pose.rotation, center - e.pose.position);
    switch (e.shape.kind) {
        case ColliderShape::Kind::Box: return shapes::sphereOverlapsBox(c, radius, e.shape.halfExtents);
        case ColliderShape::Kind::Sphere: return length(c) <= radius + e.shape.radius;
        case ColliderShape::Kind::Capsule:
            return shapes::sphereOverlapsCapsule(c, radius, e.shape.halfSegment, e.shape.radius);
        case ColliderShape::Kind::Mesh: {
            MeshSphere sphere;
            sphere.center = c;
            sphere.radius = radius;
            btVector3 r(radius, radius, radius);
            static_cast<btConcaveShape*>(e.btShape.get())->processAllTriangles(&sphere, bt(c) - r, bt(c) + r);
            return sphere.touched;
        }
    }
    return false;
}

}  // namespace

// Walks Bullet's bounding-volume trees along a ray, nearer boxes first, skipping every box that
// starts beyond `limit`; `visit` may shorten `limit` as it finds hits. Bullet's own ray walk reads
// its limit once, which makes a closest-hit query look at everything along the whole ray.
template <class Visit>
void PhysicsWorld::Impl::walkRay(Vec3 origin, Vec3 direction, float& limit, Visit visit) {
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float inv[3] = {d[0] != 0 ? 1 / d[0] : 0, d[1] != 0 ? 1 / d[1] : 0, d[2] != 0 ? 1 / d[2] : 0};
    // Where the ray enters the node's box, or -1 when it misses it before `limit`.
    auto entry = [&](const btDbvtNode* node) {
        const btVector3& lo = node->volume.Mins();
        const btVector3& hi = node->volume.Maxs();
        float near = 0, far = limit;
        for (int i = 0; i < 3; ++i) {
            if (d[i] == 0) {
                if (o[i] < lo[i] || o[i] > hi[i]) return -1.0f;
                continue;
            }
            float t0 = (lo[i] - o[i]) * inv[i], t1 = (hi[i] - o[i]) * inv[i];
            if (t0 > t1) std::swap(t0, t1);
            near = std::max(near, t0);
            far = std::min(far, t1);
            if (near > far) return -1.0f;
        }
        return near;
    };
    rayStack.clear();
    for (const btDbvt& set : broadphase.m_sets)
        if (set.m_root) {
            float t = entry(set.m_root);
            if (t >= 0) rayStack.push_back({set.m_root, t});
        }
    while (!rayStack.empty()) {
        RayNode item = rayStack.back();
        rayStack.pop_back();
        if (item.entry > limit) continue;
        if (item.node->isleaf()) {
            auto* proxy = static_cast<const btBroadphaseProxy*>(item.node->data);
            forEachEntry(static_cast<const btCollisionObject*>(proxy->m_clientObject), visit);
            continue;
        }
        float t0 = entry(item.node->childs[0]), t1 = entry(item.node->childs[1]);
        // The nearer child goes on top, to be opened first.
        if (t0 >= 0 && t1 >= 0 && t0 < t1) {
            rayStack.push_back({item.node->childs[1], t1});
            rayStack.push_back({item.node->childs[0], t0});
        } else {
            if (t0 >= 0) rayStack.push_back({item.node->childs[0], t0});
            if (t1 >= 0) rayStack.push_back({item.node->childs[1], t1});
        }
    }
}

bool PhysicsWorld::Impl::checkRay(Vec3 origin, Vec3 direction, float maxDistance, Vec3& unit) {
    unit = normalized(direction);
    if (!isFinite(origin) || !isFinite(direction) || length(unit) < 0.5f || std::isnan(maxDistance)) {
        if (!reportedBadRay) {
            reportedBadRay = true;
            Log::write("PhysicsWorld::raycast: a ray with a non-finite or zero part misses everything");
        }
        return false;
    }
    flushStructure();
    return true;
}

std::vector<RayHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, const QueryFilter& filter) {
    Impl& impl = *m_impl;
    Vec3 dir;
    if (!impl.checkRay(origin, direction, maxDistance, dir)) return {};
    float limit = std::clamp(maxDistance, 0.0f, kMaxRayDistance);
    const float reach = limit;
    std::vector<std::pair<RayHit, std::uint64_t>> hits;
    impl.walkRay(origin, dir, limit, [&](ColliderEntry& e) {
        if (!impl.passes(e, filter, false)) return;
        if (auto hit = rayEntry(e, origin, dir, reach)) {
            RayHit h;
            h.collider = e.collider;
            h.distance = hit->distance;
            h.point = origin + dir * hit->distance;
            h.normal = hit->normal;
            hits.emplace_back(h, e.sequence);
        }
    });
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        return a.first.distance != b.first.distance ? a.first.distance < b.first.distance : a.second < b.second;
    });
    std::vector<RayHit> out;
    out.reserve(hits.size());
    for (auto& [hit, seq] : hits) out.push_back(std::move(hit));
    return out;
}

std::optional<RayHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, const QueryFilter& filter) {
    Impl& impl = *m_impl;
    Vec3 dir;
    if (!impl.checkRay(origin, direction, maxDistance, dir)) return std::nullopt;
    float limit = std::clamp(maxDistance, 0.0f, kMaxRayDistance);
    ColliderEntry* best = nullptr;
    shapes::RayResult bestHit;
    impl.walkRay(origin, dir, limit, [&](ColliderEntry& e) {
        if (!impl.passes(e, filter, false)) return;
        auto hit = rayEntry(e, origin, dir, limit);
        if (!hit) return;
        // Equal distances go to the collider that joined first, as in raycastAll.
        if (best && (hit->distance > bestHit.distance || (hit->distance == bestHit.distance && e.sequence > best->sequence)))
            return;
        best = &e;
        bestHit = *hit;
        limit = hit->distance;
    });
    if (!best) return std::nullopt;
    RayHit out;
    out.collider = best->collider;
    out.distance = bestHit.distance;
    out.point = origin + dir * bestHit.distance;
    out.normal = bestHit.normal;
    return out;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 center, float radius, const QueryFilter& filter) {
    Impl& impl = *m_impl;
    if (!isFinite(center) || !std::isfinite(radius) || radius < 0) {
        if (!impl.reportedBadOverlap) {
            impl.reportedBadOverlap = true;
            Log::write("PhysicsWorld::overlapSphere: a non-finite centre or a bad radius overlaps nothing");
        }
        return {};
    }
    impl.flushStructure();
    struct Candidates : btBroadphaseAabbCallback {
        Impl* impl;
        const QueryFilter* filter;
        Vec3 center;
        float radius;
        std::vector<ColliderEntry*> found;
        bool process(const btBroadphaseProxy* proxy) override {
            Impl::forEachEntry(static_cast<const btCollisionObject*>(proxy->m_clientObject), [&](ColliderEntry& e) {
                if (impl->passes(e, *filter, false) && sphereTouches(e, center, radius)) found.push_back(&e);
            });
            return true;
        }
    } candidates;
    candidates.impl = &impl;
    candidates.filter = &filter;
    candidates.center = center;
    candidates.radius = radius;
    btVector3 r(radius, radius, radius);
    impl.broadphase.aabbTest(bt(center) - r, bt(center) + r, candidates);
    std::sort(candidates.found.begin(), candidates.found.end(),
              [](const ColliderEntry* a, const ColliderEntry* b) { return a->sequence < b->sequence; });
    std::vector<Collider*> out;
    out.reserve(candidates.found.size());
    for (ColliderEntry* e : candidates.found) out.push_back(e->collider);
    return out;
}

std::optional<SweepHit> PhysicsWorld::sweepCapsule(Vec3 center, float radius, float height, Vec3 direction,
                                                   float distance, const QueryFilter& filter) {
    Impl& impl = *m_impl;
    Vec3 dir = normalized(direction);
    if (!isFinite(center) || !isFinite(direction) || !std::isfinite(distance) || !std::isfinite(radius) ||
        !std::isfinite(height) || !(radius > 0)) {
        if (!impl.reportedBadSweep) {
            impl.reportedBadSweep = true;
            Log::write("PhysicsWorld::sweepCapsule: a sweep with a non-finite or degenerate part touches nothing");
        }
        return std::nullopt;
    }
    if (length(dir) < 0.5f || !(distance > 0)) return std::nullopt;
    impl.flushStructure();

    struct Sweep : btCollisionWorld::ConvexResultCallback {
        Impl* impl;
        const QueryFilter* filter;
        btVector3 direction;
        ColliderEntry* hit = nullptr;
        btVector3 normal;
        btVector3 point;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            bool any = false;
            Impl::forEachEntry(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                               [&](ColliderEntry& e) { any = any || impl->passes(e, *filter, true); });
            return any;
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            const btCollisionObject* object = r.m_hitCollisionObject;
            int child = object->getUserIndex() == kBodyTag && r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderEntry* e = Impl::resolve(object, child);
            if (!e || !impl->passes(*e, *filter, true)) return m_closestHitFraction;
            btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : object->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            if (n.dot(direction) > -1e-4f) return m_closestHitFraction;   // touching, but moving away
            m_closestHitFraction = r.m_hitFraction;
            hit = e;
            normal = n;
            point = r.m_hitPointLocal;   // world space for convex sweeps, despite the name
            return r.m_hitFraction;
        }
    } sweep;
    sweep.impl = &impl;
    sweep.filter = &filter;
    sweep.direction = bt(dir);
    btCapsuleShape capsule(radius, std::max(0.0f, height - 2 * radius));
    btTransform from(btQuaternion::getIdentity(), bt(center));
    btTransform to(btQuaternion::getIdentity(), bt(center + dir * distance));
    impl.dynamics.convexSweepTest(&capsule, from, to, sweep);
    if (!sweep.hit) return std::nullopt;
    SweepHit out;
    out.collider = sweep.hit->collider;
    out.point = vec(sweep.point);
    out.normal = normalized(vec(sweep.normal));
    out.distance = sweep.m_closestHitFraction * distance;
    return out;
}

Vec3 PhysicsWorld::capsulePenetration(Vec3 center, float radius, float height, const QueryFilter& filter) {
    Impl& impl = *m_impl;
    if (!isFinite(center) || !std::isfinite(radius) || !std::isfinite(height) || !(radius > 0)) return {};
    impl.flushStructure();
    btCapsuleShape capsule(radius, std::max(0.0f, height - 2 * radius));
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), bt(center)));

    struct Depths : btCollisionWorld::ContactResultCallback {
        Impl* impl;
        const QueryFilter* filter;
        const btCollisionObject* probe;
        std::map<std::uint64_t, std::pair<float, Vec3>> deepest;   // per collider: depth, push
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            bool any = false;
            Impl::forEachEntry(static_cast<const btCollisionObject*>(proxy->m_clientObject),
                               [&](ColliderEntry& e) { any = any || impl->passes(e, *filter, true); });
            return any;
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                                 const btCollisionObjectWrapper* w1, int, int i1) override {
            float depth = -cp.getDistance();
            if (depth <= 0) return 0;
            bool probeFirst = w0->getCollisionObject() == probe;
            const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
            int child = other->getUserIndex() == kBodyTag ? (probeFirst ? i1 : i0) : -1;
            ColliderEntry* e = Impl::resolve(other, child);
            if (!e || !impl->passes(*e, *filter, true)) return 0;
            // The normal on B points from B toward A.
            Vec3 n = vec(cp.m_normalWorldOnB) * (probeFirst ? 1.0f : -1.0f);
            auto& slot = deepest[e->sequence];
            if (depth > slot.first) slot = {depth, n * depth};
            return 0;
        }
    } depths;
    depths.impl = &impl;
    depths.filter = &filter;
    depths.probe = &probe;
    impl.dynamics.contactTest(&probe, depths);
    Vec3 push;
    for (const auto& [seq, d] : depths.deepest) push += d.second;
    return push;
}

// --- steps -----------------------------------------------------------------------------------------

void PhysicsWorld::fixedStep(World&, float seconds) {
    Impl& impl = *m_impl;
    if (!(seconds > 0)) return;
    impl.lastStep = seconds;
    impl.flushStructure();
    impl.pollColliders();
    impl.flushStructure();
    for (auto& [seq, o] : impl.objects)
        if (o->body && o->rigidBody && (o->rigidBody->isKinematic != o->kinematic || o->rigidBody->freezeRotation != o->builtFreeze))
            impl.markDirty(*o);
    impl.flushStructure();
    impl.prepareBodies(seconds);
    for (WheeledVehicle* v : std::vector<WheeledVehicle*>(impl.vehicles)) v->beforeStep(*this, seconds);
    impl.dynamics.stepSimulation(seconds, 0, seconds);
    for (WheeledVehicle* v : std::vector<WheeledVehicle*>(impl.vehicles)) v->afterStep();
    // Queries between steps need the bounds of what moved.
    impl.dynamics.updateAabbs();
    impl.writeBackBodies();
    impl.refreshTriggerPoses();
    impl.detectTriggers();
    impl.detectContacts();
    impl.deliver();
}

void PhysicsWorld::frame(World&) { m_impl->deliver(); }

}  // namespace zandor
