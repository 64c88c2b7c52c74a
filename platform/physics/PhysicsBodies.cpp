// Colliders and rigid bodies: how they join and leave, the Bullet objects built for them, and
// how they follow their transforms and write back their poses.
#include "platform/physics/PhysicsWorldImpl.h"

namespace zandor {

// Entries are held by unique_ptr, so their addresses stay put when the map grows; bodies,
// dirtyObjects, ColliderEntry::owner and Bullet's user pointers all keep raw pointers to them. An
// object that was erased and comes back gets a new, later sequence.
ObjectEntry& PhysicsWorld::Impl::objectFor(SceneObject& object) {
    std::unique_ptr<ObjectEntry>& slot = objects[&object];
    if (!slot) {
        slot = std::make_unique<ObjectEntry>();
        slot->object = &object;
        slot->sequence = g_nextObjectSequence++;
    }
    return *slot;
}

// Keeps `bodies` sorted by sequence and free of duplicates: for an object already listed,
// lower_bound lands on the object itself.
void PhysicsWorld::Impl::addBody(ObjectEntry& o) {
    auto at = std::lower_bound(bodies.begin(), bodies.end(), &o,
                               [](const ObjectEntry* a, const ObjectEntry* b) { return a->sequence < b->sequence; });
    if (at == bodies.end() || *at != &o) bodies.insert(at, &o);
}

// detach leaves empty slots so that the other entries' indices stay true until this pass. The
// nulls must go before the sort, whose comparison dereferences both sides. Sequences [1, null, 5,
// 3] become [1, 3, 5] with indices 0, 1, 2.
void PhysicsWorld::Impl::tidyColliders() {
    if (!collidersUntidy) return;
    collidersUntidy = false;
    std::erase(colliders, nullptr);
    std::sort(colliders.begin(), colliders.end(), [](const auto& a, const auto& b) { return a->sequence < b->sequence; });
    for (std::size_t i = 0; i < colliders.size(); ++i) colliders[i]->index = i;
}

// The binary search needs a sorted list without holes, hence the tidying first. This can renumber
// ColliderEntry::index, so an index read before the call may be stale after it.
ColliderEntry* PhysicsWorld::Impl::findCollider(std::uint64_t sequence) {
    tidyColliders();
    auto at = std::lower_bound(colliders.begin(), colliders.end(), sequence,
                               [](const auto& e, std::uint64_t s) { return e->sequence < s; });
    return at != colliders.end() && (*at)->sequence == sequence ? at->get() : nullptr;
}

// The flag keeps an object from being queued twice; rebuild clears it.
void PhysicsWorld::Impl::markDirty(ObjectEntry& o) {
    if (o.dirty) return;
    o.dirty = true;
    dirtyObjects.push_back(&o);
}

void PhysicsWorld::Impl::eraseIfEmpty(ObjectEntry& o) {
    if (!o.colliders.empty() || o.rigidBody) return;
    removeBody(o);
    // A pointer left in dirtyObjects would dangle at the next flush. `bodies` needs no such step,
    // because detach(RigidBody&) takes the object out of it when it clears rigidBody.
    std::erase(dirtyObjects, &o);
    objects.erase(o.object);   // o is gone from here on
}

std::unique_ptr<btCollisionShape> PhysicsWorld::Impl::makeShape(ColliderEntry& e) {
    const ScaledShape& s = e.shape;
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(bt(s.halfExtents));
            float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
            // Bullet carves the margin out of the box, so it must stay well below the smallest
            // half extent. Half extents of 0.1, 0.5 and 0.5 m give 0.025 m; from 0.16 m upwards
            // the cap of 0.04 m applies.
            box->setMargin(std::min(0.04f, smallest * 0.25f));
            return box;
        }
        case ColliderShape::Kind::Sphere: return std::make_unique<btSphereShape>(s.radius);
        case ColliderShape::Kind::Capsule:
            // Bullet's capsule height is the distance between the cap centres, not end to end:
            // radius 0.5 and halfSegment 0.4 pass 0.8 for a capsule 1.8 m tall. It stands along y
            // here; axisRotation turns it when it is placed.
            return std::make_unique<btCapsuleShape>(s.radius, 2 * s.halfSegment);
        case ColliderShape::Kind::Mesh: {
            ColliderShape own = e.collider->shape();
            // Bullet's mesh interface refers to these arrays instead of copying them, so the entry
            // keeps its own scaled copy. The arrays must not change while the shape is in use;
            // rebuild tears the old shape down before coming here.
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

// Bullet keeps ignore lists inside its collision objects, as raw pointers. They must therefore be
// entered again for a newly built object and taken out before one is destroyed. The lasting record
// is `ignored`, which names pairs by collider sequence and so survives rebuilds.
void PhysicsWorld::Impl::applyIgnores(ColliderEntry& e, bool ignore) {
    btCollisionObject* mine = bulletOf(e);
    if (!mine || ignored.empty()) return;
    for (const PairKey& key : ignored) {
        if (key.first != e.sequence && key.second != e.sequence) continue;
        ColliderEntry* other = findCollider(key.first == e.sequence ? key.second : key.first);
        // The partner may be detached or not built yet. The pair is then entered from the other
        // side, when that partner's Bullet object is built.
        if (!other) continue;
        btCollisionObject* theirs = bulletOf(*other);
        // Two colliders of one rigid body share a Bullet object, which must not be told to ignore
        // itself.
        if (!theirs || theirs == mine) continue;
        mine->setIgnoreCollisionCheck(theirs, ignore);
        theirs->setIgnoreCollisionCheck(mine, ignore);
    }
}

void PhysicsWorld::Impl::removeFollower(ColliderEntry& e) {
    if (!e.follower) return;
    ++bulletObjectsGeneration;
    // e.trigger still holds the value the follower was built with, so this matches the list even
    // if the collider's isTrigger has changed since.
    if (e.trigger) std::erase(triggers, &e);
    applyIgnores(e, false);
    // Waking the neighbours reads the follower's shape and transform, so it has to come before
    // both are released. The mesh interface goes last because the mesh shape refers to it.
    wakeAround(*e.follower);
    dynamics.removeRigidBody(e.follower.get());
    e.follower.reset();
    e.btShape.reset();
    e.meshInterface.reset();
}

void PhysicsWorld::Impl::removeBody(ObjectEntry& o) {
    ++bulletObjectsGeneration;
    for (ColliderEntry* part : o.parts) applyIgnores(*part, false);
    if (o.body) {
        // Velocity and sleep state outlive the Bullet body, so a rebuild, for instance after a
        // collider was added, lets the object carry on moving. buildBody uses them up; attaching
        // or detaching a RigidBody discards them.
        o.hasSavedMotion = true;
        o.savedLinear = o.body->getLinearVelocity();
        o.savedAngular = o.body->getAngularVelocity();
        o.savedActive = o.body->isActive();
        wakeAround(*o.body);
        dynamics.removeRigidBody(o.body.get());
    }
    for (ColliderEntry* part : o.parts) {
        // Part -1 marks the collider as belonging to no compound, which is what lets rebuild give
        // it a follower instead.
        part->part = -1;
        part->btShape.reset();
    }
    o.parts.clear();
    o.body.reset();
    o.compound.reset();
    o.empty.reset();
}

void PhysicsWorld::Impl::teardown(ObjectEntry& o) {
    removeBody(o);
    for (ColliderEntry* e : o.colliders) removeFollower(*e);
}

// Bodies resting on something that leaves would otherwise sleep in the air.
void PhysicsWorld::Impl::wakeAround(btCollisionObject& leaving) {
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
    // Resting bodies can be separated from their support by a small gap, so the box is grown by 5
    // cm on each side before the search.
    btVector3 slack(0.05f, 0.05f, 0.05f);
    broadphase.aabbTest(lo - slack, hi + slack, waker);
}

void PhysicsWorld::Impl::reportBad(ColliderEntry& e, const char* what) {
    // The flag sits on the collider, not on its entry, so disabling and enabling a bad collider
    // does not log it again. rebuild resets it once shape and pose are usable.
    if (e.collider->m_reportedBad) return;
    e.collider->m_reportedBad = true;
    Log::write(describeTracked(*e.collider) + ": " + what + "; it takes no part in physics until fixed");
}

// Records both the scaled shape that will be built and the raw fields it came from. sourceChanged
// compares with the raw fields and shapeChanged with the scaled result, so a field added to
// ColliderShape has to be covered in those places too.
void PhysicsWorld::Impl::refreshShape(ColliderEntry& e) {
    Collider& c = *e.collider;
    ColliderShape own = c.shape();
    e.shape = shapes::scaleShape(own, c.center, c.transform().lossyScale());
    e.trigger = c.isTrigger;
    e.layer = std::clamp(c.layer, 0, 31);
    e.meshData = own.vertices ? static_cast<const void*>(own.vertices->data()) : nullptr;
    e.meshVertexCount = own.vertices ? own.vertices->size() : 0;
    e.meshIndexCount = own.triangles ? own.triangles->size() : 0;
    e.meshRevision = own.meshRevision;
    e.source = own;
    e.sourceCenter = c.center;
}

// The cheap first test of pollColliders: it looks at the collider's own fields and leaves the
// transform alone, so a change of scale is found through the pose version instead.
bool PhysicsWorld::Impl::sourceChanged(const ColliderEntry& e) {
    const Collider& c = *e.collider;
    if (c.isTrigger != e.trigger || !(c.center == e.sourceCenter)) return true;
    ColliderShape own = c.shape();
    const ColliderShape& was = e.source;
    if (own.kind != was.kind || !(own.size == was.size) || own.radius != was.radius || own.height != was.height ||
        own.axis != was.axis || own.vertices != was.vertices || own.triangles != was.triangles ||
        own.meshRevision != was.meshRevision)
        return true;
    // Storage address and counts reveal a replaced or resized mesh. Vertices edited in place leave
    // them equal, and then only a new meshRevision shows the change.
    return own.vertices && (static_cast<const void*>(own.vertices->data()) != e.meshData ||
                            own.vertices->size() != e.meshVertexCount ||
                            (own.triangles ? own.triangles->size() : 0) != e.meshIndexCount);
}

// Whether the collider's fields or scale no longer match what was built.
bool PhysicsWorld::Impl::shapeChanged(ColliderEntry& e) {
    Collider& c = *e.collider;
    if (c.isTrigger != e.trigger) return true;
    ColliderShape own = c.shape();
    Vec3 scale = c.transform().lossyScale();
    if (own.kind == ColliderShape::Kind::Mesh) {
        // Compares revision, storage, counts, scale and scaled centre, so checking a large mesh
        // reads none of its vertices.
        return own.kind != e.shape.kind || own.meshRevision != e.meshRevision ||
               static_cast<const void*>(own.vertices->data()) != e.meshData ||
               own.vertices->size() != e.meshVertexCount || own.triangles->size() != e.meshIndexCount ||
               !(scale == e.shape.meshScale) || !(zandor::scale(c.center, scale) == e.shape.offset);
    }
    return !(shapes::scaleShape(own, c.center, scale) == e.shape);
}

// Replaces everything Bullet holds for the object with objects built from its present fields and
// pose. The teardown has to come before refreshShape, because removing a follower relies on the
// trigger flag it was built with.
void PhysicsWorld::Impl::rebuild(ObjectEntry& o) {
    o.dirty = false;
    teardown(o);
    Pose pose = objectPose(*o.object);
    bool poseOk = isFinitePose(pose) && isFinite(o.object->transform().position());
    if (!poseOk && !o.reportedBadPose) {
        o.reportedBadPose = true;
        Log::write(o.object->path() + ": non-finite position or rotation; its colliders take no part in physics");
    }
    if (poseOk) o.reportedBadPose = false;
    std::uint64_t version = o.object->transform().poseVersion();
    for (ColliderEntry* e : o.colliders) {
        refreshShape(*e);
        // Recording the version and the validity of the pose even when nothing gets built keeps
        // pollColliders from repeating the work, and lets it notice when the pose becomes finite
        // again.
        e->poseVersion = version;
        e->poseValid = poseOk;
        if (!e->shape.valid) reportBad(*e, "zero, negative or non-finite size, or a broken mesh");
        else if (poseOk) e->collider->m_reportedBad = false;
    }
    if (!poseOk) return;

    // The body goes first and claims its solid, non-mesh colliders by setting `part`. What is left
    // over, such as triggers, meshes or the colliders of an object without a body, gets followers.
    // A RigidBody with a box and a trigger sphere becomes a compound of one child plus one
    // follower.
    if (o.rigidBody) buildBody(o, pose);
    for (ColliderEntry* e : o.colliders)
        if (e->part < 0 && e->shape.valid) buildFollower(*e, pose);
}

void PhysicsWorld::Impl::buildBody(ObjectEntry& o, const Pose& pose) {
    ++bulletObjectsGeneration;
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
        // Children and parts are appended together, so `part` is also the child's index in the
        // compound.
        e->part = static_cast<int>(o.parts.size());
        o.parts.push_back(e);
    }
    btCollisionShape* shape = o.compound.get();
    // A body without solid parts still has to fall and take velocities, and Bullet requires a
    // shape, so it gets an empty one.
    if (o.parts.empty()) {
        o.empty = std::make_unique<btEmptyShape>();
        shape = o.empty.get();
    }
    o.kinematic = rb.isKinematic;
    float mass = 0;
    btVector3 inertia(0, 0, 0);
    if (!o.kinematic) {
        mass = rb.mass;
        // Written as a negated comparison so that NaN fails it too. The replacement is stored in
        // rb.mass, so the next rebuild finds a usable value and does not log again.
        if (!(mass >= 0.001f) || !std::isfinite(mass)) {
            Log::write(describeTracked(rb) + ": mass " + std::to_string(rb.mass) + " is not usable; using 0.001 kg");
            mass = 0.001f;
            rb.mass = mass;
        }
        // Inertia left at zero means to Bullet that the body cannot be turned, which is what
        // freezeRotation and a body without parts need.
        if (!o.parts.empty() && !rb.freezeRotation) shape->calculateLocalInertia(mass, inertia);
    }
    o.builtMass = mass;
    o.builtFreeze = rb.freezeRotation;
    // There is no motion state: prepareBodies and writeBackBodies carry poses between the
    // transform and Bullet themselves.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    o.body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *o.body;
    body.setWorldTransform(toBullet(pose));
    body.setInterpolationWorldTransform(toBullet(pose));
    body.setUserIndex(kBodyTag);
    body.setUserPointer(&o);
    body.setSleepingThresholds(kSleepLinear, kSleepAngular);
    // Without this flag, adding the body to the world would overwrite its gravity with the world's
    // and undo useGravity.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    if (o.kinematic) {
        // Mass 0 makes Bullet mark the body static; the flag is exchanged for the kinematic one
        // before the body is added.
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setActivationState(DISABLE_DEACTIVATION);
    } else {
        if (rb.freezeRotation || o.parts.empty()) body.setAngularFactor(0);
        body.setGravity(rb.useGravity ? bt(gravity) : btVector3(0, 0, 0));
        // Motion saved by removeBody wins over the component's fields, which serve a body built
        // for the first time since it was attached. A body that slept goes back to sleep.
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
    // Marks this pose as already known, so prepareBodies does not take it for a teleport and wake
    // the body.
    o.written = pose;
    dynamics.addRigidBody(&body, kSolidGroup, btBroadphaseProxy::AllFilter);
    for (ColliderEntry* part : o.parts) {
        part->pose = shapePose(pose, part->shape);
        part->objectPose = pose;
        applyIgnores(*part, true);
    }
}

// Builds the stand-alone Bullet object of a collider that is not part of a compound. Its transform
// is the pose of the shape, with offset and axis rotation included, not that of the object.
void PhysicsWorld::Impl::buildFollower(ColliderEntry& e, const Pose& objectPose) {
    ++bulletObjectsGeneration;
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
    // `moved` survives teardowns, so a collider that has moved once is kinematic again from the
    // start after a rebuild.
    if (e.moved) flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    f.setCollisionFlags(flags);
    if (e.moved) f.setActivationState(DISABLE_DEACTIVATION);
    // Triggers form no broad-phase pairs at all: overlaps are found by asking for them.
    if (e.trigger) {
        dynamics.addRigidBody(&f, kTriggerGroup, 0);
        auto at = std::lower_bound(triggers.begin(), triggers.end(), &e,
                                   [](const ColliderEntry* a, const ColliderEntry* b) { return a->sequence < b->sequence; });
        triggers.insert(at, &e);
    } else {
        dynamics.addRigidBody(&f, kSolidGroup, btBroadphaseProxy::AllFilter);
    }
    applyIgnores(e, true);
}

void PhysicsWorld::Impl::flushStructure() {
    if (dirtyObjects.empty()) return;
    // The list is swapped out first, so an object marked dirty during the loop lands in the other
    // list instead of changing the one being walked. Sorting makes the build order independent of
    // the order of marking.
    flushing.swap(dirtyObjects);
    std::sort(flushing.begin(), flushing.end(), [](auto* a, auto* b) { return a->sequence < b->sequence; });
    for (ObjectEntry* o : flushing)
        if (o->dirty) rebuild(*o);
    // Trees grown one insertion at a time (a level loading) answer rays several times slower
    // than rebuilt ones; rebuilding costs about as much as a few hundred rays.
    rebuiltSinceOptimize += flushing.size();
    flushing.clear();
    // Both limits must be reached: at least 64 rebuilds, and at least a quarter of the objects.
    // With 100 objects the 64 decides; with 1000 it takes 250.
    if (rebuiltSinceOptimize >= 64 && rebuiltSinceOptimize * 4 >= objects.size()) {
        broadphase.optimize();
        rebuiltSinceOptimize = 0;
    }
}

// A fixed collider whose object moved: from now on it is kinematic, so that bodies it pushes
// get its velocity and those resting on it wake up.
void PhysicsWorld::Impl::moveFollower(ColliderEntry& e, const Pose& objectPose) {
    btRigidBody& f = *e.follower;
    Pose pose = shapePose(objectPose, e.shape);
    if (!e.moved) {
        e.moved = true;
        // Bullet files a body as static or not when it is added, so changing the flags of one
        // already in the world is not enough; it is taken out and added again with its former
        // group and mask.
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
    // Refreshes the broad phase at once, so queries made before the next step find the collider in
    // its new place.
    dynamics.updateSingleAabb(&f);
    ++e.moves;
    e.objectPose = objectPose;
    e.pose = pose;
}

// Only a collider whose own fields or whose transform's pose changed is read again: a level
// that stands still costs a comparison or two per collider.
void PhysicsWorld::Impl::pollColliders() {
    // Only Bullet's objects are written here; the scene's transforms stay as they are.
    Transform::ReadOnlyPass pass;
    for (const auto& owned : colliders) {
        if (!owned) continue;
        ColliderEntry& e = *owned;
        // The layer is copied on each pass because changing it needs no rebuild. Values out of
        // range are clamped: 40 becomes 31.
        e.layer = std::clamp(e.collider->layer, 0, 31);
        std::uint64_t version = e.transform->poseVersion();
        if (version == e.poseVersion && !sourceChanged(e)) continue;
        // The coming rebuild reads shape and pose anyway.
        if (e.owner->dirty) continue;
        if (shapeChanged(e)) {
            markDirty(*e.owner);
            continue;
        }
        // Parts of a body get their pose from prepareBodies, and an invalid shape waits for its
        // fields or scale to change, so both just note the version. A valid shape that was left
        // unbuilt for its non-finite pose goes on to the test below.
        if (!e.follower && !(e.shape.valid && !e.poseValid)) {
            e.poseVersion = version;
            continue;
        }
        Pose pose = objectPose(e.collider->object());
        bool finite = isFinitePose(pose);
        // Either direction needs a rebuild: a pose gone bad has to take the collider out, and one
        // that recovered has to bring it back.
        if (finite != e.poseValid) {
            markDirty(*e.owner);
            continue;
        }
        if (e.follower && !(pose == e.objectPose)) moveFollower(e, pose);
        e.poseVersion = version;
    }
}

void PhysicsWorld::Impl::prepareBodies(float dt) {
    for (ObjectEntry* each : bodies) {
        ObjectEntry& o = *each;
        if (!o.body || !o.rigidBody) continue;
        RigidBody& rb = *o.rigidBody;
        btRigidBody& body = *o.body;
        Pose pose = objectPose(*o.object);
        // The transform no longer equals what was last exchanged with Bullet, so something other
        // than the simulation moved it. A non-finite pose does not count, and the body stays where
        // it is.
        bool teleported = !(pose == o.written) && isFinitePose(pose);
        if (o.kinematic) {
            body.setWorldTransform(toBullet(pose));
            o.written = pose;
            o.stepStartVelocity = vec(body.getLinearVelocity());
            continue;
        }
        // A usable new mass is applied in place, without a rebuild. An unusable one is passed
        // over, and the body keeps its former mass.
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
        // Velocities are set before the impulse is applied, so that the impulse adds to them; the
        // other way round it would be lost. Velocity 0 with an impulse of 10 on 2 kg leaves 5 m/s.
        // A non-finite velocity becomes zero.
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
        // Cleared even when they were not finite, so what was collected acts in one step and bad
        // values do not linger.
        rb.m_force = {};
        rb.m_impulse = {};
        if (std::exchange(rb.m_wakeRequested, false)) body.activate(true);
        // Taken after the impulse, which changes the velocity at once, but before the step
        // integrates forces and gravity or resolves contacts.
        o.stepStartVelocity = vec(body.getLinearVelocity());
    }
}

void PhysicsWorld::Impl::writeBackBodies() {
    for (ObjectEntry* each : bodies) {
        ObjectEntry& o = *each;
        if (!o.body || !o.rigidBody) continue;
        RigidBody& rb = *o.rigidBody;
        btRigidBody& body = *o.body;
        // Transforms of sleeping bodies are not written, so their pose versions stay the same.
        // Kinematic bodies are left out because their transform drives them.
        if (!o.kinematic && body.isActive()) {
            Pose pose = fromBullet(body.getWorldTransform());
            if (!isFinitePose(pose) || !isFinite(vec(body.getLinearVelocity()))) {
                if (!o.reportedBadPose) {
                    o.reportedBadPose = true;
                    Log::write(o.object->path() + ": its body left the finite world; put back where it was, at rest");
                }
                // o.written is the last pose exchanged with the transform, which makes it the
                // place to return to. Both velocities are zeroed so the bad values do not spread
                // into the next step.
                body.setWorldTransform(toBullet(o.written));
                body.setInterpolationWorldTransform(toBullet(o.written));
                body.setLinearVelocity({0, 0, 0});
                body.setAngularVelocity({0, 0, 0});
                pose = o.written;
            }
            Transform& t = o.object->transform();
            t.setPosition(pose.position);
            t.setRotation(pose.rotation);
            // Read back from the transform instead of copying `pose`: the round trip can round,
            // and prepareBodies compares exactly, so a difference in the last bit would look like
            // a teleport.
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

// --- attaching -------------------------------------------------------------------------------------

void PhysicsWorld::attach(Collider& c) {
    Impl& impl = *m_impl;
    if (c.m_physics == this) return;
    // Given out once and then kept, so a collider that is disabled and enabled again returns to
    // its old place in the order.
    if (!c.m_sequence) c.m_sequence = g_nextSequence++;
    c.m_physics = this;
    ObjectEntry& o = impl.objectFor(c.object());
    auto entry = std::make_unique<ColliderEntry>();
    entry->collider = &c;
    entry->transform = &c.transform();
    entry->sequence = c.m_sequence;
    entry->owner = &o;
    entry->index = impl.colliders.size();
    // A collider that comes back can have a smaller sequence than the last entry. If the last slot
    // is empty, detach has already marked the list untidy.
    if (!impl.colliders.empty() && impl.colliders.back() && impl.colliders.back()->sequence > c.m_sequence)
        impl.collidersUntidy = true;
    c.m_entry = entry.get();
    o.colliders.push_back(entry.get());
    impl.colliders.push_back(std::move(entry));
    // A new collider can change the compound, so the object's present Bullet objects go at once;
    // flushStructure builds the new set.
    impl.teardown(o);
    impl.markDirty(o);
}

// Takes the collider out of Bullet at once, as a ray cast right after disabling expects. Its
// siblings are torn down with it and return at the next flush, which is why the object is marked
// dirty.
void PhysicsWorld::detach(Collider& c) {
    Impl& impl = *m_impl;
    c.m_physics = nullptr;
    ColliderEntry* e = impl.entryOf(c);
    c.m_entry = nullptr;
    if (!e) return;
    ObjectEntry& o = *e->owner;
    impl.teardown(o);
    impl.dropPairsOf(*e);
    std::erase(o.colliders, e);
    // e->index is read after the teardown, which may have tidied and renumbered the list.
    // Resetting the slot destroys the entry, so e must not be used below.
    impl.colliders[e->index].reset();
    impl.collidersUntidy = true;
    impl.markDirty(o);
    impl.eraseIfEmpty(o);
}


void PhysicsWorld::attach(RigidBody& body) {
    Impl& impl = *m_impl;
    if (body.m_physics == this) return;
    ObjectEntry& o = impl.objectFor(body.object());
    // The first RigidBody keeps the object. The second one's m_physics stays unset, and detaching
    // it later changes nothing, because detach checks which body the entry holds.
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
    impl.addBody(o);
    impl.markDirty(o);
}

void PhysicsWorld::detach(RigidBody& body) {
    Impl& impl = *m_impl;
    body.m_physics = nullptr;
    ObjectEntry* entry = impl.objectOf(body.object());
    if (!entry || entry->rigidBody != &body) return;
    ObjectEntry& o = *entry;
    impl.teardown(o);
    // The teardown has just saved the motion; it is dropped so that a RigidBody attached later
    // starts from its own velocities.
    o.hasSavedMotion = false;
    o.rigidBody = nullptr;
    // Must happen before eraseIfEmpty, which may free the entry. If colliders remain, the next
    // flush rebuilds them as followers.
    std::erase(impl.bodies, &o);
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

// Flushes first, because an object waiting for its rebuild has no Bullet body. The pointer is good
// until the object is next torn down, so callers should ask again instead of keeping it.
btRigidBody* PhysicsWorld::bulletBody(const RigidBody& body) {
    m_impl->flushStructure();
    ObjectEntry* o = m_impl->objectOf(body.object());
    return o && o->rigidBody == &body ? o->body.get() : nullptr;
}

// Does not flush, so it returns null for a collider whose object still awaits its rebuild.
// Colliders that are parts of one body get the same pointer.
btRigidBody* PhysicsWorld::bulletObject(const Collider& collider) {
    ColliderEntry* e = m_impl->entryOf(collider);
    if (!e) return nullptr;
    if (e->follower) return e->follower.get();
    return e->part >= 0 ? e->owner->body.get() : nullptr;
}

}  // namespace zandor
