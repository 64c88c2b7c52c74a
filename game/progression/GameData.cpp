/*
 * Holds the mission catalogue behind one static instance and answers lookups by index. Lookups go
 * through missionOrFirst, which replaces a bad mission number with mission 0; getSelectedLevel
 * then does the same for the level. Callers get default values or a count of 0 when the catalogue
 * is empty.
 */
#include "game/progression/GameData.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace zandor {

void GameData::onCreate() {
    if (!Instance)
        Instance = this;
    else
        world().destroy(object());
    world().keepAcrossLoads(object());
}

const Mission* GameData::missionOrFirst(int missionNumber) const {
    // Both bounds are tested before the cast to size_t, since -1 would turn into a huge index.
    if (missionNumber >= 0 && missionNumber < static_cast<int>(Missions.size()))
        return &Missions[static_cast<std::size_t>(missionNumber)];
    // Must come before the fallback below, because front() on an empty vector is undefined.
    if (Missions.empty()) {
        Log::write(object().path() + ": the catalogue holds no mission");
        return nullptr;
    }
    Log::write(object().path() + ": mission " + std::to_string(missionNumber) + " is not in the catalogue; using mission 0");
    return &Missions.front();
}

Mission GameData::getSelectedMission(int _missionNumber) const {
    const Mission* mission = missionOrFirst(_missionNumber);
    return mission ? *mission : Mission{};
}

int GameData::levelCount(int missionNumber) const {
    const Mission* mission = missionOrFirst(missionNumber);
    return mission ? static_cast<int>(mission->Levels.size()) : 0;
}

// With three levels, number 2 returns the last one and number 3 falls back to level 0. A default
// Level comes back only when there is no level to fall back to.
Level GameData::getSelectedLevel(int _missionNumber, int _levelNumber) const {
    const Mission* mission = missionOrFirst(_missionNumber);
    if (!mission || mission->Levels.empty()) {
        Log::write(object().path() + ": the mission holds no level");
        return Level{};
    }
    if (_levelNumber < 0 || _levelNumber >= static_cast<int>(mission->Levels.size())) {
        Log::write(object().path() + ": level " + std::to_string(_levelNumber) + " is not in mission " +
                   std::to_string(_missionNumber) + " (" + std::to_string(mission->Levels.size()) +
                   " levels); using level 0");
        return mission->Levels.front();
    }
    return mission->Levels[static_cast<std::size_t>(_levelNumber)];
}

void GameData::describe(TypeBuilder<GameData>& type) {
    type.named("GameData").field("Missions", &GameData::Missions).staticField("Instance", &GameData::Instance);
}

}  // namespace zandor
