#pragma once

#include <optional>
#include <string>

namespace zandor {

// Which market the build is shipped to. International forces the richest ad level.
enum class HostMarket { International, Domestic };

// What the command line (or a content file) tells the game about its host. A world service
// (world.service<HostSettings>()), installed by Game before the first scene load, so the ad
// manager can read it on its creation. Unset fields leave the scene's own values alone.
struct HostSettings {
    // Overrides the ad manager's `Locale_area` when set.
    std::optional<HostMarket> market;
    // What the stand-in host answers to "getGGtype" and "getLanguageType".
    int adLevel = 2;
    int languageCode = 2;
    // The pages "yszc" and "more" open; empty means the host has none and logs that.
    std::string privacyPolicyUrl;
    std::string moreGamesUrl;
    // The stand-in's rewarded video fails instead of playing.
    bool adsFail = false;
    // What the stand-in answers to a native-ad request instead of its own ad (empty: no ad).
    std::optional<std::string> nativeAd;
};

}  // namespace zandor
