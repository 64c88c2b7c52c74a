/*
 * Keeps one yaw and one pitch in degrees and writes them out as rotations, yaw to the body and
 * pitch to the view. onStart takes both angles from the scene's pose without writing anything
 * back. After that the stored angles lead: touch input and lookTowards both go through lookAt,
 * which wraps and limits them before applyAngles overwrites the rotations, so a turn made
 * elsewhere is lost at the next look.
 */
#include "platform/kits/shooter/LookController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/kits/shooter/WeaponInventory.h"

namespace zandor {

namespace {

constexpr float kDegrees = 180.0f / 3.14159265358979f;

// The yaw (degrees about y) of a rotation's forward.
float yawOf(Quat rotation) {
    Vec3 f = rotation * Vec3{0, 0, 1};
    // Forward along +x gives atan2(1, 0), a yaw of 90; +z gives 0.
    return std::atan2(f.x, f.z) * kDegrees;
}

}  // namespace

void LookController::setSensitivity(float value) {
    if (!std::isfinite(value)) return;
    baseSensitivity = value;
    sensitivity = value;
}

void LookController::setAimSensitivityFactor(float factor) {
    if (std::isfinite(factor)) aimSensitivityFactor = std::max(0.0f, factor);
}

Transform* LookController::bodyTransform() const {
    if (Transform* b = body.get()) return b;
    return transform().parent();
}

WeaponInventory* LookController::inventory() const {
    // A carrier that is set but holds no inventory gives null; the search below the view is not
    // tried.
    if (SceneObject* carrier = weaponObject.get()) return carrier->getComponent<WeaponInventory>();
    return object().findInChildren<WeaponInventory>(true);
}

void LookController::onStart() {
    if (Transform* b = bodyTransform()) m_yaw = yawOf(b->rotation());
    Vec3 f = transform().localRotation * Vec3{0, 0, 1};
    // The inner clamp keeps a rounding error past 1 from making asin return NaN. A forward with y
    // 0.5 gives a pitch of -30.
    m_pitch = std::clamp(-std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kDegrees, minPitch, maxPitch);
}

void LookController::onFrame() {
    if (!aimAllowed) return;
    // With the defaults, a drag of 5 is stored as 0.5 and turns 0.5 * 8 * 3 = 12 degrees in a
    // frame, or 4.8 while aiming.
    float turn = turnDegrees * sensitivity * (aiming ? aimSensitivityFactor : 1.0f);
    Vec2 look = m_touchLook * turn;
    if (!isFinite(look) || (look.x == 0 && look.y == 0)) return;
    // Dragging up looks up (down when inverted); a positive pitch looks down.
    lookAt(m_yaw + look.x, invertVertical ? m_pitch + look.y : m_pitch - look.y);
}

void LookController::lookAt(float yawDegrees, float pitchDegrees) {
    // Wraps into -180..180, so 190 becomes -170 and long turning loses no precision.
    m_yaw = std::remainder(yawDegrees, 360.0f);
    m_pitch = std::clamp(pitchDegrees, minPitch, maxPitch);
    applyAngles();
}

void LookController::lookTowards(Vec3 point) {
    Vec3 along = point - transform().position();
    float reach = length(along);
    if (!std::isfinite(reach) || reach < 1e-4f) return;
    along = along / reach;
    // A positive pitch looks down, as in onStart.
    lookAt(std::atan2(along.x, along.z) * kDegrees, -std::asin(std::clamp(along.y, -1.0f, 1.0f)) * kDegrees);
}

void LookController::applyAngles() {
    Transform* b = bodyTransform();
    // With one transform for both, the second write would wipe out the yaw, so the angles are then
    // combined.
    if (b && b != &transform()) {
        b->setRotation(Quat::euler({0, m_yaw, 0}));
        transform().localRotation = Quat::euler({m_pitch, 0, 0});
    } else {
        transform().setRotation(Quat::euler({m_pitch, m_yaw, 0}));
    }
}

void LookController::describe(TypeBuilder<LookController>& type) {
    // Writing touchLook by name divides by 10 too: 5 reads back as 0.5.
    type.named("LookController")
        .field("aimAllowed", &LookController::aimAllowed)
        .field("baseSensitivity", &LookController::baseSensitivity)
        .field("sensitivity", &LookController::sensitivity)
        .field("aimSensitivityFactor", &LookController::aimSensitivityFactor)
        .field("turnDegrees", &LookController::turnDegrees)
        .field("invertVertical", &LookController::invertVertical)
        .field("aiming", &LookController::aiming)
        .field("minPitch", &LookController::minPitch)
        .field("maxPitch", &LookController::maxPitch)
        .field("body", &LookController::body)
        .field("weaponObject", &LookController::weaponObject)
        .property<Vec3>("touchLook", [](const LookController& l) { return toVec3(l.touchLook()); },
                        [](LookController& l, Vec3 v) { l.setTouchLook(toVec2(v)); })
        .method("setSensitivity", &LookController::setSensitivity)
        .method("setAimSensitivityFactor", &LookController::setAimSensitivityFactor)
        .method("setInvertVertical", &LookController::setInvertVertical)
        .method("lookTowards", &LookController::lookTowards);
}

}  // namespace zandor
