/*
 * Drives a car-like object through Bullet's raycast vehicle, whose wheels are rays cast down from
 * the chassis rather than bodies of their own. beforeStep must run ahead of each physics step: it
 * builds or rebuilds the native vehicle, decides whether the car is parked and passes on engine,
 * brake and steering. afterStep follows the step, holds a parked chassis in place and stores the
 * wheel contacts and poses that the getters return. The stored contacts also feed the next parking
 * decision, so the two calls work as a pair.
 */
#include "platform/physics/WheeledVehicle.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace zandor {
namespace {

btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// A parked vehicle that something pushes faster than this (m/s) is let go.
constexpr float kReleaseSpeed = 1.0f;
// Brake impulse per wheel while parked (N*s per step): far more than a car's weight can ask for.
constexpr float kParkingImpulse = 1.0e4f;

// Wheels look for ground through our own exact ray cast, ignoring trigger volumes (Bullet's default
// caster treats a trigger under a wheel as no ground) and the vehicle's own colliders.
struct GroundCaster final : btVehicleRaycaster {
    PhysicsWorld* physics = nullptr;
    SceneObject* vehicle = nullptr;

    // Returning null tells Bullet that the wheel hangs in the air; the result is then left
    // untouched.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        Vec3 origin = vec(from);
        Vec3 delta = vec(to) - origin;
        float reach = length(delta);
        // Written this way round, the test also turns away a NaN length.
        if (!(reach > 0)) return nullptr;
        QueryFilter notOwn;
        notOwn.ignoreBelow = vehicle;
        std::optional<RayHit> hit = physics->raycast(origin, delta, reach, notOwn);
        // A hit counts as ground only if its collider has a Bullet body to return.
        btRigidBody* ground = hit && hit->collider ? bulletObject(*hit->collider) : nullptr;
        if (!ground) return nullptr;
        result.m_hitPointInWorld = bt(hit->point);
        result.m_hitNormalInWorld = bt(hit->normal);
        // The fraction of the ray covered before the hit: 0.3 m of a 0.6 m ray gives 0.5.
        result.m_distFraction = hit->distance / reach;
        return ground;
    }

    std::function<btRigidBody*(const Collider&)> bulletObject;   // PhysicsWorld's, lent by the vehicle
};

}  // namespace

// The vehicle keeps a raw pointer to the caster. Members are destroyed in reverse order, so
// declaring the caster first lets it outlive the vehicle.
struct WheeledVehicle::Native {
    GroundCaster caster;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btRaycastVehicle> vehicle;
    btRigidBody* chassis = nullptr;
    // A copy of the wheel settings the vehicle was built from, compared each step to notice edits.
    std::vector<Wheel> built;
};

void Wheel::describe(TypeBuilder<Wheel>& type) {
    type.named("Wheel")
        .field("position", &Wheel::position)
        .field("radius", &Wheel::radius)
        .field("suspensionRestLength", &Wheel::suspensionRestLength)
        .field("suspensionStiffness", &Wheel::suspensionStiffness)
        .field("dampingCompression", &Wheel::dampingCompression)
        .field("dampingRelaxation", &Wheel::dampingRelaxation)
        .field("frictionSlip", &Wheel::frictionSlip)
        .field("rollInfluence", &Wheel::rollInfluence)
        .field("maxSuspensionForce", &Wheel::maxSuspensionForce)
        .field("steered", &Wheel::steered)
        .field("driven", &Wheel::driven);
}

WheeledVehicle::WheeledVehicle() = default;
// Defined here, where Native is a complete type and m_native can delete it.
WheeledVehicle::~WheeledVehicle() = default;

void WheeledVehicle::onActivate() {
    if (auto* physics = world().service<PhysicsWorld>()) physics->attach(*this);
}

void WheeledVehicle::onDeactivate() {
    if (m_physics) m_physics->detach(*this);
}

// Drops the vehicle together with its raw chassis pointer; the next beforeStep can build a new
// one.
void WheeledVehicle::releaseNative() {
    m_native.reset();
    m_parked = false;
}

float WheeledVehicle::speed() const {
    const RigidBody* body = object().getComponent<RigidBody>();
    if (!body) return 0;
    // Only motion along the forward axis counts: reversing gives a negative speed and a pure
    // sideways slide gives 0.
    return dot(body->velocity(), transform().forward());
}

bool WheeledVehicle::isWheelGrounded(int wheel) const {
    return wheel >= 0 && static_cast<std::size_t>(wheel) < m_grounded.size() && m_grounded[wheel];
}

// An index without stored data, such as any index before the first afterStep, falls back to the
// object's own position.
Vec3 WheeledVehicle::wheelPosition(int wheel) const {
    if (wheel < 0 || static_cast<std::size_t>(wheel) >= m_wheelPositions.size()) return transform().position();
    return m_wheelPositions[wheel];
}

