/*
 * Registers the four component types of the options pages and the HUD layout with the registry it
 * is given, and keeps no state itself.
 */
#include "game/options/OptionsTypes.h"

#include "game/options/HudEditor.h"
#include "game/options/HudLayout.h"
#include "game/options/KeyBindingsPage.h"
#include "game/options/OptionsPanel.h"
#include "platform/core/Reflection.h"

namespace zandor {

void registerOptionsTypes(TypeRegistry& registry) {
    registry.registerComponent<OptionsPanel>();
    registry.registerComponent<KeyBindingsPage>();
    registry.registerComponent<HudLayout>();
    registry.registerComponent<HudEditor>();
}

}  // namespace zandor
