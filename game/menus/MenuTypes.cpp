#include "game/menus/MenuTypes.h"

#include "game/menus/SettingsPopUp.h"
#include "game/menus/SoundController.h"
#include "game/menus/UIManager.h"

namespace zandor {

void registerMenuTypes(TypeRegistry& registry) {
    // Sound and settings.
    registry.registerComponent<SoundController>();
    registry.registerComponent<SettingsPopUp>();
    // The main menu.
    registry.registerComponent<UIManager>();
}

}  // namespace zandor