Quat WheeledVehicle::wheelRotation(int wheel) const {
    if (wheel < 0 || static_cast<std::size_t>(wheel) >= m_wheelRotations.size()) return transform().rotation();
    return m_wheelRotations[wheel];
}

void WheeledVehicle::beforeStep(PhysicsWorld& physics, float seconds) {
    RigidBody* body = object().getComponent<RigidBody>();
    // A kinematic body is refused because forces do not move it.
    btRigidBody* chassis = body && body->isLive() && !body->isKinematic ? physics.bulletBody(*body) : nullptr;
    if (!chassis || wheels.empty()) {
        // Logged once per failure rather than every step; the flag is cleared as soon as the setup
        // works, so a later failure is logged again.
        if (!m_reportedNoBody) {
            m_reportedNoBody = true;
            Log::write(object().path() + ": a wheeled vehicle needs wheels and a dynamic RigidBody on its object");
        }
        m_native.reset();
        return;
    }
    m_reportedNoBody = false;

    // Bullet copies the wheel settings when a wheel is added, so a changed wheel list means
    // building anew, as does a different chassis body.
    if (!m_native || m_native->chassis != chassis || m_native->built != wheels) {
        m_native = std::make_unique<Native>();
        m_native->caster.physics = &physics;
        m_native->caster.vehicle = &object();
        m_native->caster.bulletObject = [world = &physics](const Collider& c) { return world->bulletObject(c); };
        m_native->chassis = chassis;
        m_native->built = wheels;
        m_native->vehicle = std::make_unique<btRaycastVehicle>(m_native->tuning, chassis, &m_native->caster);
        btRaycastVehicle& v = *m_native->vehicle;
        // Right is x, up is y and forward is z, given as axis indices. The wheel directions below
        // and the basis columns used for parking follow the same choice.
        v.setCoordinateSystem(0, 1, 2);
        for (const Wheel& w : wheels) {
            float rest = std::max(0.01f, w.suspensionRestLength);
            btWheelInfo& info = v.addWheel(bt(w.position), btVector3(0, -1, 0), btVector3(-1, 0, 0), rest,
                                           std::max(0.01f, w.radius), m_native->tuning, w.steered);
            info.m_suspensionStiffness = w.suspensionStiffness;
            info.m_wheelsDampingCompression = w.dampingCompression;
            info.m_wheelsDampingRelaxation = w.dampingRelaxation;
            info.m_frictionSlip = w.frictionSlip;
            info.m_rollInfluence = w.rollInfluence;
            info.m_maxSuspensionForce = w.maxSuspensionForce;
            // Bullet wants centimetres here: a rest length of 0.3 m gives 30, so the spring may
            // compress by its full length.
            info.m_maxSuspensionTravelCm = rest * 100;
        }
        // A rebuilt vehicle that still qualifies for parking takes a fresh anchor below.
        m_parked = false;
    }
    btRaycastVehicle& v = *m_native->vehicle;

    int driven = static_cast<int>(std::count_if(wheels.begin(), wheels.end(), [](const Wheel& w) { return w.driven; }));
    float engine = std::isfinite(engineForce) ? engineForce : 0;
    float brake = std::isfinite(brakeForce) ? std::max(0.0f, brakeForce) : 0;
    float steer = std::isfinite(steering) ? steering : 0;
    bool throttle = std::fabs(engine) > 1e-3f;
    // Contacts come from the previous afterStep, as this step's rays have not been cast yet.
    int grounded = static_cast<int>(std::count(m_grounded.begin(), m_grounded.end(), true));
    bool slow = std::fabs(speed()) < holdSpeed;
    // At least half of the wheels must touch the ground: two of four, or two of three.
    bool park = !throttle && slow && grounded * 2 >= wheelCount();
    // The anchor is taken only on the change to parked. Taking it every step would let the car
    // creep downhill with it.
    if (park && !m_parked) {
        m_parkedPosition = vec(chassis->getWorldTransform().getOrigin());
        m_parkedForward = vec(chassis->getWorldTransform().getBasis().getColumn(2));
    }
    m_parked = park;
    // Bullet does not simulate a sleeping body, so throttle has to wake it. Braking wakes it only
    // when it is not parked, or a held brake would keep a resting car awake.
    if (throttle || (!park && brake > 0)) chassis->activate(true);

    for (int i = 0; i < wheelCount(); ++i) {
        const Wheel& w = wheels[i];
        bool pushes = driven == 0 || w.driven;
        // The total force is shared by the driven wheels: 4000 with two driven wheels gives 2000
        // each. If none is marked as driven, all of them push, so four wheels get 1000 each.
        v.applyEngineForce(pushes ? engine / static_cast<float>(driven == 0 ? wheelCount() : driven) : 0, i);
        // Bullet's brake is an impulse cap per wheel and step.
        float impulse = m_parked ? kParkingImpulse : brake * seconds / static_cast<float>(wheelCount());
        v.setBrake(impulse, i);
        v.setSteeringValue(w.steered ? steer : 0, i);
    }
    // A sleeping chassis is left alone: it would not move, and waking it would end its rest.
    if (chassis->isActive()) v.updateVehicle(seconds);
}

