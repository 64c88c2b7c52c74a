#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zandor {

// Decoded sound: signed 16-bit samples, channels interleaved. Immutable once loaded and shared
// by every source that plays it.
struct AudioClip {
    std::string name;        // "sounds/gunshot" for content clips: what recordings show
    int sampleRate = 22050;  // [Hz, 8000..192000]
    int channels = 1;        // 1 (mono) or 2 (stereo)
    std::vector<std::int16_t> samples;

    std::size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    double duration() const {
        return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
    }  // [s]
};

struct DecodedClip {
    std::shared_ptr<const AudioClip> clip;
    std::string error;  // starts with the name that was passed in

    explicit operator bool() const { return clip != nullptr; }
};

// RIFF/WAVE with PCM samples of 8, 16, 24 or 32 bits or 32-bit floats, mono or stereo (also in
// the extensible wrapper). Compressed formats, more channels, and a file whose data chunk is
// cut short are errors. The clip takes `name`.
DecodedClip decodeWav(std::span<const std::uint8_t> bytes, std::string_view name);

// Reads and decodes a WAV file; errors name the file.
DecodedClip loadWavFile(const std::filesystem::path& file, std::string clipName);

}  // namespace zandor
