#pragma once

#include "game/progression/ProgressKeys.h"

namespace zandor {

// The player's own settings. Every key here starts with "opt.", so none of them can meet a key of
// the progress or the ads, and a store without any of them plays exactly as the game always has:
// each key's missing value is the behaviour the game had before the setting existed.
namespace OptionKeys {
// Keys are added here by the settings that read them, grouped as the options pages group them.

// The touch HUD: its size and the buttons' opacity (percent; 100 is the shipped look) and the
// left-handed mirror. The player's own layout has a key per screen shape (hudLayoutKey, HudLayout.h).
inline constexpr PrefKey<float> hudScale{"opt.hud.scale", 100.0f};       // 75..150
inline constexpr PrefKey<float> hudOpacity{"opt.hud.opacity", 100.0f};   // 20..100, times each button's own alpha
inline constexpr PrefKey<int> hudLeftHanded{"opt.hud.leftHanded", 0};
}  // namespace OptionKeys

}  // namespace zandor
