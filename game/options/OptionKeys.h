#pragma once

#include "game/progression/ProgressKeys.h"

namespace zandor {

// The player's own settings. Every key here starts with "opt.", so none of them can meet a key of
// the progress or the ads, and a store without any of them plays exactly as the game always has:
// each key's missing value is the behaviour the game had before the setting existed.
namespace OptionKeys {
// Keys are added here by the settings that read them, grouped as the options pages group them.

// Accessibility: subtitles for the spoken lines, and the HUD's palette.
inline constexpr PrefKey<int> subtitles{"opt.subtitles", 0};   // 1: spoken lines are written on screen
inline constexpr PrefKey<int> hudPalette{"opt.hudPalette", 0};   // an index into the palettes of HudPalette
}  // namespace OptionKeys

}  // namespace zandor
