/*
 * Hands the player-side component classes to the type registry it is given, one call per class,
 * and keeps no state of its own.
 */
#include "game/player/PlayerTypes.h"

#include "game/player/DragHandeler.h"
#include "game/player/GunDataManager.h"
#include "game/player/InputControl.h"
#include "game/player/LookSettings.h"
#include "game/player/PlayerCollisionDetection.h"
#include "game/player/PlayerControlsController.h"
#include "game/player/WeaponPickup.h"
#include "platform/core/Reflection.h"

namespace zandor {

void registerPlayerTypes(TypeRegistry& registry) {
    // callIfPresent reaches a component by its registered type name, so dropping a line here fails
    // quietly: calls to that type are skipped with a log line.
    registry.registerComponent<InputControl>();
    registry.registerComponent<DragHandeler>();
    registry.registerComponent<GunDataManager>();
    registry.registerComponent<PlayerControlsController>();
    registry.registerComponent<PlayerCollisionDetection>();
    registry.registerComponent<WeaponPickup>();
    registry.registerComponent<LookSettings>();
}

}  // namespace zandor
