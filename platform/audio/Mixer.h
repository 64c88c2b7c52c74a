#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zandor {

// One sound being played. Ids are unique in the process, so an id kept from a mixer that was
// replaced never names a voice of the new one. The empty id names nothing.
struct VoiceId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(VoiceId, VoiceId) = default;
};

class SceneObject;

struct PlayRequest {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;   // [0, 1], the source's volume, mute and one-shot scale applied
    bool loop = false;     // plays until stopped
    bool oneShot = false;  // fire and forget; only the record tells it apart
    std::string source;    // who plays it, for the record and messages, when there is no sourceObject
    // The audio source's object, read only during play(): its path names the sound in the record
    // and in messages, and is built only when one of them needs it, so a shot allocates nothing.
    const SceneObject* sourceObject = nullptr;

    // The object's path, or `source`.
    std::string sourceName() const;
};

// Where the sound goes. A world service (world.service<Mixer>()), main thread only. Two
// backends: the sound device (openDeviceMixer in SdlMixer.h) and RecordingMixer, which plays
// nothing and remembers what it was asked to play. Sources stop their voices when they are
// deactivated or destroyed, so a mixer stays installed until the world's objects are gone (or
// is removed first).
// A sound at a place in the world rather than on a source: where it is, how much of it is placed
// (0 flat, 1 fully placed), its pitch and the distances (metres) between which it fades.
struct SoundPlacement {
    Vec3 position;
    float blend = 1;
    float pitch = 1;
    float minDistance = 1;
    float maxDistance = 500;
};

class Mixer;

// Told of each sound a mixer starts, after it started: the subtitles read the voices from it. A
// listener removes itself before it goes, and adds or removes no listener while it is told; a
// mixer that goes first says so, and the listener forgets it.
class PlayListener {
public:
    virtual void soundStarted(const PlayRequest& request) = 0;
    virtual void mixerGone(Mixer& /*mixer*/) {}

protected:
    ~PlayListener() = default;
};

class Mixer {
public:
    virtual ~Mixer();   // tells the listeners still added

    // Starts a voice; the empty id when it cannot (no clip, no free channel: logged).
    virtual VoiceId play(const PlayRequest& request) = 0;
    // A sound placed in the world. The recording keeps the placement; the sound device plays it
    // flat, at its volume.
    virtual VoiceId playAt(const PlayRequest& request, const SoundPlacement& /*placement*/) { return play(request); }
    // Ids of voices that ended already, or of another mixer, are ignored.
    virtual void stop(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    // True until a voice that does not loop reaches its end, or until it is stopped.
    virtual bool isPlaying(VoiceId voice) const = 0;
    virtual std::string_view backendName() const = 0;

    // A listener added twice is told once; removing one that is not there changes nothing.
    void addPlayListener(PlayListener& listener);
    void removePlayListener(PlayListener& listener);

protected:
    static VoiceId newVoiceId();
    // Each backend calls this once per voice it started.
    void tellPlayListeners(const PlayRequest& request) const;

private:
    std::vector<PlayListener*> m_playListeners;
};

}  // namespace zandor
