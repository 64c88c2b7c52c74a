/*
 * Plays levels in small in-memory worlds and checks what completing, failing, continuing and
 * killing do to stored progress. Progress travels through the preference keys, which outlive a
 * World: a test writes keys, has play() build a scene and run one frame, calls the controller or
 * manager it is about, and reads the keys back. The preferences, the log and GameData::Instance
 * are shared by the whole process, so SetUp resets them, and table tests put in a new World for
 * each case. The later tests cover the log lines for skipped calls and for indices outside the
 * catalogue.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "game/player/GunDataManager.h"
#include "game/player/InputControl.h"
#include "game/progression/Callees.h"
#include "platform/kits/touch/VirtualJoystick.h"
#include "game/progression/GameData.h"
#include "game/progression/GameManager.h"
#include "game/progression/GameplayController.h"
#include "game/progression/ProgressKeys.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace zandor {
namespace {

// A catalogue of `levels` levels worth 10 cash each with a target of 3, and a controller playing
// `selected`, with its end panels and the scene's game manager.
class Progress : public ::testing::Test {
protected:
    // Preferences, log lines and the static GameData::Instance would otherwise carry over from the
    // test that ran before; a leftover SelectedLevel, for example, would override the level passed
    // to play().
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        installPreferences(nullptr);
        GameData::Instance.reset();
    }
    // Runs while the fixture's world still exists, since gtest destroys the fixture's members only
    // after TearDown.
    void TearDown() override { GameData::Instance.reset(); }

    // Objectives are numbered from 0, so "Level 1" is the entry at index 1. The reward of 10 is
    // the figure behind the cash checks, as in 15 + 10 = 25.
    static std::vector<Level> catalogue(int levels, int target = 3) {
        std::vector<Level> list;
        for (int i = 0; i < levels; ++i) list.push_back(Level{"Level " + std::to_string(i), 10, target, false});
        return list;
    }

    // `selected` is what the scene names; unless `testing` is true, a stored SelectedLevel takes
    // its place. The returned controller belongs to the current world, so the reference dies when
    // `world` is replaced.
    GameplayController& play(int levels, int selected, bool testing = false) {
        return play(catalogue(levels), selected, testing);
    }

    // An empty catalogue: the scene holds no GameData at all. `player` adds the touch input with
    // its joystick and the loadout.
    GameplayController& play(const std::vector<Level>& levels, int selected, bool testing = false,
                             bool withCatalogue = true, bool player = false) {
        // The callback wires the whole scene and returns only its roots. The joystick and the two
        // end panels are children, so they are not listed.
        world->build([&] {
            std::vector<SceneObject*> roots;
            if (player) {
                SceneObject& hud = world->createObject("Player");
                hud.addComponent<InputControl>().Joystick = &world->createObject("Joystick", &hud).addComponent<VirtualJoystick>();
                hud.addComponent<GunDataManager>();
                roots.push_back(&hud);
            }
            // Without the catalogue the controller still gets its AllLevels entries below, so the
            // level can be played while no GameData exists.
            if (withCatalogue) {
                SceneObject& data = world->createObject("GameData");
                Mission mission;
                mission.Levels = levels;
                data.addComponent<GameData>().Missions = {mission};
                roots.push_back(&data);
            }
            SceneObject& level = world->createObject("Level");
            SceneObject& object = world->createObject("Controller");
            auto& controller = object.addComponent<GameplayController>();
            controller.Testing = testing;
            controller.SelectedLevel = selected;
            // Every entry shares one level object. The last field differs by index, 5 + i, so a
            // test can tell whose entry was used: level 1 carries 6.
            for (std::size_t i = 0; i < levels.size(); ++i) controller.AllLevels.push_back({nullptr, &level, 5 + static_cast<int>(i)});
            controller._levelComplete = &world->createObject("LevelComplete", &object);
            controller._levelFailed = &world->createObject("LevelFailed", &object);
            // Both panels start hidden, so an active panel later on shows that the outcome opened
            // it.
            controller._levelComplete->setActive(false);
            controller._levelFailed->setActive(false);
            object.addComponent<GameManager>();
            roots.push_back(&level);
            roots.push_back(&object);
            return roots;
        });
        world->step(1.0 / 60);   // the first frame hands the level to the game manager
        return *world->find<GameplayController>();
    }

    // Replacing it in mid-test drops the whole scene, but not the preferences, the log or the
    // static members.
    std::unique_ptr<World> world = std::make_unique<World>();
};

// Levels count from 0, so the last open one is TotalLevels - 1. With TotalLevels 3 and level 2
// played, the count becomes 4 and unLockLevels 5. The cap applies to TotalLevels alone: at 5 of 5
// the count would be 6 and is held at 5, while unLockLevels is still 6 + 1 = 7.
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
        // A fresh store for each case; otherwise the unLockLevels written by the first row would
        // make the second, which expects it missing, fail.
        installPreferences(nullptr);
        writeKey(ProgressKeys::TotalLevels, c.totalLevels);
        writeKey(ProgressKeys::SelectedLevel, c.selected);
        writeKey(ProgressKeys::TotalCash, 15);
        world = std::make_unique<World>();
        // The 0 passed here has no effect, because the stored SelectedLevel wins when Testing is
        // off.
        play(c.levels, 0).LevelCompleted();
        EXPECT_EQ(readKey(ProgressKeys::TotalLevels), c.expectTotal);
        EXPECT_EQ(readKey(ProgressKeys::unLockLevels), c.expectUnlock);
        // The reward is paid in each row, also when an earlier level is replayed and nothing
        // opens.
        EXPECT_EQ(readKey(ProgressKeys::TotalCash), 25);
    }
}

// The next index is kept only while it is below TotalLevels: with 4 open, level 2 leads to 3, but
// level 3 would lead to 4 and goes back to 0. The five levels of the scene do not matter here,
// only the open ones.
TEST_F(Progress, ContinueMovesOnAndWrapsAtTheOpenLevels) {
    struct Case {
        int totalLevels, selected, expected;
    };
    for (Case c : {Case{4, 2, 3}, Case{4, 3, 0}, Case{1, 0, 0}, Case{0, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << "TotalLevels " << c.totalLevels << ", level " << c.selected);
        writeKey(ProgressKeys::TotalLevels, c.totalLevels);
        writeKey(ProgressKeys::SelectedLevel, c.selected);
        // A static flag that outlives the world; without this line the first case would leave it
        // true and the later checks would prove nothing.
        GameplayController::next = false;
        world = std::make_unique<World>();
        play(5, 0).OnContinueePressed();
        EXPECT_EQ(readKey(ProgressKeys::SelectedLevel), c.expected);
        EXPECT_TRUE(GameplayController::next);
    }
}

// The stored 1 and the scene's 3 differ, so the result shows which of the two was used. The next
// test has the same values with Testing off.
TEST_F(Progress, TestingKeepsTheLevelTheSceneNamesOverTheStoredOne) {
    writeKey(ProgressKeys::SelectedLevel, 1);
    EXPECT_EQ(play(5, 3, true).SelectedLevel, 3);
}

TEST_F(Progress, WithoutTestingTheStoredLevelIsPlayed) {
    writeKey(ProgressKeys::SelectedLevel, 1);
    GameplayController& controller = play(5, 3);
    EXPECT_EQ(controller.SelectedLevel, 1);
    // The objective comes from the GameData catalogue, so this also checks that the level data was
    // looked up with the stored index and not the scene's.
    EXPECT_EQ(controller._selectedLevel.objective, "Level 1");
}

// Bullet time goes with the kill that brings the count to exactly 0. Target 2 with 4 kills passes
// 0 on the second kill and ends at -2 with bullet time still set; target 0 goes straight to -1 and
// never asks for it.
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
        // The level is handed over directly, since this world has no controller to do it.
        manager.setCurrentLevel(Level{"", 0, c.target, false});
        for (int i = 0; i < c.kills; ++i) manager.updateTerroristKills();
        EXPECT_EQ(manager.totalTarget, c.left);
        EXPECT_EQ(manager.gameState, c.state);
        EXPECT_EQ(input.canSlowMotion, c.bulletTime);
        EXPECT_EQ(input.bulletTimePress, c.bulletTime);
        // No frame runs after the kills, so the value read is the one the kill left behind.
        EXPECT_EQ(input.slowMotionTime, c.bulletTime ? 3.0f : 0.0f) << "three seconds of real time from now";
    }
}

// Not every missing key reads as 0: npa and TotalLevelsUnlock default to 1. The store is the empty
// one from SetUp, and the values are read while the list is built, before the first check.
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
    // These two keys hold text and a float, so they do not fit the int table above.
    EXPECT_EQ(readKey(ProgressKeys::Tutorial), "");
    EXPECT_FLOAT_EQ(readKey(ProgressKeys::SensAim), 0.0f);
}

// Health of 0 or below counts as death, and the outcome then depends on whether kills are still
// needed. Health of 0.5 is no death: the state stays Gameplay in both rows, though the failed
// panel shows when kills are needed.
TEST_F(Progress, ADeathOnceEveryNeededKillIsMadeCompletesTheLevelAndPays) {
    struct Case {
        const char* what;
        int target, kills;
        float health;
        GameState state;
        bool failed, completed;
        int cash;
    };
    const Case cases[] = {
        {"death with kills still needed", 3, 1, 0, GameState::Failed, true, false, 0},
        {"death on a level with a target of 0", 0, 0, 0, GameState::Completed, false, true, 10},
        {"death after the last needed kill", 2, 2, -5, GameState::Completed, false, true, 10},
        {"low health on a level with a target of 0", 0, 0, 0.5f, GameState::Gameplay, false, false, 0},
        {"low health with kills still needed", 3, 0, 0.5f, GameState::Gameplay, true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        installPreferences(nullptr);
        world = std::make_unique<World>();
        GameplayController& controller = play(catalogue(3, c.target), 0);
        // Fetched after play(), because each case has its own manager and the one from the case
        // before is gone.
        GameManager& manager = *GameManager::instance.get();
        for (int i = 0; i < c.kills; ++i) manager.updateTerroristKills();
        manager.setPlayerHealth(c.health);
        EXPECT_EQ(manager.gameState, c.state);
        EXPECT_EQ(controller._levelFailed->active(), c.failed);
        EXPECT_EQ(controller._levelComplete->active(), c.completed);
        // Target 2 with 2 kills and a death gives 10 and not 20, so a level pays once even though
        // the kills had already completed it.
        EXPECT_EQ(readKey(ProgressKeys::TotalCash), c.cash);
    }
}

// Level 2 is the last of the 3 open ones, so with a catalogue this completion would open a fourth
// level.
TEST_F(Progress, ACompletionWithoutACatalogueLeavesTheOpenLevelsAsTheyAre) {
    writeKey(ProgressKeys::TotalLevels, 3);
    writeKey(ProgressKeys::SelectedLevel, 2);
    play(catalogue(5), 2, false, false).LevelCompleted();
    EXPECT_EQ(readKey(ProgressKeys::TotalLevels), 3) << "a cap of 0 levels would lock every level";
    EXPECT_FALSE(hasKey(ProgressKeys::unLockLevels));
    EXPECT_TRUE(Log::contains("/Controller: no catalogue of levels; the open levels are left as they are"));
}

// The values are picked so that plain int arithmetic would give a wrong but believable result. In
// the second row, INT_MIN - INT_MAX wraps to exactly 1, the difference that marks the last open
// level, and a level would open by mistake. In the third, INT_MAX + 1 stops at INT_MAX, which the
// catalogue then caps at 5 for TotalLevels, while unLockLevels keeps INT_MAX.
TEST_F(Progress, HugeStoredValuesStopAtTheEndsOfTheIntRangeInsteadOfWrapping) {
    constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
    struct Case {
        const char* what;
        int cash, totalLevels, selected;
        int expectCash, expectTotal, expectUnlock;   // unLockLevels stays missing (0) when nothing opens
    };
    const Case cases[] = {
        {"the cash plus a reward", kMax - 5, 1, 0, kMax, 2, 3},
        {"the open levels minus the selected one", 0, kMin, kMax, 10, kMin, 0},
        {"the open levels plus one", 0, kMax, kMax - 1, 10, 5, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        installPreferences(nullptr);
        writeKey(ProgressKeys::TotalCash, c.cash);
        writeKey(ProgressKeys::TotalLevels, c.totalLevels);
        writeKey(ProgressKeys::SelectedLevel, c.selected);
        world = std::make_unique<World>();
        play(5, 0).LevelCompleted();
        EXPECT_EQ(readKey(ProgressKeys::TotalCash), c.expectCash);
        EXPECT_EQ(readKey(ProgressKeys::TotalLevels), c.expectTotal);
        EXPECT_EQ(readKey(ProgressKeys::unLockLevels), c.expectUnlock);
    }

    SCOPED_TRACE("the selected level plus one");
    writeKey(ProgressKeys::TotalLevels, kMax);
    writeKey(ProgressKeys::SelectedLevel, kMax);
    world = std::make_unique<World>();
    // INT_MAX + 1 held at INT_MAX is not below the open count, so the level goes back to 0.
    // Wrapped, it would be INT_MIN, pass as an open level and be stored.
    play(5, 0).OnContinueePressed();
    EXPECT_EQ(readKey(ProgressKeys::SelectedLevel), 0) << "past the open levels, not below zero";

    SCOPED_TRACE("the kill target below the smallest int");
    GameManager& manager = world->createObject("Manager").addComponent<GameManager>();
    manager.setCurrentLevel(Level{"", 0, kMin, false});
    // Wrapping here would turn the smallest target into INT_MAX kills still needed, and the level
    // would not count as won.
    manager.updateTerroristKills();
    EXPECT_EQ(manager.totalTarget, kMin);
    EXPECT_EQ(manager.gameState, GameState::Completed);
}

// Only the level marked as a sniper level turns the joystick off and hands out weapon 7 with its 5
// + 1 = 6 rounds. Level 0 has 5 in the scene, yet its loadout stays at 0.
TEST_F(Progress, ALevelPassesItsSetUpToTheTouchInputAndTheLoadout) {
    std::vector<Level> levels = catalogue(3);
    levels[1].isSniperLevel = true;
    struct Case {
        int selected;
        bool joystick;
        int weapon, bullets;
    };
    const Case cases[] = {
        {1, false, 7, 6},   // the scene gives level 1 six spare rounds
        {0, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.selected);
        world = std::make_unique<World>();
        // Testing is on, so the level comes from the case and no key has to be stored.
        play(levels, c.selected, true, true, true);
        const VirtualJoystick* joystick = world->find<InputControl>()->Joystick.get();
        EXPECT_EQ(joystick->activated, c.joystick);
        EXPECT_EQ(joystick->enabled(), c.joystick);
        const GunDataManager* loadout = world->findIncludingInactive<GunDataManager>();
        EXPECT_EQ(loadout->weaponID, c.weapon);
        EXPECT_EQ(loadout->bullets, c.bullets);
    }
}

TEST_F(Progress, ASkippedCallIsLoggedOncePerSceneLoadWithItsArguments) {
    // Matches the whole line, so the call with (7, 6) is not counted.
    auto lines = [] {
        std::vector<std::string> log = Log::lines();
        return std::count_if(log.begin(), log.end(), [](const std::string& line) {
            return line == "GunDataManager is not in this scene; skipped setWeapon(7, 5)";
        });
    };
    // A local that dies before the fixture's world does; the service is set back to nullptr
    // further down, so the world is not left pointing at it.
    SkippedCalls skipped;
    world->setService<SkippedCalls>(&skipped);
    // Stands for the loaded scene. Destroying this root and creating another is what makes the
    // same call count as new, taking the count from 1 to 2.
    SceneObject* scene = &world->createObject("Scene");
    for (int i = 0; i < 3; ++i) callIfPresent(*world, "GunDataManager", "setWeapon", {Value(7), Value(5)});
    EXPECT_EQ(lines(), 1);
    callIfPresent(*world, "GunDataManager", "setWeapon", {Value(7), Value(6)});
    EXPECT_TRUE(Log::contains("skipped setWeapon(7, 6)")) << "other arguments are another line";

    // What a load does: the scene's roots go and new ones come.
    world->destroy(*scene);
    world->step(1.0 / 60);
    world->createObject("NextScene");
    callIfPresent(*world, "GunDataManager", "setWeapon", {Value(7), Value(5)});
    EXPECT_EQ(lines(), 2);

    world->setService<SkippedCalls>(nullptr);
    callIfPresent(*world, "GunDataManager", "setWeapon", {Value(7), Value(5)});
    EXPECT_EQ(lines(), 3) << "without the record every skip is logged";
}

// Mission and level fall back separately: mission 2 with level 1 becomes mission 0 but keeps level
// 1, with one line for the mission only.
TEST_F(Progress, AnIndexOutsideTheCatalogueFallsBackToTheFirstEntryWithALogLine) {
    struct Case {
        int mission, level;
        const char* objective;
        const char* logged;   // empty: nothing
    };
    const Case cases[] = {
        {0, 2, "Level 2", ""},
        {0, 7, "Level 0", "level 7 is not in mission 0 (3 levels); using level 0"},
        {0, -1, "Level 0", "level -1 is not in mission 0 (3 levels); using level 0"},
        {2, 1, "Level 1", "mission 2 is not in the catalogue; using mission 0"},
    };
    GameData& data = world->createObject("GameData").addComponent<GameData>();
    data.Missions = {Mission{"First", "", catalogue(3)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mission " << c.mission << ", level " << c.level);
        Log::clear();
        EXPECT_EQ(data.getSelectedLevel(c.mission, c.level).objective, c.objective);
        EXPECT_EQ(Log::lines().size(), *c.logged ? 1u : 0u);
        EXPECT_TRUE(!*c.logged || Log::contains(c.logged));
    }
    // The count follows the same fallback: mission 9 does not exist, so mission 0 with its 3
    // levels answers.
    EXPECT_EQ(data.levelCount(9), 3);

    data.Missions.clear();
    EXPECT_EQ(data.getSelectedLevel(0, 0).objective, "");
    EXPECT_EQ(data.levelCount(0), 0);
    EXPECT_TRUE(Log::contains("/GameData: the catalogue holds no mission"));

    // With indices 0 to 2 valid, 3 is the first one past the end. Replacing the world destroys the
    // component behind `data`, so that reference must not be used from here on.
    for (int stored : {-1, 3, 40}) {
        SCOPED_TRACE(::testing::Message() << "stored level " << stored);
        writeKey(ProgressKeys::SelectedLevel, stored);
        world = std::make_unique<World>();
        GameData::Instance.reset();
        EXPECT_EQ(play(3, 0).SelectedLevel, 0);
        EXPECT_TRUE(Log::contains("level " + std::to_string(stored) + " is not in this scene (3 levels); playing level 0"));
    }
}

}  // namespace
}  // namespace zandor