void WheeledVehicle::afterStep() {
    if (!m_native) return;
    btRaycastVehicle& v = *m_native->vehicle;
    btRigidBody& chassis = *m_native->chassis;
    if (m_parked && chassis.isActive()) {
        btVector3 velocity = chassis.getLinearVelocity();
        btVector3 up = chassis.getWorldTransform().getBasis().getColumn(1);
        // Removing the part along the chassis's up axis leaves the sliding motion, so bouncing on
        // the springs does not count as a push.
        btVector3 across = velocity - up * velocity.dot(up);
        if (across.length() > kReleaseSpeed) {
            // The next beforeStep decides again, and parks at a new anchor once the conditions
            // hold.
            m_parked = false;   // hit by something: let it roll
        } else {
            // Held in place on its springs: only the motion along its up axis (the suspension's
            // travel) and pitch and roll are left to the simulation.
            btTransform t = chassis.getWorldTransform();
            btVector3 origin = t.getOrigin();
            btVector3 anchor = bt(m_parkedPosition);
            btVector3 offset = origin - anchor;
            // With up = (0, 1, 0), an offset of (0.02, 0.03, 0) keeps its 0.03 and loses the 0.02
            // of drift.
            t.setOrigin(anchor + up * offset.dot(up));
            btVector3 forward = t.getBasis().getColumn(2);
            btVector3 wanted = bt(m_parkedForward);
            btVector3 flatNow = forward - up * forward.dot(up);
            btVector3 flatWanted = wanted - up * wanted.dot(up);
            // If the chassis has tipped so far that its up axis lines up with the parked heading,
            // no flat heading remains and the yaw is left alone.
            if (flatNow.length2() > 1e-8f && flatWanted.length2() > 1e-8f) {
                // The cross product gives the sine and the dot product the cosine, so atan2
                // returns the signed turn about up from the current heading to the parked one.
                // With up = +y, going from +z to +x gives plus a quarter turn.
                btScalar yaw = btAtan2(flatNow.normalized().cross(flatWanted.normalized()).dot(up),
                                       flatNow.normalized().dot(flatWanted.normalized()));
                // Multiplied from the left because up is given in world axes.
                t.setBasis(btMatrix3x3(btQuaternion(up, yaw)) * t.getBasis());
            }
            chassis.setWorldTransform(t);
            // Bullet derives interpolated poses from this second transform, so it has to move
            // along with the first.
            chassis.setInterpolationWorldTransform(t);
            chassis.setLinearVelocity(up * velocity.dot(up));
            btVector3 spin = chassis.getAngularVelocity();
            // Only the spin about up is removed, leaving pitch and roll free.
            chassis.setAngularVelocity(spin - up * spin.dot(up));
        }
    }
    m_grounded.assign(wheels.size(), false);
    m_wheelPositions.assign(wheels.size(), {});
    m_wheelRotations.assign(wheels.size(), {});
    for (int i = 0; i < v.getNumWheels(); ++i) {
        btWheelInfo& info = v.getWheelInfo(i);
        // Read before updateWheelTransform, which clears the contact flag it does not recompute.
        bool contact = info.m_raycastInfo.m_isInContact;
        // Passing false uses the chassis's simulated pose, so this has to follow the parking
        // correction for the wheels to match the held body.
        v.updateWheelTransform(i, false);
        info.m_raycastInfo.m_isInContact = contact;
        m_grounded[i] = contact;
        m_wheelPositions[i] = vec(info.m_worldTransform.getOrigin());
        btQuaternion q = info.m_worldTransform.getRotation();
        m_wheelRotations[i] = {q.x(), q.y(), q.z(), q.w()};
    }
}

void WheeledVehicle::describe(TypeBuilder<WheeledVehicle>& type) {
    type.named("WheeledVehicle")
        .field("wheels", &WheeledVehicle::wheels)
        .field("engineForce", &WheeledVehicle::engineForce)
        .field("brakeForce", &WheeledVehicle::brakeForce)
        .field("steering", &WheeledVehicle::steering)
        .field("holdSpeed", &WheeledVehicle::holdSpeed)
        .property<float>("speed", [](const WheeledVehicle& v) { return v.speed(); })
        .property<bool>("isParked", [](const WheeledVehicle& v) { return v.isParked(); });
}

}  // namespace zandor
