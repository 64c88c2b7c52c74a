#pragma once

#include "platform/data/Texture.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace zandor {

enum class ImageFormat { Unknown, Png, Jpeg };

// The format the first bytes announce; nothing past the signature is checked.
ImageFormat sniffImageFormat(std::span<const std::uint8_t> bytes);

// A decoded texture, or the reason there is none. The reason always starts with the name that
// was passed in (a file or a URL), so a log line built from it says where the bad image is.
struct DecodedImage {
    std::shared_ptr<const Texture> texture;
    std::string error;

    explicit operator bool() const { return texture != nullptr; }
};

// Largest image accepted, checked on the header before any pixels are allocated: a small file
// can announce a huge picture. [Limit: each side <= kMaxImageSide, area <= kMaxImagePixels]
inline constexpr int kMaxImageSide = 8192;
inline constexpr std::int64_t kMaxImagePixels = 16 * 1024 * 1024;  // 64 MiB of RGBA8

// PNG or JPEG bytes to an RGBA8 texture, rows top to bottom. Anything else, a file cut short (a
// JPEG without its end-of-image marker decodes to garbage instead of failing, so that marker is
// required), a broken stream or an oversized picture is an error. Safe to call from any thread.
DecodedImage decodeImage(std::span<const std::uint8_t> bytes, std::string_view name);

// Reads and decodes a file; the error names the file.
DecodedImage decodeImageFile(const std::filesystem::path& file);

// The decoding library keeps per-thread state (its last error message) that it frees only for
// threads it started itself. A worker thread of ours that decoded images calls this last.
void releaseImageDecoderThreadState();

}  // namespace zandor
