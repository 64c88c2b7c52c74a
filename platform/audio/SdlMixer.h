#pragma once

#include "platform/audio/Mixer.h"

#include <functional>
#include <memory>

namespace zandor {

// The sound device through SDL_mixer (44.1 kHz stereo; clips are converted once, on their first
// play). When there is no usable device (none on the machine, a sound server that refuses, a
// driver that fails to open) one line goes to the log and a RecordingMixer on `fallbackClock`
// is returned instead, so the game runs on without sound. SDL_AUDIODRIVER chooses the driver as
// usual ("disk" with SDL_DISKAUDIOFILE writes the mixed output to a file).
std::unique_ptr<Mixer> openDeviceMixer(std::function<double()> fallbackClock = {});

}  // namespace zandor
