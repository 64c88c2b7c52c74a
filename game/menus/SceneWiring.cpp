/*
 * Lets bound buttons switch a panel's scene object on or off, and moves the player to another
 * scene as soon as a component starts; describe() exposes both to the scene by name.
 */
#include "game/menus/SceneWiring.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace zandor {

void PanelSwitch::Close() { object().setActive(false); }

void PanelSwitch::Open() { object().setActive(true); }

void PanelSwitch::describe(TypeBuilder<PanelSwitch>& type) {
    type.named("PanelSwitch").method("Close", &PanelSwitch::Close).method("Open", &PanelSwitch::Open);
}

void SceneHandOn::onStart() {
    // A failed load is only logged, and is not tried again here.
    if (!world().loadScene(sceneName)) Log::write(object().path() + ": cannot hand on to scene '" + sceneName + "'");
}

void SceneHandOn::describe(TypeBuilder<SceneHandOn>& type) {
    type.named("SceneHandOn").field("sceneName", &SceneHandOn::sceneName);
}

}  // namespace zandor
