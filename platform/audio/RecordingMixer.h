#pragma once

#include "platform/audio/Mixer.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zandor {

// What a RecordingMixer was asked to do, in order.
struct SoundEvent {
    enum class Kind { Play, Stop };
    Kind kind = Kind::Play;
    VoiceId voice;
    std::string clip;    // the clip's name
    std::string source;  // the audio source's object path
    bool loop = false;
    bool oneShot = false;
    float volume = 1.0f;  // when it started
    double time = 0;      // [s] on the mixer's clock
};

// The mixer of headless runs and tests: plays nothing and records every start and every stop of
// a sounding voice. Voices of clips that do not loop end when their duration has passed on the
// clock; a voice that ends by itself records no Stop.
class RecordingMixer final : public Mixer {
public:
    // `clock` gives seconds; the headless runner passes the world's unscaled time (sound is not
    // slowed by the time scale). Without one, time stands still until advance() moves it.
    explicit RecordingMixer(std::function<double()> clock = {});

    VoiceId play(const PlayRequest& request) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool isPlaying(VoiceId voice) const override;
    std::string_view backendName() const override { return "recording"; }

    // Moves the mixer's own time when it has no clock. [s]
    void advance(double seconds) { m_ownTime += seconds; }

    // The oldest events are dropped past kMaxEvents, so a long autoplay run stays bounded.
    const std::deque<SoundEvent>& events() const { return m_events; }
    void clearEvents() { m_events.clear(); }
    // How many times a clip was started (one-shots included), over the kept events.
    std::size_t timesPlayed(std::string_view clip) const;
    // The voices sounding now, in the order they started, with their current volume.
    std::vector<SoundEvent> sounding() const;

    static constexpr std::size_t kMaxEvents = 100000;

private:
    struct Voice {
        SoundEvent start;
        double endsAt;  // +infinity for a loop
    };
    double now() const { return m_clock ? m_clock() : m_ownTime; }
    const Voice* findSounding(VoiceId voice) const;
    void record(SoundEvent event);
    void dropEnded();

    std::function<double()> m_clock;
    double m_ownTime = 0;
    std::vector<Voice> m_voices;
    std::deque<SoundEvent> m_events;
};

}  // namespace zandor
