#include "platform/data/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

namespace zandor {
namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// A file larger than this is not read at all (it is not a sprite). [bytes]
constexpr std::uintmax_t kMaxImageFileBytes = 64u * 1024 * 1024;

struct Size {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

std::uint32_t readBigEndian32(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           std::uint32_t{b[at + 3]};
}

std::uint32_t readBigEndian16(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 8) | std::uint32_t{b[at + 1]};
}

// The size a PNG declares in its IHDR chunk, which the format puts first.
std::optional<Size> pngSize(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        error = "PNG header is cut short or damaged";
        return std::nullopt;
    }
    return Size{readBigEndian32(bytes, 16), readBigEndian32(bytes, 20)};
}

// Walks the JPEG segments up to the first scan. Gives the frame size, and checks that the
// end-of-image marker follows the scan: inside entropy-coded data every 0xFF byte is followed by
// 0x00 or a restart marker, so FF D9 after the scan start can only be the real end of the image
// (the thumbnail of an EXIF segment has its own FF D9, which the walk skips over).
std::optional<Size> jpegSize(std::span<const std::uint8_t> bytes, std::string& error) {
    std::optional<Size> size;
    std::size_t at = 2;  // after FF D8
    for (;;) {
        while (at < bytes.size() && bytes[at] != 0xFF) ++at;  // tolerate junk between segments
        while (at < bytes.size() && bytes[at] == 0xFF) ++at;  // fill bytes
        if (at >= bytes.size()) {
            error = "JPEG is cut short before its image data";
            return std::nullopt;
        }
        std::uint8_t marker = bytes[at++];
        bool standalone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
        if (standalone) continue;
        if (marker == 0xD9) {
            error = "JPEG ends before its image data";
            return std::nullopt;
        }
        if (at + 2 > bytes.size()) {
            error = "JPEG is cut short in a segment header";
            return std::nullopt;
        }
        std::size_t length = readBigEndian16(bytes, at);
        if (length < 2 || at + length > bytes.size()) {
            error = "JPEG is cut short in a segment";
            return std::nullopt;
        }
        bool frameHeader =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader && length >= 7 && !size)
            size = Size{readBigEndian16(bytes, at + 5), readBigEndian16(bytes, at + 3)};
        at += length;
        if (marker == 0xDA) break;  // start of scan: entropy-coded data follows
    }
    if (!size) {
        error = "JPEG has no frame header";
        return std::nullopt;
    }
    for (std::size_t i = at; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xD9) return size;
    error = "JPEG is cut short (no end-of-image marker)";
    return std::nullopt;
}

std::string describeLimit(const Size& size) {
    return "image of " + std::to_string(size.width) + "x" + std::to_string(size.height) +
           " pixels is over the limit (" + std::to_string(kMaxImageSide) + " per side, " +
           std::to_string(kMaxImagePixels) + " pixels)";
}

void initialiseDecodersOnce() {
    // The loaders initialise themselves on first use without a lock; doing it once up front
    // keeps two threads that decode their first images together from racing on it.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

std::shared_ptr<Texture> toRgbaTexture(SDL_Surface* surface, std::string_view name, std::string& error) {
    // Palette, grey and RGB images are common among PNGs: everything becomes RGBA8 here.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        error = std::string("cannot convert to RGBA (") + SDL_GetError() + ")";
        return nullptr;
    }
    auto texture = std::make_shared<Texture>();
    texture->name = std::string(name);
    texture->width = rgba->w;
    texture->height = rgba->h;
    texture->rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    bool locked = SDL_MUSTLOCK(rgba) && SDL_LockSurface(rgba) == 0;
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(texture->rgba.data() + static_cast<std::size_t>(y) * rowBytes,
                    pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch), rowBytes);
    if (locked) SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return texture;
}

DecodedImage failure(std::string_view name, const std::string& reason) {
    return {nullptr, std::string(name) + ": " + reason};
}

}  // namespace

ImageFormat sniffImageFormat(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= sizeof kPngSignature &&
        std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) == 0)
        return ImageFormat::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

DecodedImage decodeImage(std::span<const std::uint8_t> bytes, std::string_view name) {
    ImageFormat format = sniffImageFormat(bytes);
    if (format == ImageFormat::Unknown)
        return failure(name, bytes.empty() ? "empty, not a PNG or JPEG image" : "not a PNG or JPEG image");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return failure(name, "file too large");

    std::string error;
    std::optional<Size> size = format == ImageFormat::Png ? pngSize(bytes, error) : jpegSize(bytes, error);
    if (!size) return failure(name, error);
    if (size->width <= 0 || size->height <= 0) return failure(name, "image has no pixels");
    if (size->width > kMaxImageSide || size->height > kMaxImageSide ||
        size->width * size->height > kMaxImagePixels)
        return failure(name, describeLimit(*size));

    initialiseDecodersOnce();
    const char* type = format == ImageFormat::Png ? "PNG" : "JPG";
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = stream ? IMG_LoadTyped_RW(stream, 1, type) : nullptr;
    if (!surface) return failure(name, std::string(type) + " cannot be decoded (" + IMG_GetError() + ")");
    std::shared_ptr<Texture> texture = toRgbaTexture(surface, name, error);
    SDL_FreeSurface(surface);
    if (!texture) return failure(name, error);
    return {std::move(texture), {}};
}

DecodedImage decodeImageFile(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return failure(name, "file not found");
    std::uintmax_t fileSize = std::filesystem::file_size(file, ec);
    if (ec) return failure(name, "cannot read (" + ec.message() + ")");
    if (fileSize > kMaxImageFileBytes) return failure(name, "file too large for an image");
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(fileSize));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return failure(name, "cannot read");
    return decodeImage(bytes, name);
}

void releaseImageDecoderThreadState() { SDL_TLSCleanup(); }

}  // namespace zandor
