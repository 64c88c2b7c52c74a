#pragma once

#include <string_view>
#include <vector>

#include "platform/core/Value.h"

namespace zandor {

class World;

// Calls into parts of the game that may not be in this build: the touch input, the weapon
// loadout, the sound router and the ad manager. Each is reached by its registered type name and
// method name; while a type is absent the call is skipped with one log line naming what was
// skipped, so the level still plays.
bool callIfPresent(World& world, std::string_view typeName, std::string_view method, std::vector<Value> args = {});
// Sets a field of the first live component of that type (the ad manager's delays, say).
bool setIfPresent(World& world, std::string_view typeName, std::string_view field, const Value& value);
// Shakes the phone (or, on the desktop, the view); a log line while no device service exists.
void vibrate(World& world);

}  // namespace zandor
