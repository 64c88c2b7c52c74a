#pragma once

#include "platform/data/Texture.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zandor {

// A font chosen by name in content ("Latin", "Chinese"); the desktop front end rasterises it.
struct Font {
    std::string name;
    std::filesystem::path file;
    int faceIndex = 0;
};

// Sprites, fonts and other files of the content folder, loaded on first use and cached.
// Never throws: what is missing or broken is logged with its file and reads as nullptr. A name
// that failed once is remembered, so asking again every frame costs a lookup, not a disk read
// and a log line. Main thread only.
//
// Layout under the content root:
//   resources/<folder>/<name>.png|.jpg|.jpeg   sprites ("chinese/UI 2.0/btn_play")
//   resources/fonts/<name>.ttf|.ttc|.otf       fonts that override the built-in choices
class Resources {
public:
    static Resources& global();

    void setContentRoot(std::filesystem::path root);
    const std::filesystem::path& contentRoot() const { return m_root; }

    // "folder/name" under content/resources, the name without its extension.
    std::shared_ptr<const Sprite> sprite(std::string_view folderAndName);
    // Every sprite of a folder (e.g. "chinese/Textures"), sorted by name (byte order). Sprites of
    // sub-folders are not included: "chinese/Textures/LevelIcon" is a folder of its own. Broken
    // files are logged and left out; a missing folder is logged and gives an empty list.
    std::vector<std::shared_ptr<const Sprite>> loadAllSprites(std::string_view folder);
    // A font file of the content, else a built-in choice: "Latin" (DejaVu Sans) and "Chinese"
    // (WenQuanYi Micro Hei), from the system's font folders.
    std::shared_ptr<const Font> font(std::string_view name);

    // Puts a sprite in the cache as if it had been loaded (tests, generated content); it is also
    // listed by loadAllSprites of its folder.
    void addSprite(std::shared_ptr<const Sprite> sprite);
    void addFont(std::shared_ptr<const Font> font);
    void clear();

private:
    std::shared_ptr<const Sprite> loadSprite(const std::string& folder, const std::string& name);
    std::shared_ptr<const Font> loadFont(const std::string& name);
    std::filesystem::path resourceFolder(std::string_view folder) const;

    std::filesystem::path m_root = "content";
    std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> m_sprites;
    std::map<std::string, std::shared_ptr<const Font>, std::less<>> m_fonts;
    std::set<std::string, std::less<>> m_failed;  // "sprite:folder/name", "font:name"
};

// A sprite that covers the whole texture.
std::shared_ptr<const Sprite> makeSprite(std::shared_ptr<const Texture> texture, std::string folder,
                                         std::string name);

}  // namespace zandor
