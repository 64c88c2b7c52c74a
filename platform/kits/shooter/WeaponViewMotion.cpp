/*
 * Moves a held weapon by computing its whole local pose anew each late frame from the rest pose
 * plus kick, reload dip and walking sway. Because offsets are never added to last frame's pose,
 * nothing drifts. The Weapon supplies the shot time and reload state, the CharacterMover on the
 * root object the speed; without either, its share of the motion is zero. Only the dip and the
 * sway phase carry over between frames.
 */
#include "platform/kits/shooter/WeaponViewMotion.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/kits/shooter/Weapon.h"
#include "platform/physics/CharacterMover.h"

namespace zandor {

namespace {

constexpr float kRadians = 3.14159265358979f / 180.0f;
constexpr float kTwoPi = 2 * 3.14159265358979f;
constexpr float kWalkingPace = 4;   // m/s at which the sway has its full size

}  // namespace

void WeaponViewMotion::onCreate() {
    m_weapon = object().getComponent<Weapon>();
    m_mover = object().root().getComponent<CharacterMover>();
    m_restPosition = transform().localPosition;
    m_restRotation = transform().localRotation;
}

void WeaponViewMotion::onActivate() {
    // Taken in hand again: it comes up at rest, whatever it was doing when it was put away.
    m_dip = 0;
    transform().localPosition = m_restPosition;
    transform().localRotation = m_restRotation;
}

// Falls from 1 at the shot to 0 at kickTime: halfway, 0.07 s into 0.14 s, it is 0.5 squared, or
// 0.25. A negative shot time counts as no shot.
float WeaponViewMotion::kick(double now) const {
    const Weapon* w = m_weapon.get();
    if (!w || w->lastShotTime() < 0 || !(kickTime > 0)) return 0;
    const double since = now - w->lastShotTime();
    if (since < 0 || since >= kickTime) return 0;
    const float left = 1 - static_cast<float>(since) / kickTime;
    return left * left;   // sharp at the shot, easing back
}

float WeaponViewMotion::walkingSpeed() const {
    const CharacterMover* mover = m_mover.get();
    if (!mover || !mover->isGrounded()) return 0;
    const Vec3 v = mover->velocity();
    const float speed = std::sqrt(v.x * v.x + v.z * v.z);
    // A value that is not finite would enter m_swayPhase and stay there, since each frame's phase
    // builds on the last.
    return std::isfinite(speed) ? speed : 0;
}

void WeaponViewMotion::onLateFrame() {
    const float dt = world().time().deltaTime();
    const Weapon* w = m_weapon.get();
    const bool reloading = w && w->isReloading();
    const float ease = reloadEaseTime > 0 ? dt / reloadEaseTime : 1;
    // Moves by a share of the ease time per frame: 0.05 s of 0.2 s is a step of 0.25. A reload
    // that is cancelled midway eases back from where it stands.
    m_dip = std::clamp(m_dip + (reloading ? ease : -ease), 0.0f, 1.0f);
    const float dip = m_dip * m_dip * (3 - 2 * m_dip);   // smooth at both ends

    const float speed = walkingSpeed();
    // The phase advances with distance, not time, so it stands still when the player does. At 4
    // m/s and 0.9 cycles per metre that is 3.6 cycles a second.
    m_swayPhase = std::fmod(m_swayPhase + speed * dt * swayRate * kTwoPi, kTwoPi);
    // Grows with speed up to 1.5 times swayDistance, reached at 6 m/s.
    const float sway = swayDistance * std::min(speed / kWalkingPace, 1.5f);

    const float k = kick(world().time().time());
    const Vec3 offset{std::sin(m_swayPhase) * sway,
                      kickRise * k - reloadDrop * dip - std::abs(std::cos(m_swayPhase)) * sway * 0.6f,
                      -kickDistance * k};
    const float pitch = -(reloadDegrees * dip + kickDegrees * k) * kRadians;   // negative raises the muzzle
    const float roll = reloadRollDegrees * dip * kRadians;
    transform().localPosition = m_restPosition + offset;
    // The order matters: the pitch turns the weapon first, then the roll tips it, then the rest
    // rotation applies.
    transform().localRotation =
        m_restRotation * Quat::axisAngle({0, 0, 1}, roll) * Quat::axisAngle({1, 0, 0}, pitch);
}

void WeaponViewMotion::describe(TypeBuilder<WeaponViewMotion>& type) {
    type.named("WeaponViewMotion")
        .field("kickDistance", &WeaponViewMotion::kickDistance)
        .field("kickRise", &WeaponViewMotion::kickRise)
        .field("kickDegrees", &WeaponViewMotion::kickDegrees)
        .field("kickTime", &WeaponViewMotion::kickTime)
        .field("reloadDrop", &WeaponViewMotion::reloadDrop)
        .field("reloadDegrees", &WeaponViewMotion::reloadDegrees)
        .field("reloadRollDegrees", &WeaponViewMotion::reloadRollDegrees)
        .field("reloadEaseTime", &WeaponViewMotion::reloadEaseTime)
        .field("swayDistance", &WeaponViewMotion::swayDistance)
        .field("swayRate", &WeaponViewMotion::swayRate)
        .property<float>("reloadDip", [](const WeaponViewMotion& m) { return m.reloadDip(); });
}

}  // namespace zandor
