#pragma once

#include <vector>

#include "game/progression/Mission.h"
#include "platform/core/Component.h"

namespace zandor {

// The mission catalogue, entered in the scenes. Lives from the first scene that holds it to the
// end of the run; later copies (every scene that holds one for running on its own) destroy
// themselves. Every caller uses mission 0.
class GameData final : public Component {
public:
    static inline Ref<GameData> Instance;

    std::vector<Mission> Missions;

    // An index outside the catalogue falls back to the first mission or level with a log line,
    // so a stored "SelectedLevel" that no longer fits cannot stop the game.
    Level getSelectedLevel(int _missionNumber, int _levelNumber) const;
    Mission getSelectedMission(int _missionNumber) const;
    // How many levels the mission holds, without copying it.
    int levelCount(int missionNumber) const;

    static void describe(TypeBuilder<GameData>& type);

protected:
    void onCreate() override;

private:
    const Mission* missionOrFirst(int missionNumber) const;
};

}  // namespace zandor
