/*
 * Turns two referenced objects by a fixed angle on each frame, each about one of its own axes; the
 * angle adds up in the object's local rotation, so no separate angle is kept.
 */
#include "game/cutscene/HelicopterWingsRotation.h"

#include <cmath>

#include "platform/core/SceneObject.h"

namespace zandor {

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

void spin(const Ref<SceneObject>& wing, Vec3 ownAxis, int degrees) {
    // An unset reference is passed over, so one rotor alone works too.
    if (SceneObject* w = wing.get()) {
        Transform& t = w->transform();
        // Multiplied on the right, the turn is about the rotor's own axis and not its parent's;
        // 100 degrees becomes about 1.745 radians.
        Quat q = t.localRotation * Quat::axisAngle(ownAxis, static_cast<float>(degrees) * kRadiansPerDegree);
        // Renormalised, or thousands of small turns would slowly scale the rotor.
        float norm = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        t.localRotation = {q.x / norm, q.y / norm, q.z / norm, q.w / norm};
    }
}

}  // namespace

void HelicopterWingsRotation::onFrame() {
    spin(HeliCopterWing1, {0, 0, 1}, yAxisSpeed);
    spin(HeliCopterWing2, {1, 0, 0}, xAxisSpeed);
}

void HelicopterWingsRotation::describe(TypeBuilder<HelicopterWingsRotation>& type) {
    type.named("HelicopterWingsRotation")
        .field("HeliCopterWing1", &HelicopterWingsRotation::HeliCopterWing1)
        .field("HeliCopterWing2", &HelicopterWingsRotation::HeliCopterWing2)
        .field("yAxisSpeed", &HelicopterWingsRotation::yAxisSpeed)
        .field("xAxisSpeed", &HelicopterWingsRotation::xAxisSpeed);
}

}  // namespace zandor
