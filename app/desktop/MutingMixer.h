#pragma once

#include "platform/audio/Mixer.h"

#include <unordered_map>

namespace zandor {

// The game's mixer with a mute switch for the whole game: while the window is minimised every
// voice is silenced (and new ones start silent) without being stopped, and comes back at its own
// volume when the window does. It forwards to the mixer it wraps, which must outlive it.
class MutingMixer final : public Mixer {
public:
    explicit MutingMixer(Mixer& device) : m_device(&device) {}

    void setMuted(bool muted);
    bool muted() const { return m_muted; }
    Mixer& device() { return *m_device; }

    VoiceId play(const PlayRequest& request) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool isPlaying(VoiceId voice) const override { return m_device->isPlaying(voice); }
    std::string_view backendName() const override { return m_device->backendName(); }

private:
    void forgetEnded();

    Mixer* m_device;
    std::unordered_map<std::uint64_t, float> m_volumes;  // what each voice plays at when not muted
    bool m_muted = false;
};

}  // namespace zandor
