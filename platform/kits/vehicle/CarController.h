#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace zandor {

class AudioSource;
class WheeledVehicle;

// A driver's car on the WheeledVehicle of its own object: it turns pedals and a steering input
// into engine, brake and steering forces, draws its wheel models where the wheels really are
// (spun and steered), and sounds its engine while it is driven.
//
// Pedals: the throttle drives forwards up to `topSpeed`; the brake slows a car rolling forwards
// and, once it is (nearly) stopped, reverses it up to `topReverseSpeed`; pressed against the
// direction of travel, the throttle brakes a car that rolls backwards. A car without input holds
// its handbrake, so one left on a slope stays there.
class CarController final : public Component {
public:
    float motorForce = 6000;       // N at full throttle
    float reverseForce = 3500;     // N at full brake once stopped
    float brakeForce = 9000;       // N at full brake
    float handbrakeForce = 12000;  // N
    float coastingBrake = 700;     // N with no pedal pressed: the rolling loss of tyres and gears
    float topSpeed = 20;           // m/s forwards
    float topReverseSpeed = 6;     // m/s backwards
    float maxSteerAngle = 32;      // degrees of the steered wheels at full lock
    float steerRate = 150;         // degrees per second the steered wheels turn at most
    // Below this speed (m/s) the brake pedal reverses instead of braking.
    float standstillSpeed = 0.6f;
    // Drawn at the vehicle's wheels, by index; a wheel model's local x is its axle.
    std::vector<Ref<Transform>> wheelModels;
    // Engine loops from the lowest pitch to the highest ("sounds/engine_low", ...), crossfaded by
    // speed and throttle; made into child sources on creation.
    std::vector<std::string> engineSounds;
    float engineVolume = 0.6f;   // [0, 1]
    // The name its first child, the exit point, takes on creation: players are put back on foot
    // by looking the exit point up by name, so each car of a scene gives it a name of its own.
    std::string exitPointName;

    // The driver's input, held until set again: throttle and brake in [0, 1], steer in [-1, 1]
    // (> 0 to the right). Values out of range are clamped, non-finite ones read 0.
    void setInput(float throttle, float brake, float steer, bool handbrake);
    // No driver: input cleared, handbrake on.
    void releaseInput();
    float throttleInput() const { return m_throttle; }
    float brakeInput() const { return m_brake; }
    float steerInput() const { return m_steer; }
    bool handbrakeInput() const { return m_handbrake; }

    // The engine sounds while it runs; the driving controls start it and stop it.
    bool engineRunning = false;

    float speed() const;               // m/s along the car's forward axis; < 0 backwards
    float steeringAngle() const { return m_steerAngle; }   // degrees, > 0 to the right
    WheeledVehicle* vehicle() const;
    // 0 at idle to 1 at full revs: what the engine sound follows.
    float revs() const { return m_revs; }

    static void describe(TypeBuilder<CarController>& type);

protected:
    void onCreate() override;
    void onFixedStep() override;
    void onLateFrame() override;
    void onDeactivate() override;

private:
    void drive(WheeledVehicle& vehicle, float seconds);
    void placeWheelModels(const WheeledVehicle& vehicle);
    void soundEngine();

    float m_throttle = 0, m_brake = 0, m_steer = 0;
    bool m_handbrake = true;
    float m_steerAngle = 0;
    float m_revs = 0;
    bool m_reportedNoVehicle = false;
    std::vector<Ref<AudioSource>> m_engineSources;
    bool m_engineSounding = false;
};

}  // namespace zandor
