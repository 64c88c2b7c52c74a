#include "game/menus/MenuTypes.h"

#include "game/menus/LevelPanels.h"
#include "game/menus/LoadingScreens.h"
#include "game/menus/SceneWiring.h"
#include "game/menus/SettingsPopUp.h"
#include "game/menus/SoundController.h"
#include "game/menus/UIManager.h"

namespace zandor {

void registerMenuTypes(TypeRegistry& registry) {
    // Sound and settings.
    registry.registerComponent<SoundController>();
    registry.registerComponent<SettingsPopUp>();

    // The loading screens, the splash and the scene wiring they use.
    registry.registerComponent<loding>();
    registry.registerComponent<loding1>();
    registry.registerComponent<Loading>();
    registry.registerComponent<loadingEnable>();
    registry.registerComponent<FillImageAnim>();
    registry.registerComponent<PanelSwitch>();
    registry.registerComponent<SceneHandOn>();
    // The main menu.
    registry.registerComponent<UIManager>();
    // The game scene's end-of-level and pause panels.
    registry.registerComponent<LevelComplete>();
    registry.registerComponent<LevelFailed>();
    registry.registerComponent<Scriptlevelcomplete>();
    registry.registerComponent<LevelPause>();
}

}  // namespace zandor
