#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "platform/prefs/Preferences.h"

namespace zandor {

// A key of the preferences store with its type and the value it reads when missing. Saved games
// depend on these exact names, odd spellings included ("DeadEnimies", "unLockLevels"): never
// "correct" them.
template <class T>
struct PrefKey {
    std::string_view name;
    T missing;
};

// Every key the game keeps between runs. Ints are flags with 1 for yes unless said otherwise;
// level numbers are 0-based indices into mission 0 of the catalogue.
namespace ProgressKeys {
inline constexpr PrefKey<int> SelectedLevel{"SelectedLevel", 0};          // level to play
inline constexpr PrefKey<int> TotalLevels{"TotalLevels", 0};              // open levels: i is open when i < value
inline constexpr PrefKey<int> unLockLevels{"unLockLevels", 0};            // TotalLevels + 1 at the last opening
inline constexpr PrefKey<int> TotalCash{"TotalCash", 0};
inline constexpr PrefKey<std::string_view> Tutorial{"Tutorial", ""};      // "NotDone"; nothing reads it
inline constexpr PrefKey<int> skip{"skip", 0};                            // a cutscene was watched
inline constexpr PrefKey<int> DeadEnimies{"DeadEnimies", 0};              // kill hand-over to the run-over count
inline constexpr PrefKey<int> EnimiHealthDead{"EnimiHealthDead", 0};
inline constexpr PrefKey<int> buggy{"buggy", 0};                          // a buggy is at the player
inline constexpr PrefKey<int> jeep{"jeep", 0};
inline constexpr PrefKey<int> CarSelected{"CarSelected", 0};              // the player drives
inline constexpr PrefKey<int> PlayerSelected{"PlayerSelected", 0};        // the player is on foot
inline constexpr PrefKey<std::string_view> positionName{"positionName", ""};   // vehicle exit point
inline constexpr PrefKey<int> MP5{"MP5", 0};
inline constexpr PrefKey<int> Shotgun{"Shotgun", 0};
inline constexpr PrefKey<int> M4Rifle{"M4Rifle", 0};
inline constexpr PrefKey<int> AK47{"AK47", 0};
inline constexpr PrefKey<int> SniperRifle{"SniperRifle", 0};
inline constexpr PrefKey<int> Grenades{"Grenades", 0};
inline constexpr PrefKey<int> UnlockAllGuns{"UnlockAllGuns", 0};
inline constexpr PrefKey<int> IsSoundOn{"IsSoundOn", 0};                  // inverted: 0 = on
inline constexpr PrefKey<int> IsMusicOn{"IsMusicOn", 0};                  // inverted: 0 = on
inline constexpr PrefKey<float> SensAim{"SensAim", 0.0f};                 // look sensitivity
inline constexpr PrefKey<int> TotalLevelsUnlock{"TotalLevelsUnlock", 1};
inline constexpr PrefKey<int> TotalStars{"TotalStars", 0};
inline constexpr PrefKey<int> npa{"npa", 1};                              // 1 = no consent to personalised ads
inline constexpr PrefKey<int> zuna_gamecenter_day{"zuna_gamecenter_day", 0};
inline constexpr PrefKey<int> AdsCounter{"AdsCounter", 0};
inline constexpr PrefKey<int> highScoreCoin{"highScoreCoin", 0};
inline constexpr PrefKey<int> Gun1Bought{"Gun1Bought", 0};
inline constexpr PrefKey<int> Gun2Bought{"Gun2Bought", 0};
inline constexpr PrefKey<int> Gun1{"Gun1", 0};
inline constexpr PrefKey<int> Gun2{"Gun2", 0};
inline constexpr PrefKey<int> Gun3{"Gun3", 0};
inline constexpr PrefKey<int> unlockPlayerNum{"unlockPlayerNum", 0};
inline constexpr PrefKey<int> unlockNum{"unlockNum", 0};
}  // namespace ProgressKeys

inline bool hasKey(const auto& key) { return preferences().hasKey(key.name); }

inline int readKey(const PrefKey<int>& key) { return preferences().getInt(key.name, key.missing); }
inline float readKey(const PrefKey<float>& key) { return preferences().getFloat(key.name, key.missing); }
inline std::string readKey(const PrefKey<std::string_view>& key) {
    return preferences().getString(key.name, key.missing);
}
// A stored number held to [low, high]; one that is no number at all (a store edited by hand)
// reads as the key's missing value.
inline float readKeyWithin(const PrefKey<float>& key, float low, float high) {
    const float value = readKey(key);
    return std::isfinite(value) ? std::clamp(value, low, high) : key.missing;
}

// Sums and differences of stored ints stop at the ends of the int range: a huge stored value
// (a cash balance edited by hand, say) never wraps into a negative one.
inline int saturated(long long wide) {
    return static_cast<int>(std::clamp<long long>(wide, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
inline int addSaturated(int a, int b) { return saturated(static_cast<long long>(a) + b); }
inline int subtractSaturated(int a, int b) { return saturated(static_cast<long long>(a) - b); }

inline void writeKey(const PrefKey<int>& key, int value) { preferences().setInt(key.name, value); }
inline void writeKey(const PrefKey<float>& key, float value) { preferences().setFloat(key.name, value); }
inline void writeKey(const PrefKey<std::string_view>& key, std::string_view value) {
    preferences().setString(key.name, value);
}

}  // namespace zandor
