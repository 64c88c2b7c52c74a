/*
 * Uploads decoded images to GL on first request and returns the same texture id afterwards. Sprite
 * names are resolved to a decoded texture and then share the path of byTexture(), while anything
 * unusable yields the white texture, so callers always get an id to bind. Construction, uploads
 * and destruction need a current GL context.
 */
#include "app/desktop/TextureCache.h"

#include "platform/data/Resources.h"
#include "platform/data/Texture.h"

#include <epoxy/gl.h>

namespace zandor {

TextureCache::TextureCache() {
    const unsigned char white[4] = {255, 255, 255, 255};
    glGenTextures(1, &m_white);
    glBindTexture(GL_TEXTURE_2D, m_white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter reads mipmaps; with only one level uploaded, the texture would
    // be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

TextureCache::~TextureCache() {
    for (auto& [key, entry] : m_textures) glDeleteTextures(1, &entry.id);
    glDeleteTextures(1, &m_white);
}

unsigned TextureCache::bySpriteName(std::string_view folderAndName) {
    if (folderAndName.empty()) return m_white;
    auto sprite = Resources::global().sprite(folderAndName);
    return sprite && sprite->texture ? byTexture(sprite->texture) : m_white;
}

unsigned TextureCache::byTexture(const std::shared_ptr<const Texture>& texture) {
    // GL reads width * height * 4 bytes, so a shorter buffer is turned away: 64 by 32 needs 8192.
    if (!texture || texture->width <= 0 || texture->height <= 0 ||
        texture->rgba.size() <
            static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4)
        return m_white;
    if (auto it = m_textures.find(texture.get()); it != m_textures.end()) return it->second.id;
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Rows go up top row first, so the texture's t = 0 is the picture's top edge.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->rgba.data());
    // The minifying filter set below samples these levels.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    m_textures.emplace(texture.get(), Entry{texture, id});
    return id;
}

}  // namespace zandor
