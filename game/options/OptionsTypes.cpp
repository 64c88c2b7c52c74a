#include "game/options/OptionsTypes.h"

#include "game/options/HudEditor.h"
#include "game/options/HudLayout.h"
#include "game/options/HudPalette.h"
#include "game/options/KeyBindingsPage.h"
#include "game/options/OptionsPanel.h"
#include "game/options/Subtitles.h"
#include "platform/core/Reflection.h"

namespace zandor {

void registerOptionsTypes(TypeRegistry& registry) {
    registry.registerComponent<OptionsPanel>();
    registry.registerComponent<KeyBindingsPage>();
    registry.registerComponent<HudLayout>();
    registry.registerComponent<HudEditor>();
    registry.registerComponent<SubtitleLine>();
    registry.registerComponent<HudPalette>();
}

}  // namespace zandor
