#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zandor {

// Decoded pixels, RGBA8, rows top to bottom. What the renderer uploads and the UI shows.
struct Texture {
    std::string name;   // the file or URL it came from, for messages
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Pixel rectangle inside a texture.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// A named picture: a texture or a part of one. Addressed in content as "folder/name", the name
// being the file name without its extension.
struct Sprite {
    std::string folder;
    std::string name;
    std::shared_ptr<const Texture> texture;
    PixelRect rect;
};

}  // namespace zandor
