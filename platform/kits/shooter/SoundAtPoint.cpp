/*
 * Builds a one-shot play request and passes it to the world's mixer together with its placement.
 */
#include "platform/kits/shooter/SoundAtPoint.h"

#include "platform/audio/Mixer.h"
#include "platform/core/World.h"

namespace zandor {

void playSoundAt(World& world, const std::shared_ptr<const AudioClip>& clip, Vec3 position, float volume,
                 float blend, float pitch, float minDistance, float maxDistance) {
    Mixer* mixer = world.service<Mixer>();
    // Checked before the request is built, so callers may pass an empty clip without a test of
    // their own.
    if (!clip || !mixer) return;
    PlayRequest request;
    request.clip = clip;
    request.volume = volume;
    request.oneShot = true;
    request.source = "sound at a point";
    mixer->playAt(request, SoundPlacement{position, blend, pitch, minDistance, maxDistance});
}

}  // namespace zandor
