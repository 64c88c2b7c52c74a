#pragma once

#include <cstdint>
#include <string>

#include "platform/core/WorldSystem.h"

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

// The hash a run ends with: its checkpoints and the state it ended in. Every kCheckpointFrames
// frames the world's part of the hash (the store left out, so that a checkpoint allocates nothing)
// is folded in, so that a difference of play that a later scene load wipes out (a level played
// otherwise, then left) still shows at the end. A checkpoint costs a walk of the scene, a fraction
// of a millisecond every five seconds of play. The game keeps one (Game::stateHash).
class StateTrail final : public WorldSystem {
public:
    static constexpr std::uint64_t kCheckpointFrames = 300;

    void endOfFrame(World& world) override;
    std::uint64_t finish(World& world, const Preferences& preferences) const;

private:
    std::uint64_t m_trail = 0;
};

// Sixteen hex digits.
std::string formatStateHash(std::uint64_t hash);

// The fields of the game's components that the hash reads where a live component has them, by
// their registered names: the player's and the terrorists' health and the game's progress.
inline constexpr const char* kStateFields[] = {"Health", "playerHealth", "gameState", "currentLevel", "totalTarget"};

}  // namespace zandor
