#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/Texture.h"

namespace zandor {

// A font chosen by name in content ("Latin", "Chinese"); the desktop front end rasterises it.
struct Font {
    std::string name;
    std::filesystem::path file;
    int faceIndex = 0;
};

// Sprites, fonts and other files of the content folder, loaded on first use and cached.
// Never throws: what is missing or broken is logged with its file and reads as nullptr.
class Resources {
public:
    static Resources& global();

    void setContentRoot(std::filesystem::path root);
    const std::filesystem::path& contentRoot() const { return m_root; }

    // "folder/name" under content/resources, the name without its extension.
    std::shared_ptr<const Sprite> sprite(std::string_view folderAndName);
    // Every sprite of a folder (e.g. "chinese/Textures"), sorted by name.
    std::vector<std::shared_ptr<const Sprite>> loadAllSprites(std::string_view folder);
    std::shared_ptr<const Font> font(std::string_view name);

    // Puts a sprite in the cache as if it had been loaded (tests, generated content).
    void addSprite(std::shared_ptr<const Sprite> sprite);
    void clear();

private:
    std::shared_ptr<const Sprite> loadSprite(const std::string& folder, const std::string& name);

    std::filesystem::path m_root = "content";
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> m_sprites;
    std::map<std::string, std::shared_ptr<const Font>, std::less<>> m_fonts;
};

}  // namespace zandor
