#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zandor {

struct Texture;

// GL textures of the content's sprites, uploaded on first use and kept while the window lives.
// Keyed by the decoded texture, which the cache keeps alive so that its address stays unique.
class TextureCache {
public:
    TextureCache();
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of a sprite "folder/name"; the white texture when it does not load (the
    // resources log that once).
    unsigned bySpriteName(std::string_view folderAndName);
    unsigned byTexture(const std::shared_ptr<const Texture>& texture);
    unsigned white() const { return m_white; }

private:
    struct Entry {
        std::shared_ptr<const Texture> texture;
        unsigned id = 0;
    };
    std::unordered_map<const Texture*, Entry> m_textures;
    unsigned m_white = 0;
};

}  // namespace zandor
