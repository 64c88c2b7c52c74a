#pragma once

#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

namespace zandor {

class World;

// Plays `clip` once at a place in the world, with no audio source: its volume, how much of it is
// placed (0 flat, 1 fully placed), its pitch, and the distances (metres) over which it fades.
// Nothing plays without a clip or a mixer.
void playSoundAt(World& world, const std::shared_ptr<const AudioClip>& clip, Vec3 position, float volume,
                 float blend, float pitch, float minDistance, float maxDistance);

}  // namespace zandor
