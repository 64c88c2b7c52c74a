/*
 * Turns the bytes of a RIFF/WAVE file into interleaved signed 16-bit samples. Both entry points,
 * one for bytes in memory and one for a path, share one decode step: it walks the chunks, has the
 * fmt chunk checked into a Format, and only then converts the data chunk. An unsupported format is
 * refused before conversion starts, so converting a sample has no error path. A failure travels as
 * a reason string and leaves as a DecodedClip without a clip, the reason prefixed with the
 * caller's name or the file's path.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

namespace zandor {
namespace {

// Our clips are seconds long; a sound file past this is a mistake, not content. [bytes]
constexpr std::uintmax_t kMaxWavFileBytes = 64u * 1024 * 1024;

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Assembled byte by byte, so the result depends on neither the host's byte order nor alignment.
// The caller must have checked that four bytes exist at `at`. Each byte is widened to 32 bits
// first, which keeps the shift by 24 out of the sign bit of an int.
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 3]} << 24);
}

std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Compares exactly four bytes with no terminator, which is why "fmt " needs its trailing space.
// The caller checks the bounds.
bool tagIs(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

// Fields of a fmt chunk. Once readFormat returns one, `code` is PCM or float, never the extensible
// wrapper, and blockAlign is nonzero and equals channels times bytes per sample.
struct Format {
    std::uint16_t code = 0;
    int channels = 0;
    int sampleRate = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
};

std::optional<Format> readFormat(std::span<const std::uint8_t> chunk, std::string& error) {
    if (chunk.size() < 16) {
        error = "fmt chunk is too short";
        return std::nullopt;
    }
    Format f;
    f.code = le16(chunk, 0);
    f.channels = le16(chunk, 2);
    // Capped at 2^30 before the cast so a huge rate cannot turn negative: 0xFFFFFFFF becomes
    // 1073741824, which the range check below refuses.
    f.sampleRate = static_cast<int>(std::min<std::uint32_t>(le32(chunk, 4), 1u << 30));
    f.blockAlign = le16(chunk, 12);
    f.bitsPerSample = le16(chunk, 14);
    if (f.code == kFormatExtensible) {
        // The wrapped code sits at offset 24 and takes two bytes, hence 26. It replaces the outer
        // code, so the checks below judge the real sample format.
        if (chunk.size() < 26) {
            error = "extensible fmt chunk is too short";
            return std::nullopt;
        }
        f.code = le16(chunk, 24);  // the first two bytes of the sub-format GUID
    }
    if (f.code != kFormatPcm && f.code != kFormatFloat) {
        error = "format " + std::to_string(f.code) + " is not PCM (compressed WAV is not supported)";
        return std::nullopt;
    }
    if (f.channels < 1 || f.channels > 2) {
        error = std::to_string(f.channels) + " channels; only mono and stereo are supported";
        return std::nullopt;
    }
    if (f.sampleRate < 8000 || f.sampleRate > 192000) {
        error = "sample rate " + std::to_string(f.sampleRate) + " Hz is out of range (8000..192000)";
        return std::nullopt;
    }
    bool pcmBits = f.code == kFormatPcm && (f.bitsPerSample == 8 || f.bitsPerSample == 16 ||
                                            f.bitsPerSample == 24 || f.bitsPerSample == 32);
    bool floatBits = f.code == kFormatFloat && f.bitsPerSample == 32;
    if (!pcmBits && !floatBits) {
        error = std::to_string(f.bitsPerSample) + "-bit samples are not supported";
        return std::nullopt;
    }
    // 16-bit stereo must give 2 * 16 / 8 = 4. decode divides by blockAlign but steps by bytes per
    // sample, so this equality keeps its reads inside the data chunk and its divisor nonzero.
    if (f.blockAlign != f.channels * f.bitsPerSample / 8) {
        error = "block size " + std::to_string(f.blockAlign) + " does not match the sample format";
        return std::nullopt;
    }
    return f;
}

// `p` must point at bitsPerSample / 8 readable bytes. Wider integer samples lose their low bytes
// without rounding.
std::int16_t toSample16(const std::uint8_t* p, const Format& f) {
    switch (f.bitsPerSample) {
        case 8:
            // Moves the midpoint 128 to zero and scales up: 0 gives -32768, 128 gives 0 and 255
            // gives 32512.
            return static_cast<std::int16_t>((p[0] - 128) * 256);  // 8-bit WAV is unsigned
        case 16:
            return static_cast<std::int16_t>(p[0] | (p[1] << 8));
        case 24:
            return static_cast<std::int16_t>(p[1] | (p[2] << 8));  // the top 16 of 24 bits
        default:
            // Only 32-bit samples can be either float or integer, so this is the one width where
            // the code has to be looked at.
            if (f.code == kFormatFloat) {
                float v;
                std::memcpy(&v, p, sizeof v);
                // Clamping would let a NaN through to lround, which has no defined result for it.
                // Infinities become silence too, not full scale.
                if (!std::isfinite(v)) v = 0;
                // Scaling by 32767 keeps +1.0 within 16 bits; -1.0 gives -32767, so a float never
                // yields -32768.
                return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
            }
            return static_cast<std::int16_t>(p[2] | (p[3] << 8));
    }
}

DecodedClip failure(std::string_view name, const std::string& reason) {
    return {nullptr, std::string(name) + ": " + reason};
}

// The clip, or nullptr with `error` set.
std::shared_ptr<AudioClip> decode(std::span<const std::uint8_t> bytes, std::string& error) {
    auto fail = [&](std::string reason) {
        error = std::move(reason);
        return nullptr;
    };
    // The size test comes first because the tag comparisons read up to byte 12 unchecked.
    if (bytes.size() < 12 || !tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE"))
        return fail("not a WAV file (no RIFF/WAVE header)");

    std::optional<Format> format;
    std::span<const std::uint8_t> data;
    bool haveData = false;
    // The RIFF size in the header is often wrong in files written by streaming tools, so the
    // chunks are walked up to the real end of the bytes.
    std::size_t at = 12;
    // Fewer than eight bytes left cannot hold a chunk header, so such a tail is ignored.
    while (at + 8 <= bytes.size()) {
        std::size_t size = le32(bytes, at + 4);
        std::size_t body = at + 8;
        bool isData = tagIs(bytes, at, "data");
        // Compared with what remains, not by adding size to body, so a huge declared size cannot
        // wrap around. The loop condition guarantees that body is not past the end.
        if (size > bytes.size() - body) {
            if (isData)
                return fail("data chunk is cut short (declares " + std::to_string(size) + " bytes, " +
                            std::to_string(bytes.size() - body) + " present)");
            return fail("chunk '" + std::string(reinterpret_cast<const char*>(bytes.data() + at), 4) +
                        "' is cut short");
        }
        // A later fmt chunk replaces an earlier one, and a bad one fails the whole file; for data
        // chunks the first one counts. Other chunks are skipped.
        if (tagIs(bytes, at, "fmt ")) {
            format = readFormat(bytes.subspan(body, size), error);
            if (!format) return nullptr;
        } else if (isData && !haveData) {
            data = bytes.subspan(body, size);
            haveData = true;
        }
        // A chunk at 12 with size 5 has its body at 20 and the next header at 26. If the last pad
        // byte is absent, `at` lands one past the end and the loop simply stops.
        at = body + size + (size & 1);  // chunks are padded to an even size
    }
    // Checked after the walk, so fmt and data may come in either order.
    if (!format) return fail("no fmt chunk");
    if (!haveData) return fail("no data chunk");

    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = format->sampleRate;
    clip->channels = format->channels;
    const std::size_t bytesPerSample = static_cast<std::size_t>(format->bitsPerSample / 8);
    // A trailing partial frame is dropped rather than read past.
    const std::size_t frames = data.size() / static_cast<std::size_t>(format->blockAlign);
    clip->samples.resize(frames * static_cast<std::size_t>(format->channels));
    for (std::size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = toSample16(data.data() + i * bytesPerSample, *format);
    return clip;
}

}  // namespace

DecodedClip decodeWav(std::span<const std::uint8_t> bytes, std::string_view name) {
    std::string error;
    std::shared_ptr<AudioClip> clip = decode(bytes, error);
    if (!clip) return failure(name, error);
    clip->name = std::string(name);
    return {std::move(clip), {}};
}

// Errors carry the path while the clip gets `clipName`. The size limit is applied before the
// buffer is allocated, and a read that delivers fewer bytes than the reported size fails.
DecodedClip loadWavFile(const std::filesystem::path& file, std::string clipName) {
    const std::string where = file.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return failure(where, "file not found");
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return failure(where, "cannot read (" + ec.message() + ")");
    if (size > kMaxWavFileBytes) return failure(where, "file too large for a sound clip");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return failure(where, "cannot read");
    std::string error;
    std::shared_ptr<AudioClip> clip = decode(bytes, error);
    if (!clip) return failure(where, error);
    clip->name = std::move(clipName);
    return {std::move(clip), {}};
}

}  // namespace zandor
