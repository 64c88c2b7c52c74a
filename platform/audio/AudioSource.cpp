/*
 * Plays a scene object's own clip, and overlapping one-shots beside it, through the mixer service
 * of its world. The mixer is looked up on each call and the source holds only voice ids, so a
 * mixer may be absent or replaced between calls. Starting a sound first passes canPlay and then
 * mixerOrWarn; volume and mute changes are pushed to the voices already started. Deactivation
 * stops them all.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/ClipLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

#include <algorithm>
#include <cmath>

namespace zandor {

// Does not start the new clip, and one-shots play on. The old id is dropped even when there is no
// mixer to stop it on.
void AudioSource::setClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == m_clip) return;
    if (Mixer* mixer = currentMixer(); mixer && m_voice) mixer->stop(m_voice);
    m_voice = {};
    m_clip = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    // std::clamp would pass a NaN through into m_volume.
    if (std::isnan(volume)) return;
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    applyVolume();
}

void AudioSource::setMute(bool mute) {
    m_mute = mute;
    applyVolume();
}

void AudioSource::play() {
    if (!canPlay("play()", m_clip.get())) return;
    Mixer* mixer = mixerOrWarn();
    if (!mixer) return;
    if (m_voice) mixer->stop(m_voice);
    // The mixer may return the empty id, which leaves the source not playing.
    m_voice = mixer->play({m_clip, clipVolume(), loop, false, {}, &object()});
}

void AudioSource::stop() {
    Mixer* mixer = currentMixer();
    if (mixer) {
        mixer->stop(m_voice);
        for (const OneShot& shot : m_oneShots) mixer->stop(shot.voice);
    }
    // Forgotten even without a mixer, so no old ids linger.
    m_voice = {};
    m_oneShots.clear();
}

bool AudioSource::isPlaying() const {
    Mixer* mixer = currentMixer();
    // m_voice keeps its id after the clip runs out, so only the mixer can tell whether it still
    // sounds.
    return mixer && m_voice && mixer->isPlaying(m_voice);
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!canPlay("playOneShot()", clip.get())) return;
    Mixer* mixer = mixerOrWarn();
    if (!mixer) return;
    // Ended shots go first, so only sounding ones count towards the limit. Shots are appended as
    // they start, which makes the front the oldest.
    pruneOneShots(*mixer);
    if (m_oneShots.size() >= kMaxOneShots) {
        mixer->stop(m_oneShots.front().voice);
        m_oneShots.erase(m_oneShots.begin());
    }
    // A NaN scale counts as 1 and a negative one as 0. The scale is stored apart from the volume
    // so applyVolume can recompute the product: at volume 0.5 a scale of 3 plays at 1, and
    // lowering the volume to 0.2 gives 0.6.
    float scale = std::isnan(volumeScale) ? 1.0f : std::max(volumeScale, 0.0f);
    VoiceId voice =
        mixer->play({std::move(clip), std::min(clipVolume() * scale, 1.0f), false, true, {}, &object()});
    if (voice) m_oneShots.push_back({voice, scale});
}

void AudioSource::onActivate() {
    // The clip test keeps a source without one from logging on each activation.
    if (playOnActivate && m_clip) play();
}

void AudioSource::onDeactivate() { stop(); }

Mixer* AudioSource::currentMixer() const { return world().service<Mixer>(); }

Mixer* AudioSource::mixerOrWarn() {
    Mixer* mixer = currentMixer();
    if (!mixer && !m_warnedNoMixer) {
        Log::write(object().path() + ": no mixer is installed; the audio source stays silent");
        m_warnedNoMixer = true;
    }
    return mixer;
}

bool AudioSource::canPlay(const char* what, const AudioClip* clip) {
    if (!isLive()) {
        Log::write(object().path() + ": " + what + " on an inactive audio source is ignored");
        return false;
    }
    if (!clip) {
        Log::write(object().path() + ": " + what + " without a clip");
        return false;
    }
    return true;
}

void AudioSource::applyVolume() {
    Mixer* mixer = currentMixer();
    if (!mixer) return;
    if (m_voice) mixer->setVolume(m_voice, clipVolume());
    for (const OneShot& shot : m_oneShots)
        mixer->setVolume(shot.voice, std::min(clipVolume() * shot.scale, 1.0f));
}

void AudioSource::pruneOneShots(Mixer& mixer) {
    std::erase_if(m_oneShots, [&](const OneShot& shot) { return !mixer.isPlaying(shot.voice); });
}

void AudioSource::playOneShotByName(std::string clipName, float volumeScale) {
    playOneShot(ClipLibrary::global().clip(clipName), volumeScale);
}

std::string AudioSource::clipName() const { return m_clip ? m_clip->name : std::string(); }

// An empty name clears the clip. A name the library cannot load does the same, and either way the
// playing clip stops.
void AudioSource::setClipByName(const std::string& name) {
    setClip(name.empty() ? nullptr : ClipLibrary::global().clip(name));
}

// Volume, mute and clip go through their setters so that values set by name are clamped and reach
// playing voices; `loop` can be a plain field because it is read only in play().
void AudioSource::describe(TypeBuilder<AudioSource>& type) {
    type.named("AudioSource")
        .property<std::string>(
            "clip", [](const AudioSource& s) { return s.clipName(); },
            [](AudioSource& s, std::string name) { s.setClipByName(name); })
        .field("loop", &AudioSource::loop)
        .field("playOnActivate", &AudioSource::playOnActivate)
        .property<float>(
            "volume", [](const AudioSource& s) { return s.volume(); },
            [](AudioSource& s, float v) { s.setVolume(v); })
        .property<bool>(
            "mute", [](const AudioSource& s) { return s.mute(); },
            [](AudioSource& s, bool m) { s.setMute(m); })
        .property<bool>("isPlaying", [](const AudioSource& s) { return s.isPlaying(); })
        .method("play", &AudioSource::play)
        .method("stop", &AudioSource::stop)
        .method("playOneShot", &AudioSource::playOneShotByName);
}

}  // namespace zandor
