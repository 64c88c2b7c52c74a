#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace zandor {

// Plays sound on a scene object through the world's mixer. A source has one clip of its own,
// started by play() and ended by stop(), its end or deactivation, and any number of one-shots
// that overlap freely and end by themselves. Sound is not slowed by the time scale.
//
// Scene and script fields: clip (a clip name, "sounds/menu_music"), loop, playOnActivate,
// volume, mute, isPlaying (read-only). Callable by name: play, stop, playOneShot(clip, scale).
class AudioSource final : public Component {
public:
    bool loop = false;         // read when play() starts the clip
    bool playOnActivate = false;  // play() on every activation

    const std::shared_ptr<const AudioClip>& clip() const { return m_clip; }
    // Another clip stops the one that is playing; the same clip again changes nothing.
    void setClip(std::shared_ptr<const AudioClip> clip);

    float volume() const { return m_volume; }
    void setVolume(float volume);  // [0, 1], clamped; NaN is ignored. Applies to what plays.
    bool mute() const { return m_mute; }
    void setMute(bool mute);  // silences without stopping: isPlaying() stays true

    // Starts the clip from its beginning, stopping it first if it plays.
    void play();
    // Stops the clip and every one-shot of this source.
    void stop();
    // The clip started by play() is sounding; one-shots do not count.
    bool isPlaying() const;
    // Plays `clip` once at volume × volumeScale (volumeScale >= 0, the product clamped to 1)
    // without touching the source's own clip. Past kMaxOneShots at once the oldest is cut.
    void playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);

    static constexpr std::size_t kMaxOneShots = 16;

    static void describe(TypeBuilder<AudioSource>& type);

protected:
    void onActivate() override;
    void onDeactivate() override;

private:
    struct OneShot {
        VoiceId voice;
        float scale;
    };

    Mixer* currentMixer() const;
    Mixer* mixerOrWarn();  // logs once per source when the world has no mixer
    bool canPlay(const char* what, const AudioClip* clip);
    float clipVolume() const { return m_mute ? 0.0f : m_volume; }
    void applyVolume();
    void pruneOneShots(Mixer& mixer);
    void playOneShotByName(std::string clipName, float volumeScale);
    std::string clipName() const;
    void setClipByName(const std::string& name);

    std::shared_ptr<const AudioClip> m_clip;
    float m_volume = 1.0f;
    bool m_mute = false;
    VoiceId m_voice;
    std::vector<OneShot> m_oneShots;
    bool m_warnedNoMixer = false;
};

}  // namespace zandor
