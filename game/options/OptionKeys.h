#pragma once

#include "game/progression/ProgressKeys.h"

namespace zandor {

// The player's own settings. Every key here starts with "opt.", so none of them can meet a key of
// the progress or the ads, and a store without any of them plays exactly as the game always has:
// each key's missing value is the behaviour the game had before the setting existed.
namespace OptionKeys {
// Keys are added here by the settings that read them, grouped as the options pages group them.
}  // namespace OptionKeys

}  // namespace zandor
