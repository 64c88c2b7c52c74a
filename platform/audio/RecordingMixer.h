#pragma once

#include "platform/audio/Mixer.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zandor {

// What a RecordingMixer was asked to do, in order. The names are kept by the mixer for its whole
// life, so an event stays readable after its clip and its source are gone.
struct SoundEvent {
    enum class Kind { Play, Stop };
    Kind kind = Kind::Play;
    VoiceId voice;
    std::string_view clip;    // the clip's name
    std::string_view source;  // the audio source's object path
    bool loop = false;
    bool oneShot = false;
    float volume = 1.0f;  // when it started
    double time = 0;      // [s] on the mixer's clock
    std::optional<SoundPlacement> placement;   // a sound placed in the world
};

// The mixer of headless runs and tests: plays nothing and records every start and every stop of
// a sounding voice. Voices of clips that do not loop end when their duration has passed on the
// clock; a voice that ends by itself records no Stop.
//
// Recording allocates nothing in steady play: the record is a ring of kMaxEvents reserved on the
// first event, and each clip name and each source object's path is kept once, the path read the
// first time that object sounds (a source renamed or moved later keeps its first path).
class RecordingMixer final : public Mixer {
public:
    // `clock` gives seconds; the headless runner passes the world's unscaled time (sound is not
    // slowed by the time scale). Without one, time stands still until advance() moves it.
    explicit RecordingMixer(std::function<double()> clock = {});

    VoiceId play(const PlayRequest& request) override { return start(request, std::nullopt); }
    VoiceId playAt(const PlayRequest& request, const SoundPlacement& placement) override {
        return start(request, placement);
    }
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool isPlaying(VoiceId voice) const override;
    std::string_view backendName() const override { return "recording"; }

    // Moves the mixer's own time when it has no clock. [s]
    void advance(double seconds) { m_ownTime += seconds; }

    // The events kept, oldest first. The oldest are dropped past kMaxEvents, so a long autoplay
    // run stays bounded.
    std::vector<SoundEvent> events() const;
    void clearEvents();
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
    VoiceId start(const PlayRequest& request, const std::optional<SoundPlacement>& placement);
    double now() const { return m_clock ? m_clock() : m_ownTime; }
    const Voice* findSounding(VoiceId voice) const;
    void record(const SoundEvent& event);
    void dropEnded();
    std::string_view keep(std::string_view name);
    std::string_view sourceOf(const PlayRequest& request);

    std::function<double()> m_clock;
    double m_ownTime = 0;
    std::vector<Voice> m_voices;
    std::vector<SoundEvent> m_events;   // a ring once full: m_oldest is where it starts
    std::size_t m_oldest = 0;
    std::set<std::string, std::less<>> m_names;             // clip names and paths, kept once
    // By the source object's handle slot, with the generation the path was read for: a slot that
    // a new object took reads its path again, so the table stays as large as the handle table
    // rather than growing with every object that ever sounded.
    struct KnownPath {
        std::uint32_t generation = 0;
        std::string_view path;
    };
    std::map<std::uint32_t, KnownPath> m_paths;
};

}  // namespace zandor
