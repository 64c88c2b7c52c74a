#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/PhysicsWorldImpl.h"

namespace zandor {

void RayHit::describe(TypeBuilder<RayHit>& type) {
    type.named("RayHit")
        .field("collider", &RayHit::collider)
        .field("point", &RayHit::point)
        .field("normal", &RayHit::normal)
        .field("distance", &RayHit::distance);
}

PhysicsWorld::PhysicsWorld(World& world) : m_world(world), m_impl(std::make_unique<Impl>()) {
    // Set before anything is attached, so that no pair is made unfiltered.
    m_impl->dynamics.getPairCache()->setOverlapFilterCallback(&m_impl->pairFilter);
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
    // Walks a copy, so that detach can change the list during the loop.
    for (WheeledVehicle* v : std::vector<WheeledVehicle*>(m_impl->vehicles)) detach(*v);
    for (ObjectEntry* o : m_impl->bodies) o->rigidBody->m_physics = nullptr;
    for (auto& c : m_impl->colliders)
        if (c) {
            c->collider->m_physics = nullptr;
            c->collider->m_entry = nullptr;
        }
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

// --- steps -----------------------------------------------------------------------------------------

void PhysicsWorld::fixedStep(World&, float seconds) {
    Impl& impl = *m_impl;
    if (!(seconds > 0)) return;
    impl.lastStep = seconds;
    impl.tidyColliders();
    impl.flushStructure();
    impl.pollColliders();
    impl.flushStructure();
    for (ObjectEntry* o : impl.bodies)
        if (o->body && o->rigidBody && (o->rigidBody->isKinematic != o->kinematic || o->rigidBody->freezeRotation != o->builtFreeze))
            impl.markDirty(*o);
    impl.flushStructure();
    impl.prepareBodies(seconds);
    // Copies, as a vehicle may leave while it steps.
    impl.vehiclesStepping.assign(impl.vehicles.begin(), impl.vehicles.end());
    for (WheeledVehicle* v : impl.vehiclesStepping) v->beforeStep(*this, seconds);
    impl.dynamics.stepSimulation(seconds, 0, seconds);
    impl.vehiclesStepping.assign(impl.vehicles.begin(), impl.vehicles.end());
    for (WheeledVehicle* v : impl.vehiclesStepping) v->afterStep();
    // Queries between steps need the bounds of what moved in the step: the dynamic bodies. Fixed
    // and kinematic objects were at their poses before it, and the step's own pass over the
    // bounds took them (walked in Bullet's order, so the broad phase's tree grows as it did).
    const btCollisionObjectArray& all = impl.dynamics.getCollisionObjectArray();
    for (int i = 0; i < all.size(); ++i)
        if (all[i]->isActive() && !all[i]->isStaticOrKinematicObject()) impl.dynamics.updateSingleAabb(all[i]);
    impl.writeBackBodies();
    impl.refreshTriggerPoses();
    impl.detectTriggers();
    impl.detectContacts();
    impl.deliver();
}

void PhysicsWorld::frame(World&) { m_impl->deliver(); }

}  // namespace zandor
