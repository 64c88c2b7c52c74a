/*
 * Hands each motion component class to the type registry, one registerComponent call per class.
 * The twelve classes come from the six motion headers included here, and each has a static
 * describe that gives the name and the members it is known by.
 */
#include "game/motion/MotionTypes.h"

#include "game/motion/CanvasGroupAnimation.h"
#include "game/motion/HoverAnimation.h"
#include "game/motion/PositionLerpAnimation.h"
#include "game/motion/RotateCameraOnTouch.h"
#include "game/motion/Rotations.h"
#include "game/motion/SmallMotion.h"
#include "platform/core/Reflection.h"

namespace zandor {

void registerMotionTypes(TypeRegistry& registry) {
    // UI elements.
    registry.registerComponent<PositionLerpAnimation>();
    registry.registerComponent<CanvasGroupAnimation>();
    registry.registerComponent<HoverAnimation>();
    registry.registerComponent<RotationAnimation>();
    // Props and cameras.
    registry.registerComponent<Rotate>();
    registry.registerComponent<Rotate1>();
    registry.registerComponent<SimpleRotation>();
    registry.registerComponent<RotateCameraOnTouch>();
    registry.registerComponent<fix>();
    registry.registerComponent<UICompatibility>();
    // Placed in scenes, with no behaviour of their own.
    registry.registerComponent<Dust>();
    // Its describe gives a name and no fields, so the type carries no data of its own.
    registry.registerComponent<ApplyNavmeshRunTime>();
}

}  // namespace zandor
