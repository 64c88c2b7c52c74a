/*
 * Turns held pedal and steering input into forces on the WheeledVehicle of the same object, and
 * shows and sounds the result. Input stays in the members until it is set again; each fixed step
 * reads it, writes engine force, brake force and steering to the vehicle, and moves the steering
 * angle and the revs on. The late frame then places the wheel models from the vehicle's wheels and
 * mixes the engine loops from those revs. The loops' sources are made on creation, and without a
 * vehicle the fixed step leaves the revs and the steering angle as they were.
 */
#include "platform/kits/vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/WheeledVehicle.h"

namespace zandor {

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;
// Over the last tenth of the top speed the engine's push fades out, so the car settles at the top
// speed instead of bouncing off it.
constexpr float kTopSpeedFade = 0.1f;
// How fast the engine sound follows the revs (1/s).
constexpr float kRevsRate = 4;

// The finite test comes first because std::clamp lets NaN through. An infinite value also gives 0
// and not the nearer limit.
float clampedOr0(float value, float low, float high) { return std::isfinite(value) ? std::clamp(value, low, high) : 0; }

float fadeNear(float speed, float top) {
    // Written as a negated test so that a NaN top speed also gives 0; a top of 0 would otherwise
    // divide by zero below.
    if (!(top > 0)) return 0;
    // With a top of 20 the fade spans the last 2 m/s: 15 gives 1, 19 gives 0.5, and 20 or more
    // gives 0.
    return std::clamp((top - speed) / (kTopSpeedFade * top), 0.0f, 1.0f);
}

}  // namespace

void CarController::setInput(float throttle, float brake, float steer, bool handbrake) {
    m_throttle = clampedOr0(throttle, 0, 1);
    m_brake = clampedOr0(brake, 0, 1);
    m_steer = clampedOr0(steer, -1, 1);
    m_handbrake = handbrake;
}

void CarController::releaseInput() { setInput(0, 0, 0, true); }

// Looked up on every call and not kept, so callers have to allow for nullptr.
WheeledVehicle* CarController::vehicle() const { return object().getComponent<WheeledVehicle>(); }

float CarController::speed() const {
    const WheeledVehicle* v = vehicle();
    return v ? v->speed() : 0;
}

void CarController::onCreate() {
    // Has to run before the sound holders are created below: on a car with no child of its own,
    // the first holder would otherwise take the exit point's name.
    if (!exitPointName.empty() && !object().children().empty()) object().children().front()->setName(exitPointName);
    ClipLibrary& clips = ClipLibrary::global();
    for (std::size_t i = 0; i < engineSounds.size(); ++i) {
        SceneObject& holder = world().createObject("EngineSound" + std::to_string(i), &object());
        auto& source = holder.addComponent<AudioSource>();
        source.loop = true;
        source.setVolume(0);
        // A missing clip is logged once by the library; the source then stays silent.
        source.setClip(clips.clip(engineSounds[i]));
        // One entry for each name, in the same order, even where the clip is missing: soundEngine
        // takes the index as the loop's place on the rev scale.
        m_engineSources.emplace_back(&source);
    }
}

// With the flag cleared, the first soundEngine call after the car is live again sees a change and
// starts the loops anew if the engine runs.
void CarController::onDeactivate() { m_engineSounding = false; }

void CarController::onFixedStep() {
    WheeledVehicle* v = vehicle();
    if (!v) {
        if (!m_reportedNoVehicle) {
            m_reportedNoVehicle = true;
            Log::write(object().path() + ": a car controller needs a WheeledVehicle on its object");
        }
        return;
    }
    drive(*v, world().time().deltaTime());
}

