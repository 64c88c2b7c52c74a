/*
 * Adds the progression and level play components to the registry the caller passes in, one
 * explicit call per class; it keeps no state itself.
 */
#include "game/progression/ProgressionTypes.h"

#include "game/progression/GameData.h"
#include "game/progression/GameManager.h"
#include "game/progression/GameplayController.h"
#include "game/progression/LevelObjective.h"

namespace zandor {

void registerProgressionTypes(TypeRegistry& registry) {
    registry.registerComponent<GameData>();
    registry.registerComponent<GameManager>();
    registry.registerComponent<GameplayController>();
    registry.registerComponent<LevelObjective>();
}

}  // namespace zandor
