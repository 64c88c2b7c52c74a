/*
 * Simulates sound playback by bookkeeping alone: a started voice gets an end time on the clock,
 * and whether it still sounds is worked out by comparing that time with now. Live voices and the
 * event record are separate, so a volume change or clearing the record leaves the other untouched.
 * Ended voices stay in the list until the next successful start sweeps them out, so each query
 * checks the end time itself.
 */
#include "platform/audio/RecordingMixer.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

#include <algorithm>
#include <limits>

namespace zandor {

RecordingMixer::RecordingMixer(std::function<double()> clock) : m_clock(std::move(clock)) {}

VoiceId RecordingMixer::start(const PlayRequest& request, const std::optional<SoundPlacement>& placement) {
    if (!request.clip) {
        Log::write("Audio: " + request.sourceName() + " asked to play no clip");
        return {};
    }
    // Sweeping here keeps the voice list from growing with each finished one-shot.
    dropEnded();
    SoundEvent event;
    event.kind = SoundEvent::Kind::Play;
    event.voice = newVoiceId();
    event.clip = keep(request.clip->name);
    event.source = sourceOf(request);
    event.loop = request.loop;
    event.oneShot = request.oneShot;
    event.volume = std::clamp(request.volume, 0.0f, 1.0f);
    event.time = now();
    event.placement = placement;
    double endsAt =
        request.loop ? std::numeric_limits<double>::infinity() : event.time + request.clip->duration();
    // The end is exclusive: a 0.5 s clip started at 2.0 ends at 2.5 and no longer sounds at
    // exactly 2.5.
    m_voices.push_back({event, endsAt});
    record(event);
    tellPlayListeners(request);
    return event.voice;
}

void RecordingMixer::stop(VoiceId voice) {
    const Voice* sounding = findSounding(voice);
    if (!sounding) return;
    // Copied before the erase below, which invalidates the pointer. The copy carries the volume
    // last set, not necessarily the starting one.
    SoundEvent event = sounding->start;
    event.kind = SoundEvent::Kind::Stop;
    event.time = now();
    std::erase_if(m_voices, [&](const Voice& v) { return v.start.voice == voice; });
    record(event);
}

void RecordingMixer::setVolume(VoiceId voice, float volume) {
    for (Voice& v : m_voices)
        if (v.start.voice == voice) v.start.volume = std::clamp(volume, 0.0f, 1.0f);
}

bool RecordingMixer::isPlaying(VoiceId voice) const { return findSounding(voice) != nullptr; }

std::size_t RecordingMixer::timesPlayed(std::string_view clip) const {
    return static_cast<std::size_t>(std::count_if(m_events.begin(), m_events.end(), [&](const SoundEvent& e) {
        return e.kind == SoundEvent::Kind::Play && e.clip == clip;
    }));
}

std::vector<SoundEvent> RecordingMixer::events() const {
    // Until the ring is full m_oldest is 0, so this takes everything and the second insert adds
    // nothing.
    std::vector<SoundEvent> inOrder(m_events.begin() + static_cast<std::ptrdiff_t>(m_oldest), m_events.end());
    inOrder.insert(inOrder.end(), m_events.begin(), m_events.begin() + static_cast<std::ptrdiff_t>(m_oldest));
    return inOrder;
}

void RecordingMixer::clearEvents() {
    m_events.clear();
    m_oldest = 0;
}

std::vector<SoundEvent> RecordingMixer::sounding() const {
    std::vector<SoundEvent> out;
    double t = now();
    for (const Voice& v : m_voices)
        if (t < v.endsAt) out.push_back(v.start);
    return out;
}

const RecordingMixer::Voice* RecordingMixer::findSounding(VoiceId voice) const {
    if (!voice) return nullptr;
    double t = now();
    for (const Voice& v : m_voices)
        if (v.start.voice == voice) return t < v.endsAt ? &v : nullptr;
    return nullptr;
}

void RecordingMixer::record(const SoundEvent& event) {
    if (m_events.size() < kMaxEvents) {
        // Reserved whole at once: untouched, the pages cost nothing, and the ring never moves.
        if (m_events.capacity() < kMaxEvents) m_events.reserve(kMaxEvents);
        m_events.push_back(event);
        return;
    }
    // With 100000 events kept, the next one overwrites slot 0 and m_oldest becomes 1, now the
    // oldest entry.
    m_events[m_oldest] = event;
    m_oldest = (m_oldest + 1) % kMaxEvents;
}

// Set nodes never move, so the returned view stays valid as more names are added; erasing from
// m_names would leave recorded events dangling.
std::string_view RecordingMixer::keep(std::string_view name) {
    auto found = m_names.find(name);
    if (found == m_names.end()) found = m_names.emplace(name).first;
    return *found;
}

std::string_view RecordingMixer::sourceOf(const PlayRequest& request) {
    if (!request.sourceObject) return keep(request.source);
    HandleId id = request.sourceObject->handleId();
    KnownPath& known = m_paths[id.index];
    // The empty-path test catches a slot just created by operator[], whose default generation 0
    // could otherwise match.
    if (known.path.empty() || known.generation != id.generation) known = {id.generation, keep(request.sourceObject->path())};
    return known.path;
}

void RecordingMixer::dropEnded() {
    double t = now();
    std::erase_if(m_voices, [&](const Voice& v) { return t >= v.endsAt; });
}

}  // namespace zandor
