#include <gtest/gtest.h>

#include "game/player/InputControl.h"
#include "game/progression/GameData.h"
#include "game/progression/GameManager.h"
#include "game/progression/GameplayController.h"
#include "game/progression/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace zandor {
namespace {

// A catalogue of `levels` levels worth 10 cash each, and a controller playing `selected`.
class Progress : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        installPreferences(nullptr);
        GameData::Instance.reset();
    }
    void TearDown() override { GameData::Instance.reset(); }

    GameplayController& play(int levels, int selected, bool testing = false) {
        world->build([&] {
            SceneObject& data = world->createObject("GameData");
            Mission mission;
            for (int i = 0; i < levels; ++i) mission.Levels.push_back(Level{"Level " + std::to_string(i), 10, 3, false});
            data.addComponent<GameData>().Missions = {mission};
            SceneObject& level = world->createObject("Level");
            SceneObject& object = world->createObject("Controller");
            auto& controller = object.addComponent<GameplayController>();
            controller.Testing = testing;
            controller.SelectedLevel = selected;
            for (int i = 0; i < levels; ++i) controller.AllLevels.push_back({nullptr, &level, 5});
            return std::vector<SceneObject*>{&data, &level, &object};
        });
        return *world->find<GameplayController>();
    }

    std::unique_ptr<World> world = std::make_unique<World>();
};

TEST_F(Progress, ACompletionOpensTheNextLevelOnlyWhenTheLastOpenOneWasPlayed) {
    struct Case {
        int levels, totalLevels, selected;
        int expectTotal, expectUnlock;   // unLockLevels stays missing (0) when nothing opens
    };
    const Case cases[] = {
        {5, 3, 2, 4, 5},    // the last open level: one more opens
        {5, 3, 0, 3, 0},    // an earlier level again: nothing opens
        {5, 5, 4, 5, 7},    // the last level of the mission: written as 6, capped at 5
        {5, 1, 0, 2, 3},    // a first completion
        {1, 1, 0, 1, 3},    // a mission of one level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.levels << " levels, TotalLevels " << c.totalLevels << ", level "
                                          << c.selected);
        installPreferences(nullptr);
        writeKey(ProgressKeys::TotalLevels, c.totalLevels);
        writeKey(ProgressKeys::SelectedLevel, c.selected);
        writeKey(ProgressKeys::TotalCash, 15);
        world = std::make_unique<World>();
        play(c.levels, 0).LevelCompleted();
        EXPECT_EQ(readKey(ProgressKeys::TotalLevels), c.expectTotal);
        EXPECT_EQ(readKey(ProgressKeys::unLockLevels), c.expectUnlock);
        EXPECT_EQ(readKey(ProgressKeys::TotalCash), 25);
    }
}

TEST_F(Progress, ContinueMovesOnAndWrapsAtTheOpenLevels) {
    struct Case {
        int totalLevels, selected, expected;
    };
    for (Case c : {Case{4, 2, 3}, Case{4, 3, 0}, Case{1, 0, 0}, Case{0, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << "TotalLevels " << c.totalLevels << ", level " << c.selected);
        writeKey(ProgressKeys::TotalLevels, c.totalLevels);
        writeKey(ProgressKeys::SelectedLevel, c.selected);
        GameplayController::next = false;
        world = std::make_unique<World>();
        play(5, 0).OnContinueePressed();
        EXPECT_EQ(readKey(ProgressKeys::SelectedLevel), c.expected);
        EXPECT_TRUE(GameplayController::next);
    }
}

TEST_F(Progress, TestingKeepsTheLevelTheSceneNamesOverTheStoredOne) {
    writeKey(ProgressKeys::SelectedLevel, 1);
    EXPECT_EQ(play(5, 3, true).SelectedLevel, 3);
}

TEST_F(Progress, WithoutTestingTheStoredLevelIsPlayed) {
    writeKey(ProgressKeys::SelectedLevel, 1);
    GameplayController& controller = play(5, 3);
    EXPECT_EQ(controller.SelectedLevel, 1);
    EXPECT_EQ(controller._selectedLevel.objective, "Level 1");
}

TEST_F(Progress, KillsCountTheTargetDownAndOnlyTheLastNeededOneAsksForBulletTime) {
    struct Case {
        int target, kills, left;
        GameState state;
        bool bulletTime;
    };
    const Case cases[] = {
        {5, 4, 1, GameState::Gameplay, false},
        {5, 5, 0, GameState::Completed, true},
        {1, 1, 0, GameState::Completed, true},
        {0, 1, -1, GameState::Completed, false},   // nothing to kill: won at once, without slow motion
        {2, 4, -2, GameState::Completed, true},    // kills past the target count on below zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "target " << c.target << ", " << c.kills << " kills");
        world = std::make_unique<World>();
        auto& input = world->createObject("Input").addComponent<InputControl>();
        GameManager& manager = world->createObject("GameManager").addComponent<GameManager>();
        manager.setCurrentLevel(Level{"", 0, c.target, false});
        for (int i = 0; i < c.kills; ++i) manager.updateTerroristKills();
        EXPECT_EQ(manager.totalTarget, c.left);
        EXPECT_EQ(manager.gameState, c.state);
        EXPECT_EQ(input.canSlowMotion, c.bulletTime);
        EXPECT_EQ(input.bulletTimePress, c.bulletTime);
        EXPECT_EQ(input.slowMotionTime, c.bulletTime ? 3.0f : 0.0f) << "three seconds of real time from now";
    }
}

TEST_F(Progress, MissingKeysReadAsAFreshInstallationExpects) {
    struct Case {
        int value;
        int expected;
        const char* key;
    };
    for (Case c : {Case{readKey(ProgressKeys::TotalCash), 0, "TotalCash"},
                   Case{readKey(ProgressKeys::IsSoundOn), 0, "IsSoundOn (0 means on)"},
                   Case{readKey(ProgressKeys::npa), 1, "npa (1 means no consent)"},
                   Case{readKey(ProgressKeys::TotalLevelsUnlock), 1, "TotalLevelsUnlock"},
                   Case{readKey(ProgressKeys::SelectedLevel), 0, "SelectedLevel"}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.value, c.expected);
    }
    EXPECT_EQ(readKey(ProgressKeys::Tutorial), "");
    EXPECT_FLOAT_EQ(readKey(ProgressKeys::SensAim), 0.0f);
}

}  // namespace
}  // namespace zandor
