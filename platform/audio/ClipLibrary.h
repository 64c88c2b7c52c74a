#pragma once

#include "platform/audio/AudioClip.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace zandor {

// The sound clips of the content, by name: "sounds/gunshot" is
// <content>/resources/sounds/gunshot.wav. Loaded on first use and cached; a missing or broken
// file is logged once, naming the file, and reads as nullptr. Main thread only.
class ClipLibrary {
public:
    static ClipLibrary& global();

    // The content root; until one is set, the one the sprites come from (Resources::global()).
    void setContentRoot(std::filesystem::path root);
    std::filesystem::path contentRoot() const;

    std::shared_ptr<const AudioClip> clip(std::string_view name);
    // Puts a clip in the cache under its name (tests, generated sounds).
    void addClip(std::shared_ptr<const AudioClip> clip);
    void clear();

private:
    void followRoot();

    std::optional<std::filesystem::path> m_root;
    std::filesystem::path m_cachedRoot;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> m_clips;
    std::set<std::string, std::less<>> m_failed;
};

}  // namespace zandor
