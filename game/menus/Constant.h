#pragma once

namespace zandor {

// The two sound switches and two small counters, read from the preferences store at the moment
// they are asked for, so nothing is cached and a change shows at the next request. The switches
// are stored inverted: 0 means on, and any other value (the settings popup writes 1) means off.
class Constant {
public:
    Constant() = delete;

    static bool IsSoundOn();
    static bool IsMusicOn();
    // Writes "TotalLevelsUnlock" := 1 when the key is missing.
    static void Initialize();
    static int GetTotalLevelsUnlock();
    // Advances the counter by one; it stops at kMaxLevelsUnlock.
    static void SetTotalLevelsUnlock();
    static int GetTotalStars();
    // Adds `newCount` to the running total and flushes the store.
    static void SetTotalStars(int newCount);

    static constexpr int kMaxLevelsUnlock = 20;
};

}  // namespace zandor
