#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/kits/vehicle/CarController.h"
#include "platform/core/Math.h"

namespace zandor {

class Component;
class DriveButton;
class SceneObject;
class SteeringPad;
class VehicleManager;

// The on-screen driving controls, on their canvas: while the canvas is active they drive the
// scene's active player vehicle (VehicleManager) with the steering pad and the pedals, and carry
// the rider along. With no active vehicle they do nothing at all.
//
// The rider (the first-person player's root) rides in the seat: its object is kept at `seat` in
// the car's frame, facing the car's way, with its character mover and its own solid colliders
// off and every renderer below it hidden, so only what hangs below it (its trigger volumes)
// travels with the car. `hiddenWhileDriving` (on-foot controls that their own code shows, such
// as a grenade button) are put away while he rides. All of it is given back when the controls
// close or the car goes away; the car is then left with its handbrake on.
class DrivingControls final : public Component {
public:
    Ref<SteeringPad> steering;
    Ref<DriveButton> throttle;
    Ref<DriveButton> brake;       // brakes, and reverses once stopped
    Ref<DriveButton> handbrake;
    Ref<SceneObject> rider;
    Vec3 seat{0, 1.2f, 0};        // the rider's place in the car's frame (m)
    std::vector<Ref<SceneObject>> hiddenWhileDriving;

    CarController* drivenVehicle() const { return m_driven.get(); }
    bool isCarryingRider() const { return m_carried; }

    static void describe(TypeBuilder<DrivingControls>& type);

protected:
    void onActivate() override;
    void onFixedStep() override;
    void onLateFrame() override;
    void onDeactivate() override;

private:
    CarController* activeVehicle();
    void takeOver(CarController* car);
    void board();
    void alight();
    void carryRider(const CarController& car);

    Ref<VehicleManager> m_manager;
    Ref<CarController> m_driven;
    bool m_carried = false;
    std::vector<Ref<Component>> m_switchedOff;   // what boarding disabled, to be enabled again
    std::vector<Ref<SceneObject>> m_putAway;      // what boarding hid, to be shown again
};

}  // namespace zandor
