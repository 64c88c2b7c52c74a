/*
 * Connects the on-screen controls to the player's active car and carries the rider with it. Each
 * fixed step asks the manager for the car, lets takeOver handle a change, then passes on the input
 * and moves the rider; the late frame moves the rider again. Boarding notes what it switches off
 * and alighting switches just that back on, so the two have to run in pairs, with m_carried
 * telling which is due.
 */
#include "platform/kits/vehicle/DrivingControls.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/kits/vehicle/CarController.h"
#include "platform/kits/vehicle/DriveButton.h"
#include "platform/kits/vehicle/VehicleManager.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"

namespace zandor {

namespace {

bool held(const Ref<DriveButton>& button) {
    const DriveButton* b = button.get();
    return b && b->isHeld();
}

void collectRenderers(SceneObject& object, std::vector<Ref<Component>>& out) {
    // Renderers that are already disabled are left out, so alighting does not turn on something
    // that was off before.
    for (Component* c : object.components())
        if ((dynamic_cast<MeshRenderer*>(c) || dynamic_cast<Model*>(c)) && c->enabled()) out.emplace_back(c);
    for (const auto& child : object.children()) collectRenderers(*child, out);
}

}  // namespace

CarController* DrivingControls::activeVehicle() {
    // The manager is searched for only while the handle is empty, then reused.
    if (!m_manager) m_manager = world().findIncludingInactive<VehicleManager>();
    VehicleManager* manager = m_manager.get();
    return manager ? manager->activeVehicle() : nullptr;
}

void DrivingControls::onActivate() {
    if (!world().findIncludingInactive<VehicleManager>())
        Log::write(object().path() + ": no VehicleManager in the scene; the driving controls drive nothing");
    takeOver(activeVehicle());
}

void DrivingControls::onDeactivate() { takeOver(nullptr); }

void DrivingControls::onFixedStep() {
    CarController* car = activeVehicle();
    // A car that is not live counts as none, so the rider alights when his car is switched off.
    takeOver(car && car->isLive() ? car : nullptr);
    car = m_driven.get();
    if (!car) return;
    const SteeringPad* pad = steering.get();
    // Pedals are all or nothing, while the steering is proportional. A missing control reads as
    // not pressed.
    car->setInput(held(throttle) ? 1.0f : 0.0f, held(brake) ? 1.0f : 0.0f, pad ? pad->steer() : 0.0f, held(handbrake));
    carryRider(*car);
}

void DrivingControls::onLateFrame() {
    if (CarController* car = m_driven.get()) carryRider(*car);
}

// Hands the controls from the car driven now (if any) to `car` (if any).
void DrivingControls::takeOver(CarController* car) {
    // The second test matters when the driven car is destroyed: both pointers are then null, but
    // m_carried is still true, so the call goes on and the rider alights.
    if (car == m_driven.get() && (car != nullptr) == m_carried) return;
    if (CarController* old = m_driven.get()) {
        // The old car is let go before the new one is taken, so it stands with its handbrake on
        // and its engine off.
        old->releaseInput();
        old->engineRunning = false;
    }
    m_driven = car;
    if (car) {
        car->releaseInput();
        car->engineRunning = true;
        // A change from one car to another must not board again: that would clear the lists, and
        // what was switched off the first time would never come back.
        if (!m_carried) board();
        carryRider(*car);
    } else if (m_carried) {
        alight();
    }
}

void DrivingControls::board() {
    m_carried = true;
    m_putAway.clear();
    for (const Ref<SceneObject>& shown : hiddenWhileDriving)
        if (SceneObject* o = shown.get(); o && o->active()) {
            // Only objects that were active are noted, so those hidden for another reason stay
            // hidden after the ride.
            o->setActive(false);
            m_putAway.push_back(shown);
        }
    m_switchedOff.clear();
    SceneObject* who = rider.get();
    // Without a rider the on-foot controls are still put away.
    if (!who) return;
    if (auto* mover = who->getComponent<CharacterMover>(); mover && mover->enabled()) m_switchedOff.emplace_back(mover);
    for (Component* c : who->components())
        if (auto* collider = dynamic_cast<Collider*>(c); collider && !collider->isTrigger && collider->enabled())
            m_switchedOff.emplace_back(collider);
    collectRenderers(*who, m_switchedOff);
    // Everything is collected first and disabled afterwards, in one pass over the list that alight
    // reads.
    for (const Ref<Component>& c : m_switchedOff) c->setEnabled(false);
}

void DrivingControls::alight() {
    m_carried = false;
    for (const Ref<Component>& c : m_switchedOff)
        if (Component* live = c.get()) live->setEnabled(true);
    m_switchedOff.clear();
    for (const Ref<SceneObject>& hidden : m_putAway)
        if (SceneObject* o = hidden.get()) o->setActive(true);
    m_putAway.clear();
}

void DrivingControls::carryRider(const CarController& car) {
    SceneObject* who = rider.get();
    if (!who) return;
    const Transform& body = car.transform();
    Vec3 forward = body.forward();
    // The seat is turned with the car's full rotation, so the rider stays in place when the car
    // tilts, though he himself is kept upright below.
    who->transform().setPosition(body.position() + body.rotation() * seat);
    // When the car points almost straight up or down there is no level direction to normalize, so
    // the rider keeps his last rotation.
    if (forward.x * forward.x + forward.z * forward.z > 1e-4f)
        who->transform().setRotation(Quat::lookAlong(normalized(Vec3{forward.x, 0, forward.z})));
}

void DrivingControls::describe(TypeBuilder<DrivingControls>& type) {
    type.named("DrivingControls")
        .field("steering", &DrivingControls::steering)
        .field("throttle", &DrivingControls::throttle)
        .field("brake", &DrivingControls::brake)
        .field("handbrake", &DrivingControls::handbrake)
        .field("rider", &DrivingControls::rider)
        .field("seat", &DrivingControls::seat)
        .field("hiddenWhileDriving", &DrivingControls::hiddenWhileDriving)
        .property<bool>("isCarryingRider", [](const DrivingControls& d) { return d.isCarryingRider(); })
        .property<bool>("drivesAVehicle", [](const DrivingControls& d) { return d.drivenVehicle() != nullptr; });
}

}  // namespace zandor
