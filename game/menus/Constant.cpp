/*
 * Maps two switches and two counters to four preference keys. A missing switch key reads as 0 and
 * therefore as on. The level counter is created at 1 before it is read or advanced, while a
 * missing star total simply counts as 0.
 */
#include "game/menus/Constant.h"

#include "platform/prefs/Preferences.h"

namespace zandor {

namespace {
constexpr const char* kSoundKey = "IsSoundOn";
constexpr const char* kMusicKey = "IsMusicOn";
constexpr const char* kLevelsUnlockKey = "TotalLevelsUnlock";
constexpr const char* kStarsKey = "TotalStars";
}  // namespace

bool Constant::IsSoundOn() { return preferences().getInt(kSoundKey, 0) == 0; }

bool Constant::IsMusicOn() { return preferences().getInt(kMusicKey, 0) == 0; }

void Constant::Initialize() {
    if (!preferences().hasKey(kLevelsUnlockKey)) preferences().setInt(kLevelsUnlockKey, 1);
}

int Constant::GetTotalLevelsUnlock() {
    Initialize();
    return preferences().getInt(kLevelsUnlockKey, 1);
}

void Constant::SetTotalLevelsUnlock() {
    int v = GetTotalLevelsUnlock();
    // A stored 19 becomes 20; at 20 the next value would be 21, so nothing is written.
    if (v + 1 <= kMaxLevelsUnlock) preferences().setInt(kLevelsUnlockKey, v + 1);
}

int Constant::GetTotalStars() { return preferences().getInt(kStarsKey, 0); }

void Constant::SetTotalStars(int newCount) {
    preferences().setInt(kStarsKey, GetTotalStars() + newCount);
    preferences().flush();
}

}  // namespace zandor
