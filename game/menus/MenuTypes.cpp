#include "game/menus/MenuTypes.h"

#include "game/menus/LoadingScreens.h"
#include "game/menus/SceneWiring.h"

namespace zandor {

void registerMenuTypes(TypeRegistry& registry) {
    // The loading screens and the splash.
    registry.registerComponent<loding>();
    registry.registerComponent<loding1>();
    registry.registerComponent<Loading>();
    registry.registerComponent<loadingEnable>();
    registry.registerComponent<FillImageAnim>();
    registry.registerComponent<PanelSwitch>();
    registry.registerComponent<SceneHandOn>();
}

}  // namespace zandor
