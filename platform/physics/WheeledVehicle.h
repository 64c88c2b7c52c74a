#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zandor {

class PhysicsWorld;

// One wheel of a WheeledVehicle. Suspension and tyre values are Bullet's ray-cast vehicle's.
struct Wheel {
    Vec3 position;                     // top of the suspension, chassis local space (m)
    float radius = 0.35f;              // m
    float suspensionRestLength = 0.3f; // m
    // Spring rate per kilogram of chassis (N/m/kg): four wheels at 30 settle a car by g/120.
    float suspensionStiffness = 30;
    float dampingCompression = 4.4f;
    float dampingRelaxation = 2.3f;
    float frictionSlip = 10.5f;        // tyre grip; higher holds the road longer
    float rollInfluence = 0.1f;        // [0, 1]: how much cornering forces roll the chassis
    float maxSuspensionForce = 20000;  // N
    bool steered = false;
    bool driven = false;

    friend bool operator==(const Wheel&, const Wheel&) = default;
    static void describe(TypeBuilder<Wheel>& type);
};

// The chassis of a wheeled vehicle: the RigidBody of its own object (it needs one, with a solid
// collider) carried by ray-cast wheels. Chassis axes: x right, y up, z forward. The vehicle kit
// drives it through the three controls below; this class only makes the ride sound:
//   - below `holdSpeed` with no engine force, braking or not, it is parked: braked hard and held
//     in place on its springs, so it neither shakes nor creeps down a slope (Bullet's vehicle rolls
//     down a 5 degree slope at 2.5 cm/s with any brake), and in time it goes to sleep;
//   - it lets go the moment the engine pushes, and starts off with just the engine's push.
class WheeledVehicle final : public Component {
public:
    std::vector<Wheel> wheels;
    float engineForce = 0;   // N, shared by the driven wheels (all wheels when none is); < 0 reverses
    float brakeForce = 0;    // N, shared by all wheels; >= 0
    float steering = 0;      // radians, applied to the steered wheels; > 0 turns right (towards +x)
    float holdSpeed = 0.3f;  // m/s: below it, without engine force, the vehicle is parked

    float speed() const;     // m/s along the chassis's forward axis
    bool isParked() const { return m_parked; }
    int wheelCount() const { return static_cast<int>(wheels.size()); }
    bool isWheelGrounded(int wheel) const;
    Vec3 wheelPosition(int wheel) const;   // centre of the wheel, world space
    Quat wheelRotation(int wheel) const;

    WheeledVehicle();
    ~WheeledVehicle() override;

    static void describe(TypeBuilder<WheeledVehicle>& type);

protected:
    void onActivate() override;
    void onDeactivate() override;

private:
    friend class PhysicsWorld;
    void beforeStep(PhysicsWorld& physics, float seconds);
    void afterStep();
    void releaseNative();

    struct Native;
    std::unique_ptr<Native> m_native;
    PhysicsWorld* m_physics = nullptr;
    bool m_parked = false;
    bool m_reportedNoBody = false;
    Vec3 m_parkedPosition;
    Vec3 m_parkedForward;
    std::vector<bool> m_grounded;
    std::vector<Vec3> m_wheelPositions;
    std::vector<Quat> m_wheelRotations;
};

}  // namespace zandor
