/*
 * Enters each component type of the cutscene into the given registry, one call per type; nothing
 * is created or run here, and a new cutscene component needs its own line in this function.
 */
#include "game/cutscene/CutSceneTypes.h"

#include "game/cutscene/AnimatorLooks.h"
#include "game/cutscene/CutSceneController.h"
#include "game/cutscene/CutSceneMotion.h"
#include "game/cutscene/HelicopterWingsRotation.h"
#include "game/cutscene/RemoveableScript.h"
#include "platform/core/Reflection.h"

namespace zandor {

void registerCutSceneTypes(TypeRegistry& registry) {
    registry.registerComponent<CutSceneController>();
    registry.registerComponent<RemoveableScript>();
    registry.registerComponent<HelicopterWingsRotation>();
    registry.registerComponent<FlightRoute>();
    registry.registerComponent<TrackTarget>();
    registry.registerComponent<StateAlpha>();
    registry.registerComponent<StateModel>();
}

}  // namespace zandor
