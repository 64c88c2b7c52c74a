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

// --- Controls: the look, the aim button, keys and gamepad.
// The share of the look sensitivity kept while aiming, in per cent (the look controller's 0.4).
inline constexpr PrefKey<float> aimSensitivity{"opt.aimSensitivity", 40};
inline constexpr float kMinAimSensitivity = 10, kMaxAimSensitivity = 150;
inline constexpr PrefKey<int> invertLook{"opt.invertLook", 0};             // 1: a drag up looks down
// Degrees, vertical, when not aiming. Missing (its 0 only marks that): the player's camera keeps
// the scene's own, 60.
inline constexpr PrefKey<float> fieldOfView{"opt.fieldOfView", 0};
inline constexpr float kMinFieldOfView = 60, kMaxFieldOfView = 100;
// The pause panel's look sensitivity ("SensAim") as its slider offers it, 3 when never stored.
inline constexpr PrefKey<float> lookSensitivity{ProgressKeys::SensAim.name, 3};
inline constexpr float kMinLookSensitivity = 1, kMaxLookSensitivity = 10;
inline constexpr PrefKey<int> aimHold{"opt.aimHold", 0};                   // 0: the aim button toggles, 1: aims while held
// Gamepad sticks: a deflection below this share (per cent) reads as none; above it the stick
// passes unchanged. 20 is the desktop's own cut-off, so nothing changes until it is raised.
inline constexpr PrefKey<float> padDeadZone{"opt.padDeadZone", 20};
inline constexpr PrefKey<float> padLookSpeed{"opt.padLookSpeed", 100};    // per cent of the stick's look speed
// The player's changed key and gamepad bindings, laid over the shipped table (a small JSON).
inline constexpr PrefKey<std::string_view> bindings{"opt.bindings", ""};

// Accessibility: subtitles for the spoken lines, and the HUD's palette.
inline constexpr PrefKey<int> subtitles{"opt.subtitles", 0};   // 1: spoken lines are written on screen
inline constexpr PrefKey<int> hudPalette{"opt.hudPalette", 0};   // an index into the palettes of HudPalette
}  // namespace OptionKeys

}  // namespace zandor
