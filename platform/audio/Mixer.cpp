#include "platform/audio/Mixer.h"

#include "platform/core/SceneObject.h"

namespace zandor {

std::string PlayRequest::sourceName() const { return sourceObject ? sourceObject->path() : source; }

VoiceId Mixer::newVoiceId() {
    // Main thread only, like the mixers themselves.
    static std::uint64_t next = 0;
    return VoiceId{++next};
}

}  // namespace zandor
