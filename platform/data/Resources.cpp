/*
 * Hands out sprites and fonts by name as shared pointers kept in a cache. A lookup tries the map
 * of loaded items, then the set of failed names, then a loader whose result goes into one or the
 * other, so the disk is searched once per name until the cache is cleared or the item is added by
 * hand. Listing a folder gathers names and sends each through the same sprite lookup, so both
 * routes return the same object. The maps and the set have no lock.
 */
#include "platform/data/Resources.h"

#include "platform/core/Log.h"
#include "platform/data/ImageDecoder.h"

#include <algorithm>
#include <array>
#include <system_error>

namespace zandor {
namespace {

// Tried in this order, so that a PNG wins over a JPEG of the same name.
constexpr std::array<std::string_view, 6> kSpriteExtensions = {".png", ".jpg", ".jpeg",
                                                               ".PNG", ".JPG", ".JPEG"};
// A name that has both a .ttf and an .otf file gets the .ttf, because the first match ends the
// search.
constexpr std::array<std::string_view, 3> kFontExtensions = {".ttf", ".ttc", ".otf"};

struct BuiltInFont {
    std::string_view name;
    std::string_view file;
};
constexpr std::array<BuiltInFont, 2> kBuiltInFonts = {{
    {"Latin", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
    {"Chinese", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"},
}};

// Changes only A to Z and ignores the locale, so the bytes of UTF-8 names pass through untouched.
std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return out;
}

bool isSpriteFile(const std::filesystem::path& file) {
    std::string extension = lowered(file.extension().string());
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

// Resource names come from content and scene files: they stay inside the resource folder.
bool isSafeRelativePath(std::string_view path) {
    // The empty path stands for the resource folder itself, which loadAllSprites may list. Code
    // that needs a file has to refuse an empty name on its own.
    if (path.empty()) return true;
    if (path.front() == '/' || path.back() == '/') return false;
    std::size_t start = 0;
    // Checks the parts between slashes one by one: "a/../b" passes "a" and is refused at "..".
    // After the last part start is size + 1, which ends the loop.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    // A backslash separates folders on some platforms and a zero byte ends a path early in system
    // calls, so neither may be part of a name.
    return path.find('\\') == std::string_view::npos && path.find('\0') == std::string_view::npos;
}

}  // namespace

Resources& Resources::global() {
    static Resources resources;
    return resources;
}

void Resources::setContentRoot(std::filesystem::path root) {
    m_root = std::move(root);
    // The keys do not contain the root, so items and failures of the old root would otherwise
    // answer for the new one. Pointers already handed out stay valid.
    clear();
}

std::filesystem::path Resources::resourceFolder(std::string_view folder) const {
    return folder.empty() ? m_root / "resources" : m_root / "resources" / std::filesystem::path(folder);
}

std::shared_ptr<const Sprite> Resources::sprite(std::string_view folderAndName) {
    if (auto it = m_sprites.find(folderAndName); it != m_sprites.end()) return it->second;
    // One set holds the failures of both kinds, and the prefix keeps a sprite and a font of the
    // same name apart.
    std::string failedKey = "sprite:" + std::string(folderAndName);
    if (m_failed.contains(failedKey)) return nullptr;

    // Splits at the last slash: "chinese/UI 2.0/btn_play" gives the folder "chinese/UI 2.0" and
    // the name "btn_play". Without a slash the folder is empty.
    std::size_t slash = folderAndName.rfind('/');
    std::string folder(slash == std::string_view::npos ? std::string_view{} : folderAndName.substr(0, slash));
    std::string name(slash == std::string_view::npos ? folderAndName : folderAndName.substr(slash + 1));
    std::shared_ptr<const Sprite> loaded;
    // The empty name needs its own test because isSafeRelativePath accepts it. A refused name is
    // remembered like a missing file, so it is logged once.
    if (name.empty() || !isSafeRelativePath(folderAndName))
        Log::write("Sprite '" + std::string(folderAndName) + "' is not a resource name (folder/name)");
    else
        loaded = loadSprite(folder, name);
    if (loaded)
        m_sprites[std::string(folderAndName)] = loaded;
    else
        m_failed.insert(std::move(failedKey));
    return loaded;
}

std::vector<std::shared_ptr<const Sprite>> Resources::loadAllSprites(std::string_view folder) {
    std::vector<std::shared_ptr<const Sprite>> all;
    if (!isSafeRelativePath(folder)) {
        Log::write("Resource folder '" + std::string(folder) + "' is not a resource name");
        return all;
    }
    const std::string prefix = folder.empty() ? std::string() : std::string(folder) + "/";

    std::set<std::string> names;
    // A sprite put in by addSprite may have no file, so cached ones are listed too. The set
    // removes doubles: a cached "a", a.png and a.jpg give one "a".
    for (const auto& [key, sprite] : m_sprites)
        if (sprite->folder == folder) names.insert(sprite->name);

    std::filesystem::path directory = resourceFolder(folder);
    std::error_code ec;
    std::filesystem::directory_iterator it(directory, ec);
    // An unreadable folder counts as an error only when the cache has nothing for it either.
    if (ec && names.empty()) {
        Log::write("Resource folder " + directory.string() + " cannot be read (" + ec.message() + ")");
        return all;
    }
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && isSpriteFile(it->path())) names.insert(it->path().stem().string());

    // The explicit this is needed because the variable declared here hides the method of the same
    // name.
    for (const std::string& name : names)
        if (auto sprite = this->sprite(prefix + name)) all.push_back(std::move(sprite));
    return all;
}

std::shared_ptr<const Font> Resources::font(std::string_view name) {
    if (auto it = m_fonts.find(name); it != m_fonts.end()) return it->second;
    std::string failedKey = "font:" + std::string(name);
    if (m_failed.contains(failedKey)) return nullptr;
    std::shared_ptr<const Font> loaded = loadFont(std::string(name));
    if (loaded)
        m_fonts[std::string(name)] = loaded;
    else
        m_failed.insert(std::move(failedKey));
    return loaded;
}

// Builds the key that sprite() is asked with, so folder "a" and name "b" are found as "a/b". An
// entry already there is replaced.
void Resources::addSprite(std::shared_ptr<const Sprite> sprite) {
    if (!sprite) return;
    std::string key = sprite->folder.empty() ? sprite->name : sprite->folder + "/" + sprite->name;
    m_failed.erase("sprite:" + key);
    m_sprites[std::move(key)] = std::move(sprite);
}

void Resources::addFont(std::shared_ptr<const Font> font) {
    if (!font) return;
    m_failed.erase("font:" + font->name);
    m_fonts[font->name] = std::move(font);
}

void Resources::clear() {
    m_sprites.clear();
    m_fonts.clear();
    m_failed.clear();
}

std::shared_ptr<const Sprite> Resources::loadSprite(const std::string& folder, const std::string& name) {
    std::filesystem::path directory = resourceFolder(folder);
    std::error_code ec;
    // The first file found decides: when a.png exists but cannot be decoded, a.jpg is not tried
    // and the damage shows in the log.
    for (std::string_view extension : kSpriteExtensions) {
        std::filesystem::path file = directory / (name + std::string(extension));
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        DecodedImage image = decodeImageFile(file);
        if (!image) {
            Log::write("Sprite " + (folder.empty() ? name : folder + "/" + name) + ": " + image.error);
            return nullptr;
        }
        return makeSprite(std::move(image.texture), folder, name);
    }
    Log::write("Sprite " + (folder.empty() ? name : folder + "/" + name) + ": no file " +
               (directory / (name + ".png")).string() + " (nor .jpg, .jpeg)");
    return nullptr;
}

std::shared_ptr<const Font> Resources::loadFont(const std::string& name) {
    std::error_code ec;
    // An unsafe or empty name skips the file search and is then only compared with the built-in
    // names.
    if (isSafeRelativePath(name) && !name.empty()) {
        for (std::string_view extension : kFontExtensions) {
            std::filesystem::path file = resourceFolder("fonts") / (name + std::string(extension));
            // Only the path is recorded. The font file is not opened here, so damage inside it
            // goes unnoticed at this point.
            if (std::filesystem::is_regular_file(file, ec))
                return std::make_shared<Font>(Font{name, file, 0});
        }
    }
    for (const BuiltInFont& builtIn : kBuiltInFonts) {
        if (builtIn.name != name) continue;
        std::filesystem::path file(builtIn.file);
        if (std::filesystem::is_regular_file(file, ec)) return std::make_shared<Font>(Font{name, file, 0});
        Log::write("Font '" + name + "': file " + file.string() +
                   " not found (is its font package installed?)");
        return nullptr;
    }
    Log::write("Font '" + name + "' is not known: no file " +
               (resourceFolder("fonts") / (name + ".ttf")).string() + " and no built-in font of that name");
    return nullptr;
}

std::shared_ptr<const Sprite> makeSprite(std::shared_ptr<const Texture> texture, std::string folder,
                                         std::string name) {
    auto sprite = std::make_shared<Sprite>();
    sprite->folder = std::move(folder);
    sprite->name = std::move(name);
    // Reads the texture before the next line moves it away. Without a texture the rectangle keeps
    // its default.
    if (texture) sprite->rect = PixelRect{0, 0, texture->width, texture->height};
    sprite->texture = std::move(texture);
    return sprite;
}

}  // namespace zandor
