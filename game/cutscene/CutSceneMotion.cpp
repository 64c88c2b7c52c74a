/*
 * Moves an object along a chain of straight legs and turns another toward a target. FlightRoute
 * adds up the distance flown, asks pointAt for the place and the leg's direction, and lets its
 * heading chase that direction, with the bank taken from the turn just made. TrackTarget works in
 * the late frame, so it aims at where the target has ended up.
 */
#include "game/cutscene/CutSceneMotion.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace zandor {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kRadiansPerDegree = kPi / 180.0f;

// Brings an angle into -pi to pi, so that a heading change takes the short way: 350 degrees
// becomes -10.
float wrapAngle(float radians) {
    while (radians > kPi) radians -= 2 * kPi;
    while (radians < -kPi) radians += 2 * kPi;
    return radians;
}

}  // namespace

void FlightRoute::onActivate() {
    // Placing happens once; a later activation carries on from the distance already flown.
    if (m_placed || route.empty()) return;
    Vec3 direction;
    transform().setPosition(pointAt(0, direction));
    m_heading = std::atan2(direction.x, direction.z);
    transform().setRotation(Quat::axisAngle({0, 1, 0}, m_heading));
    m_placed = true;
}

void FlightRoute::onFrame() {
    if (route.size() < 2) return;
    float dt = world().time().deltaTime();
    m_travelled += speed * dt;
    Vec3 direction;
    transform().setPosition(pointAt(m_travelled, direction));
    if (length(direction) < 1e-6f) return;
    float wanted = std::atan2(direction.x, direction.z);
    // The nose covers a fraction of the remaining angle, 1.5 * 0.02 = 0.03 of it in a 20 ms frame;
    // the cap at 1 keeps a long frame from overshooting.
    float turn = wrapAngle(wanted - m_heading) * std::min(1.0f, turnRate * dt);
    m_heading = wrapAngle(m_heading + turn);
    // The lean follows how hard the nose is turning, up to a full bank at a quarter turn a second.
    float rate = dt > 0 ? turn / dt : 0;
    // Turning at 45 degrees a second is half the full rate, so the lean is 6 of the 12 degrees,
    // with the opposite sign to the turn.
    float bank = -std::clamp(rate / (kPi / 2), -1.0f, 1.0f) * bankDegrees * kRadiansPerDegree;
    transform().setRotation(Quat::axisAngle({0, 1, 0}, m_heading) * Quat::axisAngle({0, 0, 1}, bank));
}

Vec3 FlightRoute::pointAt(float distance, Vec3& direction) const {
    direction = {};
    if (route.empty()) return {};
    // With legs of 100 and 50 and 120 flown, the first leg takes off 100 and the point lies 20
    // into the second. Beyond 150 it stays at the last point and keeps the last leg's direction.
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        Vec3 leg = route[i + 1] - route[i];
        float legLength = length(leg);
        direction = normalized(leg);
        if (distance <= legLength || i + 2 == route.size())
            return route[i] + direction * std::min(distance, legLength);
        distance -= legLength;
    }
    return route.back();
}

void FlightRoute::describe(TypeBuilder<FlightRoute>& type) {
    type.named("FlightRoute")
        .field("route", &FlightRoute::route)
        .field("speed", &FlightRoute::speed)
        .field("turnRate", &FlightRoute::turnRate)
        .field("bankDegrees", &FlightRoute::bankDegrees)
        .property<float>("travelled", [](const FlightRoute& f) { return f.travelled(); });
}

void TrackTarget::onLateFrame() {
    SceneObject* t = target.get();
    if (!t) return;
    Transform& aim = t->transform();
    Vec3 point = aim.position() + aim.rotation() * offset;
    Vec3 toward = normalized(point - transform().position());
    // An object exactly at the aimed point has no direction to look in, so it keeps its rotation.
    if (length(toward) > 0) transform().setRotation(Quat::lookAlong(toward));
}

void TrackTarget::describe(TypeBuilder<TrackTarget>& type) {
    type.named("TrackTarget").field("target", &TrackTarget::target).field("offset", &TrackTarget::offset);
}

}  // namespace zandor
