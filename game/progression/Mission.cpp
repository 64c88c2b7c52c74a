/*
 * Registers the names under which missions, levels and game states are known to the type system.
 * The descriptions nest as the data does: GameData lists missions, and each mission lists its
 * levels.
 */
#include "game/progression/Mission.h"

namespace zandor {

void Level::TargetAchievement::describe(TypeBuilder<TargetAchievement>& type) {
    type.named("TargetAchievement")
        .field("canTakeHeadShots", &TargetAchievement::canTakeHeadShots)
        .field("headShots", &TargetAchievement::headShots);
}

// Each string is the field's outside name, separate from the C++ member it points to.
void Level::describe(TypeBuilder<Level>& type) {
    type.named("Level")
        .field("objective", &Level::objective)
        .field("objectiveChinese", &Level::objectiveChinese)
        .field("reward", &Level::reward)
        .field("target", &Level::target)
        .field("isSniperLevel", &Level::isSniperLevel);
}

void Mission::describe(TypeBuilder<Mission>& type) {
    type.named("Mission")
        .field("name", &Mission::name)
        .field("description", &Mission::description)
        .field("nameChinese", &Mission::nameChinese)
        .field("descriptionChinese", &Mission::descriptionChinese)
        .field("Levels", &Mission::Levels);
}

// Names are paired with states one by one, so a state added to the enum needs its own entry here
// to have a name.
void describeEnum(TypeBuilder<GameState>& type) {
    type.named("GameState")
        .enumerator("Gameplay", GameState::Gameplay)
        .enumerator("Paused", GameState::Paused)
        .enumerator("Failed", GameState::Failed)
        .enumerator("Completed", GameState::Completed);
}

}  // namespace zandor
