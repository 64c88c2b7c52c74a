#include "platform/data/Resources.h"

#include "platform/core/Log.h"

namespace zandor {

Resources& Resources::global() {
    static Resources resources;
    return resources;
}

void Resources::setContentRoot(std::filesystem::path root) {
    m_root = std::move(root);
    clear();
}

std::shared_ptr<const Sprite> Resources::sprite(std::string_view folderAndName) {
    if (auto it = m_sprites.find(folderAndName); it != m_sprites.end()) return it->second;
    std::size_t slash = folderAndName.rfind('/');
    std::string folder(slash == std::string_view::npos ? std::string_view{} : folderAndName.substr(0, slash));
    std::string name(slash == std::string_view::npos ? folderAndName : folderAndName.substr(slash + 1));
    auto loaded = loadSprite(folder, name);
    if (loaded) m_sprites[std::string(folderAndName)] = loaded;
    return loaded;
}

std::vector<std::shared_ptr<const Sprite>> Resources::loadAllSprites(std::string_view folder) {
    std::vector<std::shared_ptr<const Sprite>> all;
    for (const auto& [key, sprite] : m_sprites)
        if (sprite->folder == folder) all.push_back(sprite);
    return all;
}

std::shared_ptr<const Font> Resources::font(std::string_view name) {
    if (auto it = m_fonts.find(name); it != m_fonts.end()) return it->second;
    Log::write("Font '" + std::string(name) + "' is not known");
    return nullptr;
}

void Resources::addSprite(std::shared_ptr<const Sprite> sprite) {
    m_sprites[sprite->folder + "/" + sprite->name] = std::move(sprite);
}

void Resources::clear() {
    m_sprites.clear();
    m_fonts.clear();
}

std::shared_ptr<const Sprite> Resources::loadSprite(const std::string& folder, const std::string& name) {
    Log::write("Sprite " + folder + "/" + name + " not found under " + (m_root / "resources").string());
    return nullptr;
}

}  // namespace zandor
