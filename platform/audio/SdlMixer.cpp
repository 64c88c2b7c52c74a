/*
 * Plays clips on the system's sound device through SDL_mixer and hands out voice ids with which
 * callers stop, adjust or query a sound. A play request has its clip converted to the device's
 * format on first use, takes an idle mix channel, starts there and then records a new id under the
 * channel's number. Later calls look that id up, so an id whose channel has since been taken over
 * finds nothing and has no effect. When the device cannot be opened, a mixer that needs none takes
 * its place.
 */
#include "platform/audio/SdlMixer.h"

#include "platform/audio/RecordingMixer.h"
#include "platform/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace zandor {
namespace {

constexpr int kFrequency = 44100;  // [Hz]
constexpr int kChannels = 2;
constexpr int kBufferFrames = 1024;  // ~23 ms at 44.1 kHz: low enough for gunfire
constexpr int kInitialMixChannels = 32;
constexpr int kMaxMixChannels = 256;  // voices that sound at once

class SdlMixer final : public Mixer {
public:
    // Opens the device, or explains in `error` why not (and leaves SDL's audio as it was).
    static std::unique_ptr<SdlMixer> open(std::string& error);
    ~SdlMixer() override;

    VoiceId play(const PlayRequest& request) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool isPlaying(VoiceId voice) const override;
    std::string_view backendName() const override { return "sdl"; }

private:
    // A clip converted to the device format. SDL_mixer's chunk points into `pcm`, which must
    // therefore live as long as the chunk.
    struct Converted {
        std::shared_ptr<const AudioClip> clip;  // keeps the key's address valid
        std::vector<Uint8> pcm;
        Mix_Chunk* chunk = nullptr;
    };

    SdlMixer(int frequency, Uint16 format, int channels);
    Mix_Chunk* chunkFor(const std::shared_ptr<const AudioClip>& clip);
    int freeChannel();
    int channelOf(VoiceId voice) const;

    int m_frequency;
    Uint16 m_format;
    int m_channels;
    // Indexed by channel number, so its size must match the number of allocated mix channels. A
    // sound that ends by itself leaves its id here until the channel is reused.
    std::vector<VoiceId> m_channelVoice;  // the voice that last started on each mix channel
    std::unordered_map<const AudioClip*, Converted> m_converted;
    bool m_warnedFull = false;
};

// Clamps before scaling: 0.5 becomes 64, while 1.5 becomes 128, SDL_mixer's maximum.
int toMixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

std::unique_ptr<SdlMixer> SdlMixer::open(std::string& error) {
    // SDL counts subsystem starts, so every failure exit after this one has to quit the subsystem
    // once to balance it.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // With no sound card, opening the ALSA default device fails only after a burst of noise from
    // the ALSA library on standard error; a driver that knows no device at all is skipped.
    if (SDL_GetNumAudioDevices(0) == 0) {
        // Only a count of zero ends here; SDL answers -1 when it cannot list the devices, and the
        // open below is then still tried.
        const char* driver = SDL_GetCurrentAudioDriver();
        error = std::string("the ") + (driver ? driver : "audio") + " driver finds no output device";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kChannels, kBufferFrames) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may run at another rate or channel count than asked for, so clips are converted
    // to what it reports.
    Mix_QuerySpec(&frequency, &format, &channels);
    Mix_AllocateChannels(kInitialMixChannels);
    return std::unique_ptr<SdlMixer>(new SdlMixer(frequency, format, channels));
}

SdlMixer::SdlMixer(int frequency, Uint16 format, int channels)
    : m_frequency(frequency), m_format(format), m_channels(channels), m_channelVoice(kInitialMixChannels) {}

SdlMixer::~SdlMixer() {
    // Sounds stop before their chunks go. Freeing a quick-loaded chunk leaves its samples alone;
    // they belong to `pcm` and are released with the map.
    Mix_HaltChannel(-1);
    for (auto& [clip, converted] : m_converted) Mix_FreeChunk(converted.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Converts a clip once and keeps the result for the mixer's life. A failure gives null and stores
// nothing, so the next play of that clip tries again.
Mix_Chunk* SdlMixer::chunkFor(const std::shared_ptr<const AudioClip>& clip) {
    if (auto it = m_converted.find(clip.get()); it != m_converted.end()) return it->second.chunk;

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels), clip->sampleRate, m_format,
                          static_cast<Uint8>(m_channels), m_frequency) < 0) {
        Log::write("Audio: clip " + clip->name + " cannot be converted (" + SDL_GetError() + ")");
        return nullptr;
    }
    Converted converted;
    converted.clip = clip;
    const std::size_t inputBytes = clip->samples.size() * sizeof(std::int16_t);
    // SDL converts in place, so the buffer must hold the largest intermediate result, not just the
    // input. For example, 1,000 mono samples are 2,000 bytes, but fill 4,000 on a 16-bit stereo
    // device at the same rate.
    converted.pcm.resize(inputBytes * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::memcpy(converted.pcm.data(), clip->samples.data(), inputBytes);
    cvt.buf = converted.pcm.data();
    cvt.len = static_cast<int>(inputBytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        Log::write("Audio: clip " + clip->name + " cannot be converted (" + SDL_GetError() + ")");
        return nullptr;
    }
    // Trimmed before the chunk is made, because the chunk takes both address and length from
    // `pcm`.
    converted.pcm.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len));
    converted.chunk = Mix_QuickLoad_RAW(converted.pcm.data(), static_cast<Uint32>(converted.pcm.size()));
    if (!converted.chunk) {
        Log::write("Audio: clip " + clip->name + " cannot be loaded (" + Mix_GetError() + ")");
        return nullptr;
    }
    Mix_Chunk* chunk = converted.chunk;
    // Moving the vector hands over its storage without relocating it, so the chunk's pointer into
    // it stays good.
    m_converted.emplace(clip.get(), std::move(converted));
    return chunk;
}

