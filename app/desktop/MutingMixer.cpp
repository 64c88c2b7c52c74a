/*
 * Wraps a mixer so that a mute silences voices without stopping them. The volume asked for each
 * voice is kept here while the device plays at 0, and unmuting hands it back.
 */
#include "app/desktop/MutingMixer.h"

namespace zandor {

void MutingMixer::forgetEnded() {
    std::erase_if(m_volumes, [&](const auto& entry) { return !m_device->isPlaying(VoiceId{entry.first}); });
}

void MutingMixer::setMuted(bool muted) {
    if (muted == m_muted) return;
    m_muted = muted;
    forgetEnded();
    for (const auto& [voice, volume] : m_volumes) m_device->setVolume(VoiceId{voice}, muted ? 0.0f : volume);
}

VoiceId MutingMixer::play(const PlayRequest& request) {
    // Sweeping only above 256 entries keeps an ordinary play from querying every remembered voice.
    if (m_volumes.size() > 256) forgetEnded();
    PlayRequest asked = request;
    if (m_muted) asked.volume = 0;
    VoiceId voice = m_device->play(asked);
    // A play that failed is neither remembered nor told to the listeners.
    if (voice) {
        m_volumes[voice.value] = request.volume;
        tellPlayListeners(request);
    }
    return voice;
}

void MutingMixer::stop(VoiceId voice) {
    m_device->stop(voice);
    m_volumes.erase(voice.value);
}

void MutingMixer::setVolume(VoiceId voice, float volume) {
    if (auto it = m_volumes.find(voice.value); it != m_volumes.end()) it->second = volume;
    if (!m_muted) m_device->setVolume(voice, volume);
}

}  // namespace zandor
