#pragma once

#include "game/progression/ProgressKeys.h"

namespace zandor {

// The player's own settings. Every key here starts with "opt.", so none of them can meet a key of
// the progress or the ads, and a store without any of them plays exactly as the game always has:
// each key's missing value is the behaviour the game had before the setting existed.
namespace OptionKeys {
// Keys are added here by the settings that read them, grouped as the options pages group them.

// Graphics: stored on every front end, applied by the desktop's (app/desktop/GraphicsSettings).
inline constexpr PrefKey<int> windowMode{"opt.windowMode", 0};       // 0 windowed, 1 fullscreen
inline constexpr PrefKey<int> frameCap{"opt.frameCap", 0};           // an index of kFrameCapChoices
inline constexpr PrefKey<int> vsync{"opt.vsync", 1};
inline constexpr PrefKey<int> shadows{"opt.shadows", 0};             // off: they cost too much on software GL
inline constexpr PrefKey<float> renderScale{"opt.renderScale", 100}; // percent of the frame the 3D scene fills
inline constexpr PrefKey<int> frameOverlay{"opt.frameOverlay", 0};

// The frame caps the page offers, in frames a second: 0 is the display's own rate (the cap the
// desktop always had), -1 no cap at all.
inline constexpr int kFrameCapChoices[] = {0, 30, 60, 120, -1};
}  // namespace OptionKeys

}  // namespace zandor
