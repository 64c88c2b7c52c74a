#include "platform/audio/Mixer.h"

#include "platform/core/SceneObject.h"

#include <algorithm>

namespace zandor {

std::string PlayRequest::sourceName() const { return sourceObject ? sourceObject->path() : source; }

VoiceId Mixer::newVoiceId() {
    // Main thread only, like the mixers themselves.
    static std::uint64_t next = 0;
    return VoiceId{++next};
}

Mixer::~Mixer() {
    const std::vector<PlayListener*> listeners = std::move(m_playListeners);
    for (PlayListener* listener : listeners) listener->mixerGone(*this);
}

void Mixer::addPlayListener(PlayListener& listener) {
    if (std::find(m_playListeners.begin(), m_playListeners.end(), &listener) == m_playListeners.end())
        m_playListeners.push_back(&listener);
}

void Mixer::removePlayListener(PlayListener& listener) { std::erase(m_playListeners, &listener); }

void Mixer::tellPlayListeners(const PlayRequest& request) const {
    // By index: a listener may come or go while it hears of a sound.
    for (std::size_t i = 0; i < m_playListeners.size(); ++i) m_playListeners[i]->soundStarted(request);
}

}  // namespace zandor
