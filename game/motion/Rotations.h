#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace zandor {

// The spinners: each turns its transform every frame by the scaled frame time, so they all stand
// still while the game is paused. Angles in degrees, speeds in degrees per second.

// The Euler angles (pitch x, yaw y, roll z; degrees) that Quat::euler turns back into `q`.
Vec3 eulerDegrees(Quat q);

// Turns about its own z axis; direction 1 or -1 (0 counts as 1). `rotation` is this frame's angle.
class RotationAnimation final : public Component {
public:
    int rotationSpeed = 0;
    int direction = 0;
    float rotation = 0;

    static void describe(TypeBuilder<RotationAnimation>& type);

protected:
    void onStart() override;
    void onFrame() override;
};

// Turns about the world's vertical axis at 100 degrees per second, keeping the tilt it started
// with: `angle` holds its Euler angles.
class Rotate final : public Component {
public:
    Vec3 angle;

    static constexpr float kDegreesPerSecond = 100;

    static void describe(TypeBuilder<Rotate>& type);

protected:
    void onStart() override;
    void onFrame() override;
};

// Turns about its own -z axis (fans).
class Rotate1 final : public Component {
public:
    float speed = 0;

    static void describe(TypeBuilder<Rotate1>& type);

protected:
    void onFrame() override;
};

// Turns about its own -y axis (radar dishes).
class SimpleRotation final : public Component {
public:
    float speed = 0;

    static void describe(TypeBuilder<SimpleRotation>& type);

protected:
    void onFrame() override;
};

}  // namespace zandor
