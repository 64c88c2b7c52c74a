#include "platform/audio/Mixer.h"

namespace zandor {

VoiceId Mixer::newVoiceId() {
    // Main thread only, like the mixers themselves.
    static std::uint64_t next = 0;
    return VoiceId{++next};
}

}  // namespace zandor
