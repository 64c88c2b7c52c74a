#pragma once

#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace zandor {

// One level of a mission, as the catalogue holds it.
struct Level {
    // Declared for head-shot goals; no level holds one and nothing reads it.
    struct TargetAchievement {
        bool canTakeHeadShots = false;
        int headShots = 0;
        static void describe(TypeBuilder<TargetAchievement>& type);
    };

    std::string objective;
    int reward = 0;            // cash credited on every completion
    int target = 0;            // terrorist kills that complete the level
    bool isSniperLevel = false;
    std::string objectiveChinese = {};   // the objective in the domestic market; empty: the English

    const std::string& getObjective() const { return objective; }
    int getReward() const { return reward; }
    int getTarget() const { return target; }

    static void describe(TypeBuilder<Level>& type);
};

struct Mission {
    std::string name;
    std::string description;
    std::vector<Level> Levels;   // in play order; the index is the level number
    std::string nameChinese = {};     // name and description in the domestic market; empty: the English
    std::string descriptionChinese = {};

    const std::string& getName() const { return name; }
    const std::string& getDescription() const { return description; }

    static void describe(TypeBuilder<Mission>& type);
};

// Stored as int: the game and its scenes compare these numbers.
enum class GameState : int { Gameplay = 0, Paused = 1, Failed = 2, Completed = 3 };
void describeEnum(TypeBuilder<GameState>& type);

}  // namespace zandor
