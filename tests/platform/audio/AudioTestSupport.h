/*
 * Builds WAV files in memory, byte by byte, so that a test can choose each header field, including
 * ones that disagree with the data. The put functions append little-endian values, fmtChunk and
 * dataChunk turn them into complete chunks, and riff joins the chunks and adds the outer header.
 * The result can go straight to a decoder or through writeFile into a TempFolder. The two scope
 * classes undo their effect on the file system or the environment when they are destroyed.
 */
#pragma once

#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zandor::testing {

using Bytes = std::vector<std::uint8_t>;

// RIFF stores numbers low byte first, so 0x1234 becomes 34 12. Bits above the sixteenth are
// dropped.
inline void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// The low half goes first, which keeps all four bytes in little-endian order: 0x11223344 becomes
// 44 33 22 11.
inline void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Reads exactly four characters and writes no terminator, so a shorter name needs padding, as in
// "fmt " with its trailing space.
inline void putTag(Bytes& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// What the fmt chunk says: WavFormat().channels(2).rate(44100).
struct WavFormat {
    unsigned formatCode = 1;  // 1 PCM, 3 float, 0xFFFE extensible (then subFormatCode applies)
    unsigned subFormatCode = 1;
    unsigned channelCount = 1;
    std::uint32_t sampleRate = 22050;
    unsigned bitsPerSample = 16;
    std::optional<unsigned> blockSize;  // default: channels * bits / 8

    WavFormat& format(unsigned v) {
        formatCode = v;
        return *this;
    }
    WavFormat& subFormat(unsigned v) {
        subFormatCode = v;
        return *this;
    }
    WavFormat& channels(unsigned v) {
        channelCount = v;
        return *this;
    }
    WavFormat& rate(std::uint32_t v) {
        sampleRate = v;
        return *this;
    }
    WavFormat& bits(unsigned v) {
        bitsPerSample = v;
        return *this;
    }
    WavFormat& blockAlign(unsigned v) {
        blockSize = v;
        return *this;
    }
};

// The "fmt " chunk that `f` describes.
inline Bytes fmtChunk(const WavFormat& f) {
    Bytes b;
    putTag(b, "fmt ");
    bool extensible = f.formatCode == 0xFFFE;
    // The size excludes the eight bytes of tag and size. The extensible form adds 24 bytes to the
    // basic 16: the extension's length field (2) and the extension itself (22).
    put32(b, extensible ? 40 : 16);
    put16(b, f.formatCode);
    put16(b, f.channelCount);
    put32(b, f.sampleRate);
    // Stereo at 16 bits gives 2 * 16 / 8 = 4 bytes per frame. An explicit block size also changes
    // the byte rate written next, so those two fields stay consistent with each other.
    unsigned align = f.blockSize.value_or(f.channelCount * f.bitsPerSample / 8);
    put32(b, f.sampleRate * align);
    put16(b, align);
    put16(b, f.bitsPerSample);
    if (extensible) {
        // Counts what follows this field: 2 for the valid bits, 4 for the channel mask and 16 for
        // the sub-format identifier.
        put16(b, 22);
        put16(b, f.bitsPerSample);
        put32(b, f.channelCount == 2 ? 3 : 4);
        put16(b, f.subFormatCode);
        // These 14 bytes complete the 16-byte sub-format identifier whose first two bytes are the
        // code just written.
        for (std::uint8_t byte :
             {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71})
            b.push_back(byte);
    }
    return b;
}

// `declared` changes only the size in the header, never the bytes that follow, so a chunk can
// claim more or less than it holds.
inline Bytes dataChunk(const Bytes& data, std::optional<std::uint32_t> declared = std::nullopt) {
    Bytes b;
    putTag(b, "data");
    put32(b, declared.value_or(static_cast<std::uint32_t>(data.size())));
    for (std::uint8_t byte : data) b.push_back(byte);
    // RIFF chunks start on even offsets. The padding byte is not counted in the size: three data
    // bytes give a size of 3 but a chunk of 8 + 3 + 1 = 12 bytes.
    if (data.size() % 2) b.push_back(0);
    return b;
}

inline Bytes riff(const std::vector<Bytes>& chunks) {
    Bytes body;
    putTag(body, "WAVE");
    for (const Bytes& c : chunks)
        for (std::uint8_t byte : c) body.push_back(byte);
    Bytes b;
    putTag(b, "RIFF");
    // Covers "WAVE" and the chunks but not the eight bytes of the RIFF header. A basic fmt chunk
    // (24 bytes) and four data bytes (12 with their header) give 4 + 24 + 12 = 40, in a file of 48
    // bytes.
    put32(b, static_cast<std::uint32_t>(body.size()));
    for (std::uint8_t byte : body) b.push_back(byte);
    return b;
}

inline Bytes wav(const WavFormat& f, const Bytes& data) { return riff({fmtChunk(f), dataChunk(data)}); }

inline Bytes pcm16(const std::vector<std::int16_t>& samples) {
    Bytes b;
    // The cast keeps the two's complement bits, so -2 is written as FE FF.
    for (std::int16_t s : samples) put16(b, static_cast<std::uint16_t>(s));
    return b;
}

// A clip of `seconds` of silence at 8 kHz: only its length matters to the mixers' records.
inline std::shared_ptr<const AudioClip> clipOf(std::string name, double seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = 8000;
    // A fraction of a sample is cut off; 0.5 seconds gives 4000 samples.
    clip->samples.assign(static_cast<std::size_t>(seconds * 8000), 0);
    return clip;
}

inline void writeFile(const std::filesystem::path& file, const Bytes& bytes) {
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file can be read as soon as the function returns.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zandor-audio-XXXXXX").string();
        // mkdtemp replaces the X characters in place, which is why it gets the string's writable
        // buffer.
        m_path = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        // The overload with an error code keeps a failed removal from throwing a filesystem error
        // out of the destructor.
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Sets an environment variable for the life of the object, then puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        // The old value is copied before setenv runs, because that call may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name)) m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; a string literal does.
    const char* m_name;
    // Empty when the variable was not set, which differs from one set to an empty string: the
    // first is unset again, the second restored.
    std::optional<std::string> m_old;
};

}  // namespace zandor::testing
