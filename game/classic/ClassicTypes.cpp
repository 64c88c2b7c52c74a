#include "game/classic/ClassicTypes.h"

#include "game/classic/LevelSlectionManager.h"
#include "game/classic/PlayerSelectionManger.h"
#include "game/classic/StartPanel.h"
#include "game/classic/WeaponSelection.h"
#include "game/classic/WeaponSpawn.h"
#include "game/classic/buyGuns.h"
#include "platform/core/Reflection.h"

namespace zandor {

void registerClassicTypes(TypeRegistry& registry) {
    // The wizard and its level grid.
    registry.registerComponent<StartPanel>();
    registry.registerComponent<LevelSlectionManager>();
    registry.registerComponent<LockedLevels>();
    // The coin shop and the choices it unlocks.
    registry.registerComponent<buyGuns>();
    registry.registerComponent<SelectGun>();
    registry.registerComponent<WeaponSelection>();
    registry.registerComponent<PlayerSelectionManger>();
    // Levels.
    registry.registerComponent<WeaponSpawn>();
}

}  // namespace zandor