// Gives an idle channel, or -1 at the cap. When all are busy the count doubles, 32 to 64 to 128 to
// 256, and sounds already playing keep their channels.
int SdlMixer::freeChannel() {
    int channel = Mix_GroupAvailable(-1);
    if (channel >= 0) return channel;
    int count = static_cast<int>(m_channelVoice.size());
    if (count >= kMaxMixChannels) return -1;
    int grown = std::min(count * 2, kMaxMixChannels);
    Mix_AllocateChannels(grown);
    m_channelVoice.resize(static_cast<std::size_t>(grown));
    return Mix_GroupAvailable(-1);
}

int SdlMixer::channelOf(VoiceId voice) const {
    // Unused channels hold an empty id, so an empty `voice` would otherwise match one of them.
    if (!voice) return -1;
    auto it = std::find(m_channelVoice.begin(), m_channelVoice.end(), voice);
    return it == m_channelVoice.end() ? -1 : static_cast<int>(it - m_channelVoice.begin());
}

VoiceId SdlMixer::play(const PlayRequest& request) {
    if (!request.clip) {
        Log::write("Audio: " + request.sourceName() + " asked to play no clip");
        return {};
    }
    if (request.clip->samples.empty()) return {};
    Mix_Chunk* chunk = chunkFor(request.clip);
    if (!chunk) return {};
    int channel = freeChannel();
    if (channel < 0) {
        // Logged once per mixer, since a crowded scene could otherwise write a line for every
        // refused sound.
        if (!m_warnedFull)
            Log::write("Audio: all " + std::to_string(kMaxMixChannels) + " voices are busy; " +
                       request.clip->name + " of " + request.sourceName() + " is not played");
        m_warnedFull = true;
        return {};
    }
    // The volume goes on before the start, so the first samples do not sound at the level of
    // the channel's previous voice.
    Mix_Volume(channel, toMixVolume(request.volume));
    // A loop count of -1 repeats until halted; 0 plays the clip once.
    if (Mix_PlayChannel(channel, chunk, request.loop ? -1 : 0) < 0) {
        Log::write("Audio: " + request.clip->name + " cannot be played (" + Mix_GetError() + ")");
        return {};
    }
    VoiceId voice = newVoiceId();
    // Replaces the id of the channel's finished voice, so a late stop or volume change for that
    // one cannot reach the new sound.
    m_channelVoice[static_cast<std::size_t>(channel)] = voice;
    tellPlayListeners(request);
    return voice;
}

void SdlMixer::stop(VoiceId voice) {
    int channel = channelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    m_channelVoice[static_cast<std::size_t>(channel)] = {};
}

void SdlMixer::setVolume(VoiceId voice, float volume) {
    int channel = channelOf(voice);
    if (channel >= 0) Mix_Volume(channel, toMixVolume(volume));
}

bool SdlMixer::isPlaying(VoiceId voice) const {
    int channel = channelOf(voice);
    // Finding the id is not enough, as it outlasts the sound; the channel itself tells whether it
    // still plays.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace

std::unique_ptr<Mixer> openDeviceMixer(std::function<double()> fallbackClock) {
    std::string error;
    // `error` is filled only when this gives null, which is when the log line below uses it.
    if (auto mixer = SdlMixer::open(error)) return mixer;
    Log::write("Audio: no sound device (" + error + "); running on without sound");
    return std::make_unique<RecordingMixer>(std::move(fallbackClock));
}

}  // namespace zandor
