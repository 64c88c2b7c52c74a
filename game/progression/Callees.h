#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Value.h"

namespace zandor {

class SceneObject;
class World;

// Calls into parts of the game that may not be in this build or this scene: the touch input, the
// weapon loadout and the sound router. Each is reached by its registered type name and
// method name; while a type is absent the call is skipped with one log line naming what was
// skipped and with what, so the level still plays.
bool callIfPresent(World& world, std::string_view typeName, std::string_view method, std::vector<Value> args = {});
// Logs, once per scene load, that a part absent from this scene was skipped: "T is not in this
// scene; skipped WHAT".
void reportAbsent(World& world, std::string_view typeName, std::string_view what);
// Sets a field of the first live component of that type.
bool setIfPresent(World& world, std::string_view typeName, std::string_view field, const Value& value);
// The ad manager, through its single instance: an interstitial now, or after `seconds` of game
// time (a later request restarts the delay). Without a manager (a scene played on its own) the
// request is skipped with a line once per scene load.
void showInterstitial(World& world);
void showInterstitialAfter(World& world, float seconds);
// Shakes the phone (or, on the desktop, the view); a log line while no device service exists.
void vibrate(World& world);

// The skipped calls already reported in the loaded scene: a world service, so that each skip is
// logged once per scene load rather than once per frame. It forgets them when another scene
// (or the same one again) has been loaded, so a script sees them again after `log clear`.
// Without this service every skip is logged.
class SkippedCalls {
public:
    // True the first time `line` is reported in the world's current scene.
    bool firstInScene(const World& world, const std::string& line);

private:
    Ref<SceneObject> m_scene;   // the first root of the scene the lines were reported in
    std::set<std::string, std::less<>> m_reported;
};

}  // namespace zandor
