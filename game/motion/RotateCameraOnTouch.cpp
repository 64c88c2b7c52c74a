/*
 * Sets the camera's rotation from one of two sources each frame. It first aims at lookAtTarget,
 * then a moving first touch replaces that with a yaw worked out from the drag. The start point and
 * the angles saved when the touch began are the base for the whole drag.
 */
#include "game/motion/RotateCameraOnTouch.h"

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace zandor {

void RotateCameraOnTouch::onStart() {
    xAngle = yAngle = zAngle = 0;
    transform().setRotation(Quat{});
}

void RotateCameraOnTouch::lookAtTheTarget() {
    Transform* target = lookAtTarget.get();
    if (!target) return;
    Vec3 toTarget = target->position() - transform().position();
    // With the camera practically on the target there is no direction to normalise, so the
    // rotation is left alone.
    if (length(toTarget) > 1e-6f) transform().setRotation(Quat::lookAlong(normalized(toTarget)));
}

void RotateCameraOnTouch::onFrame() {
    lookAtTheTarget();
    const Input* input = world().service<Input>();
    if (!input || input->touchCount() == 0) return;
    const Touch& touch = input->touches()[0];
    // The angles are saved so that a new drag continues from where the last one ended instead of
    // from zero.
    if (touch.phase == TouchPhase::Began) {
        FirstPoint = toVec3(touch.position);
        xAngleTemp = xAngle;
        yAngleTemp = yAngle;
        zAngleTemp = zAngle;
    }
    if (touch.phase != TouchPhase::Moved) return;
    SecondPoint = toVec3(touch.position);
    // A screen of no size (a window being made) gives no angle to turn by: the angles stay.
    Vec2 screen = input->screenSize();
    if (screen.x <= 0 || screen.y <= 0) return;
    // Measured from the start of the touch, not from the last frame, so rounding does not add up.
    // On a screen 1080 pixels wide, a 540 pixel drag to the right adds 90 degrees.
    xAngle = xAngleTemp + (SecondPoint.x - FirstPoint.x) * kDegreesPerWidth / screen.x;
    yAngle = yAngleTemp + (SecondPoint.y - FirstPoint.y) * kDegreesPerHeight / screen.y;
    transform().setRotation(Quat::euler({0, xAngle, 0}));
}

void RotateCameraOnTouch::describe(TypeBuilder<RotateCameraOnTouch>& type) {
    type.named("RotateCameraOnTouch")
        .field("FirstPoint", &RotateCameraOnTouch::FirstPoint)
        .field("SecondPoint", &RotateCameraOnTouch::SecondPoint)
        .field("xAngle", &RotateCameraOnTouch::xAngle)
        .field("yAngle", &RotateCameraOnTouch::yAngle)
        .field("zAngle", &RotateCameraOnTouch::zAngle)
        .field("xAngleTemp", &RotateCameraOnTouch::xAngleTemp)
        .field("yAngleTemp", &RotateCameraOnTouch::yAngleTemp)
        .field("zAngleTemp", &RotateCameraOnTouch::zAngleTemp)
        .field("lookAtTarget", &RotateCameraOnTouch::lookAtTarget);
}

}  // namespace zandor
