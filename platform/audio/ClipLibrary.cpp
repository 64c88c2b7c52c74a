/*
 * Finds sound clips by resource name, reading each from disk on first use and remembering both
 * successes and failures. Each lookup first compares the current content root with the one the
 * cache was filled from and empties the cache if they differ. A name is then in one of two tables,
 * loaded or failed, or is tried once.
 */
#include "platform/audio/ClipLibrary.h"

#include "platform/core/Log.h"
#include "platform/data/Resources.h"

#include <algorithm>

namespace zandor {
namespace {

// Clip names come from scene files: they stay inside the resource folder.
bool isResourceName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // Checks each part between slashes: "a/b" yields "a" and "b", while "a//b" and "a/../b" are
    // refused for an empty part and for "..".
    while (start <= name.size()) {
        std::size_t end = std::min(name.find('/', start), name.size());
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

ClipLibrary& ClipLibrary::global() {
    static ClipLibrary library;
    return library;
}

void ClipLibrary::setContentRoot(std::filesystem::path root) {
    m_root = std::move(root);
    followRoot();
}

std::filesystem::path ClipLibrary::contentRoot() const {
    // Without a root of its own the library follows the one in Resources, so a change there takes
    // effect at the next lookup.
    return m_root ? *m_root : Resources::global().contentRoot();
}

void ClipLibrary::followRoot() {
    // A new content root invalidates what was read from the old one, added clips included.
    std::filesystem::path root = contentRoot();
    if (root == m_cachedRoot) return;
    m_cachedRoot = std::move(root);
    clear();
}

std::shared_ptr<const AudioClip> ClipLibrary::clip(std::string_view name) {
    followRoot();
    if (auto it = m_clips.find(name); it != m_clips.end()) return it->second;
    if (m_failed.contains(name)) return nullptr;
    // Marked as failed up front, so both error returns below leave the mark and the name is not
    // tried or logged again until the cache is cleared. Success removes it.
    m_failed.emplace(name);
    if (!isResourceName(name)) {
        Log::write("Clip '" + std::string(name) + "' is not a resource name (folder/name)");
        return nullptr;
    }
    std::filesystem::path file = m_cachedRoot / "resources" / (std::string(name) + ".wav");
    DecodedClip decoded = loadWavFile(file, std::string(name));
    if (!decoded) {
        Log::write("Clip " + std::string(name) + ": " + decoded.error);
        return nullptr;
    }
    m_failed.erase(m_failed.find(name));
    m_clips.emplace(std::string(name), decoded.clip);
    return decoded.clip;
}

void ClipLibrary::addClip(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    followRoot();
    // A name that failed earlier becomes playable once a clip is added under it.
    m_failed.erase(clip->name);
    m_clips[clip->name] = std::move(clip);
}

void ClipLibrary::clear() {
    m_clips.clear();
    m_failed.clear();
}

}  // namespace zandor