void CarController::drive(WheeledVehicle& v, float seconds) {
    float forwards = v.speed();
    float engine = 0, brake = 0;
    // Rolling back at 3 m/s with half throttle gives a brake of 4500 N and no engine force at the
    // default settings.
    if (m_throttle > 0 && forwards < -standstillSpeed) {
        brake = m_throttle * brakeForce;   // rolling backwards: the throttle stops it first
    } else if (m_throttle > 0) {
        engine = m_throttle * motorForce * fadeNear(forwards, topSpeed);
    }
    // Above standstill speed the brake pedal beats the throttle. Below it the pedal reverses, but
    // only with the throttle fully released.
    if (m_brake > 0 && forwards > standstillSpeed) {
        brake = std::max(brake, m_brake * brakeForce);
        engine = 0;
    } else if (m_brake > 0 && m_throttle == 0) {
        // The speed is negated so that the fade works on the backward speed: at -5.7 m/s with a
        // top of 6 and full brake, half of 3500 N is left, so the engine gives -1750 N.
        engine = -m_brake * reverseForce * fadeNear(-forwards, topReverseSpeed);
    }
    if (m_throttle == 0 && m_brake == 0) brake = std::max(0.0f, coastingBrake);
    if (m_handbrake) {
        // The larger brake counts, not the sum: full pedal and handbrake together give 12000 N at
        // the defaults, not 21000 N.
        brake = std::max(brake, handbrakeForce);
        engine = 0;
    }
    v.engineForce = engine;
    v.brakeForce = brake;

    // The wheels turn towards the wanted lock at a bounded rate, so a tap on a key is no jerk.
    float wanted = m_steer * maxSteerAngle;
    // A negative rate counts as 0, which keeps the lower bound of the clamp below from exceeding
    // the upper one. At 150 degrees per second a step of 0.02 s turns the wheels 3 degrees at
    // most, so full lock of 32 degrees takes 11 steps.
    float step = std::max(0.0f, steerRate) * seconds;
    m_steerAngle += std::clamp(wanted - m_steerAngle, -step, step);
    v.steering = m_steerAngle * kDegrees;

    float pedal = std::max(m_throttle, m_brake);
    // Idle is 0.15, speed adds up to 0.6 and the pedal up to 0.25: at 10 of 20 m/s with a full
    // pedal the target is 0.15 + 0.3 + 0.25 = 0.7. The absolute speed lets the revs rise in
    // reverse too.
    float target = std::clamp(0.15f + 0.6f * std::fabs(forwards) / std::max(1.0f, topSpeed) + 0.25f * pedal, 0.0f, 1.0f);
    // The share is capped at 1 so that a long step lands on the target and does not overshoot it.
    m_revs += (target - m_revs) * std::min(1.0f, kRevsRate * seconds);
}

void CarController::onLateFrame() {
    if (const WheeledVehicle* v = vehicle()) placeWheelModels(*v);
    soundEngine();
}

void CarController::placeWheelModels(const WheeledVehicle& v) {
    // Surplus wheels or surplus models are left alone; an empty entry is skipped without shifting
    // the later ones.
    int count = std::min(v.wheelCount(), static_cast<int>(wheelModels.size()));
    for (int i = 0; i < count; ++i) {
        Transform* model = wheelModels[static_cast<std::size_t>(i)].get();
        if (!model) continue;
        model->setPosition(v.wheelPosition(i));
        model->setRotation(v.wheelRotation(i));
    }
}

// The loops are pitched apart; the sound slides between the two that bracket the revs.
void CarController::soundEngine() {
    if (m_engineSources.empty()) return;
    bool sounding = engineRunning && isLive();
    // Play and stop are called on a change only, not on each frame. All loops start together, and
    // from then on their volumes alone decide what is heard.
    if (sounding != m_engineSounding) {
        m_engineSounding = sounding;
        for (const Ref<AudioSource>& source : m_engineSources)
            if (AudioSource* s = source.get()) sounding ? s->play() : s->stop();
    }
    if (!sounding) return;
    // Three loops at revs of 0.7 give place 1.4, so the weights are 0, 0.6 and 0.4. The weights
    // add up to 1, and a single loop stays at weight 1.
    float place = m_revs * static_cast<float>(m_engineSources.size() - 1);
    for (std::size_t i = 0; i < m_engineSources.size(); ++i) {
        float weight = std::max(0.0f, 1 - std::fabs(place - static_cast<float>(i)));
        if (AudioSource* s = m_engineSources[i].get()) s->setVolume(engineVolume * weight);
    }
}

void CarController::describe(TypeBuilder<CarController>& type) {
    type.named("CarController")
        .field("motorForce", &CarController::motorForce)
        .field("reverseForce", &CarController::reverseForce)
        .field("brakeForce", &CarController::brakeForce)
        .field("handbrakeForce", &CarController::handbrakeForce)
        .field("coastingBrake", &CarController::coastingBrake)
        .field("topSpeed", &CarController::topSpeed)
        .field("topReverseSpeed", &CarController::topReverseSpeed)
        .field("maxSteerAngle", &CarController::maxSteerAngle)
        .field("steerRate", &CarController::steerRate)
        .field("standstillSpeed", &CarController::standstillSpeed)
        .field("wheelModels", &CarController::wheelModels)
        .field("engineSounds", &CarController::engineSounds)
        .field("engineVolume", &CarController::engineVolume)
        .field("exitPointName", &CarController::exitPointName)
        .field("engineRunning", &CarController::engineRunning)
        .property<float>("speed", [](const CarController& c) { return c.speed(); })
        .property<float>("steeringAngle", [](const CarController& c) { return c.steeringAngle(); })
        .property<float>("throttleInput", [](const CarController& c) { return c.throttleInput(); })
        .property<float>("brakeInput", [](const CarController& c) { return c.brakeInput(); })
        .property<float>("steerInput", [](const CarController& c) { return c.steerInput(); })
        .property<bool>("handbrakeInput", [](const CarController& c) { return c.handbrakeInput(); })
        .method("releaseInput", &CarController::releaseInput);
}

}  // namespace zandor
