/*
 * On start the body looks up its audio source, plays one randomly picked cry if it can, and in the
 * same call schedules its own removal, which does not depend on the sound.
 */
#include "game/enemies/TerroristDead.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

namespace zandor {

void TerroristDead::onStart() {
    Audios = object().getComponent<AudioSource>();
    // No source or no cries: the body is silent, and still goes.
    AudioSource* source = Audios.get();
    if (source && source->isLive() && !DeadSounds.empty()) {
        const std::string& cry = DeadSounds[static_cast<std::size_t>(Random::range(0, static_cast<int>(DeadSounds.size())))];
        // An empty name skips the library lookup; without a clip nothing plays.
        if (auto clip = cry.empty() ? nullptr : ClipLibrary::global().clip(cry)) source->playOneShot(clip);
    }
    // A negative deadTime counts as 0: -2 gives max(-2, 0) = 0.
    world().destroy(object(), std::max(deadTime, 0.0f));
}

void TerroristDead::describe(TypeBuilder<TerroristDead>& type) {
    type.named("TerroristDead")
        .field("Audios", &TerroristDead::Audios)
        .field("deadTime", &TerroristDead::deadTime)
        .field("DeadSounds", &TerroristDead::DeadSounds);
}

}  // namespace zandor
