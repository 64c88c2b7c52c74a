/*
 * Turns objects in two ways. RotationAnimation, Rotate1 and SimpleRotation multiply a small turn
 * into the local rotation through turnLocally, while Rotate keeps Euler angles and rebuilds the
 * world rotation from them every frame. eulerDegrees supplies the angles Rotate starts from.
 */
#include "game/motion/Rotations.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace zandor {

namespace {

constexpr float kDegreesPerRadian = 180.0f / 3.14159265358979f;

// Renormalised, or thousands of small turns would slowly scale the object.
Quat normalizedQuat(Quat q) {
    float norm = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // A quaternion of almost no length cannot be scaled back to 1, so it becomes a default Quat
    // instead of dividing by nearly zero.
    return norm > 1e-6f ? Quat{q.x / norm, q.y / norm, q.z / norm, q.w / norm} : Quat{};
}

void turnLocally(Transform& t, Vec3 degrees) {
    // The new turn is the right-hand factor, which makes it act about the object's own axes;
    // swapping the factors would turn it about the parent's.
    t.localRotation = normalizedQuat(t.localRotation * Quat::euler(degrees));
}

}  // namespace

Vec3 eulerDegrees(Quat q) {
    // Quat::euler is yaw (y) * pitch (x) * roll (z); read back from the rotation matrix.
    float sinPitch = std::clamp(-2 * (q.y * q.z - q.w * q.x), -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    // A quarter turn about y has y = w = 0.7071, which gives atan2(1, 0), a yaw of 90 degrees.
    float yaw = std::atan2(2 * (q.x * q.z + q.w * q.y), 1 - 2 * (q.x * q.x + q.y * q.y));
    float roll = std::atan2(2 * (q.x * q.y + q.w * q.z), 1 - 2 * (q.x * q.x + q.z * q.z));
    return Vec3{pitch, yaw, roll} * kDegreesPerRadian;
}

void RotationAnimation::onStart() {
    if (direction == 0) direction = 1;
}

void RotationAnimation::onFrame() {
    // At 90 degrees per second, direction -1 and a 0.02 s frame, this is -1.8 degrees.
    rotation = world().time().deltaTime() * static_cast<float>(rotationSpeed) * static_cast<float>(direction);
    turnLocally(transform(), {0, 0, rotation});
}

void RotationAnimation::describe(TypeBuilder<RotationAnimation>& type) {
    type.named("RotationAnimation")
        .field("rotationSpeed", &RotationAnimation::rotationSpeed)
        .field("direction", &RotationAnimation::direction)
        .field("rotation", &RotationAnimation::rotation);
}

// Replaces whatever value the field was given before the start.
void Rotate::onStart() { angle = eulerDegrees(transform().rotation()); }

void Rotate::onFrame() {
    // Kept within a turn, so that hours on the menu do not wear the float's precision down.
    angle.y = std::fmod(angle.y + world().time().deltaTime() * kDegreesPerSecond, 360.0f);
    transform().setRotation(Quat::euler(angle));
}

void Rotate::describe(TypeBuilder<Rotate>& type) { type.named("Rotate").field("angle", &Rotate::angle); }

void Rotate1::onFrame() { turnLocally(transform(), Vec3{0, 0, -1} * (world().time().deltaTime() * speed)); }

void Rotate1::describe(TypeBuilder<Rotate1>& type) { type.named("Rotate1").field("speed", &Rotate1::speed); }

void SimpleRotation::onFrame() {
    turnLocally(transform(), Vec3{0, -1, 0} * (world().time().deltaTime() * speed));
}

void SimpleRotation::describe(TypeBuilder<SimpleRotation>& type) {
    type.named("SimpleRotation").field("speed", &SimpleRotation::speed);
}

}  // namespace zandor
