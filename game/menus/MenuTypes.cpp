#include "game/menus/MenuTypes.h"

#include "game/menus/SettingsPopUp.h"
#include "game/menus/SoundController.h"

namespace zandor {

void registerMenuTypes(TypeRegistry& registry) {
    // Sound and settings.
    registry.registerComponent<SoundController>();
    registry.registerComponent<SettingsPopUp>();
}

}  // namespace zandor
