#pragma once

#include <cstdint>
#include <string>

namespace zandor {

class Preferences;
class World;

// A fingerprint of where a run ended, so that "the same state" can be checked: the scene and
// the game time, the name, position and rotation of every object active in the hierarchy, in
// hierarchy order (the objects kept across loads first), the game's state fields of their live components
// (kStateFields), and every preference by key but the window's display settings (the Graphics
// page's: its own keys on the desktop write them outside the game's input). Positions are taken to the millimetre and other
// numbers to 1e-4, so that float noise of another build does not change it; any different play
// almost surely does (a rotation counts to 1e-4 of its quaternion). Costs a walk of the scene: made once, at the end of a run.
std::uint64_t stateHash(World& world, const Preferences& preferences);

// Sixteen hex digits.
std::string formatStateHash(std::uint64_t hash);

// The fields of the game's components that the hash reads where a live component has them, by
// their registered names: the player's and the terrorists' health and the game's progress.
inline constexpr const char* kStateFields[] = {"Health", "playerHealth", "gameState", "currentLevel", "totalTarget"};

}  // namespace zandor
