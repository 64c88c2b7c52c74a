/*
 * Runs a clock over one clip at a time from a list of named clips. play() selects a clip by name,
 * onFrame() adds the frame time, and a clip that does not loop ends by itself at its length. Two
 * indices into the list carry the state: m_playing is the running clip or -1, while m_last stays
 * on the latest one, so its name and time can still be read after it has ended.
 */
#include "platform/anim/ClipPlayer.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace zandor {

void ClipInfo::describe(TypeBuilder<ClipInfo>& type) {
    type.named("ClipInfo").field("name", &ClipInfo::name).field("length", &ClipInfo::length).field("loop", &ClipInfo::loop);
}

int ClipPlayer::find(const std::string& clip) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == clip) return static_cast<int>(i);
    return -1;
}

// Playing the clip that is already running lets it go on from its current time. After stop() or a
// natural end m_playing is -1, so the same call starts it again from 0.
bool ClipPlayer::play(const std::string& clip) {
    int index = find(clip);
    if (index < 0) {
        // Each unknown name is logged once per player, so a call repeated every frame does not
        // fill the log.
        if (std::find(m_reported.begin(), m_reported.end(), clip) == m_reported.end()) {
            m_reported.push_back(clip);
            std::string known;
            for (const ClipInfo& c : clips) known += (known.empty() ? "" : ", ") + c.name;
            Log::write(describeTracked(*this) + ": play: no clip \"" + clip + "\" (it has " +
                       (known.empty() ? std::string("none") : known) + "); nothing changes");
        }
        return false;
    }
    if (index != m_playing) m_time = 0;
    m_playing = m_last = index;
    return true;
}

// Leaves m_last alone: currentClip() still names the clip, and normalizedTime() reads 0.
void ClipPlayer::stop() {
    m_playing = -1;
    m_time = 0;
}

bool ClipPlayer::isPlaying(const std::string& clip) const {
    return m_playing >= 0 && clips[static_cast<std::size_t>(m_playing)].name == clip;
}

std::string ClipPlayer::currentClip() const {
    return m_last >= 0 && m_last < static_cast<int>(clips.size()) ? clips[static_cast<std::size_t>(m_last)].name : "";
}

// The time of a looping clip is not wrapped, so 5 seconds into a clip of length 2 gives 2.5. A
// length of 0 or less gives 0, which avoids the division.
float ClipPlayer::normalizedTime() const {
    if (m_last < 0 || m_last >= static_cast<int>(clips.size())) return 0;
    float length = clips[static_cast<std::size_t>(m_last)].length;
    return length > 0 ? m_time / length : 0;
}

void ClipPlayer::onActivate() {
    if (playAutomatically && !defaultClip.empty()) play(defaultClip);
}

void ClipPlayer::onFrame() {
    // The clip list is content and may have changed under a clip that is playing.
    if (m_playing < 0) return;
    // The list became shorter than the playing index, so the clip is gone and playback stops.
    if (m_playing >= static_cast<int>(clips.size())) {
        stop();
        return;
    }
    const ClipInfo& clip = clips[static_cast<std::size_t>(m_playing)];
    m_time += world().time().deltaTime();
    if (clip.loop || m_time < clip.length) return;
    // The last frame usually overshoots. With length 2 and time 2.03 the time is set back to 2, so
    // normalizedTime() reads exactly 1 afterwards; max keeps a negative length from giving a
    // negative time.
    m_time = std::max(clip.length, 0.0f);
    m_playing = -1;
}

void ClipPlayer::describe(TypeBuilder<ClipPlayer>& type) {
    type.named("ClipPlayer")
        .field("clips", &ClipPlayer::clips)
        .field("defaultClip", &ClipPlayer::defaultClip)
        .field("playAutomatically", &ClipPlayer::playAutomatically)
        .property<bool>("isPlaying", [](const ClipPlayer& p) { return p.isPlaying(); })
        .property<std::string>("currentClip", [](const ClipPlayer& p) { return p.currentClip(); })
        .method("play", &ClipPlayer::play)
        .method("stop", &ClipPlayer::stop);
}

}  // namespace zandor
