/*
 * Moves tagged objects into the player's vehicle volume and checks what PlayerCollisionDetection
 * makes of them. RunOverScene builds the volume, the driving controls and, if wanted, a gameplay
 * controller for a chosen level; enemies and vehicles start far off and are then placed inside, so
 * that the physics step reports them entering. The results are read from the detector's count, the
 * preferences, the log and references that turn false once an object is removed. Further tests
 * take parts or partners away and expect a log line while the rest still happens.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/player/PlayerCollisionDetection.h"
#include "game/player/PlayerControlsController.h"
#include "game/progression/GameplayController.h"
#include "game/progression/ProgressKeys.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/kits/vehicle/CarController.h"
#include "platform/kits/vehicle/DrivingControls.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Preferences.h"

namespace zandor {
namespace {

// At 0.02 s a step, the two seconds before an enemy is removed are 100 steps; the loops below stop
// on either side of that.
constexpr float kStep = 0.02f;

std::shared_ptr<const AnimatorGraph> graphWithDead() {
    auto graph = std::make_shared<AnimatorGraph>();
    for (const char* name : {"Idle", "Dead"}) {
        AnimatorState state;
        state.name = name;
        graph->states.push_back(state);
    }
    return graph;
}

// Counts lines, not occurrences, so a message logged once gives 1 even if it repeats the text.
std::size_t logLinesContaining(const std::string& text) {
    std::size_t n = 0;
    for (const std::string& line : Log::lines())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

// The player's vehicle volume on "FPS Player" with the driving controls open, a gameplay
// controller and a row of run-over enemies far away, each brought into the volume on demand.
struct RunOverScene {
    explicit RunOverScene(int level, bool withGameplay = true) {
        Log::setEcho(false);
        Log::clear();
        installPreferences(nullptr);
        // Written after the fresh store is installed, which would discard it, and before the
        // detector is created, so the level is in place from the start.
        writeKey(ProgressKeys::SelectedLevel, level);
        SceneObject& player = world.createObject("FPS Player");
        player.setTag("Player");
        SceneObject& volumeObject = world.createObject("VehicleVolume", &player);
        auto& box = volumeObject.addComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {3, 2, 5};
        detector = &volumeObject.addComponent<PlayerCollisionDetection>();
        // Without it, gameplay stays null and the scene holds no GameplayController to be found.
        if (withGameplay) gameplay = &world.createObject("GameplayController").addComponent<GameplayController>();
        driving = &world.createObject("DrivingControls").addComponent<DrivingControls>();
        world.step(kStep);
    }
    // Puts a fresh store in place so the selected level and the keys written by run-overs do not
    // reach the next test.
    ~RunOverScene() { installPreferences(nullptr); }

    SceneObject& enemy() {
        SceneObject& e = world.createObject("Enemy" + std::to_string(++made));
        e.setTag("enimiDead");
        // Enemies stand 50 units apart on x, the first at (50, 0, 50), far outside a volume of 3
        // by 2 by 5, so they do not touch it or one another.
        e.transform().setPosition({50.0f * static_cast<float>(made), 0, 50});
        e.addComponent<BoxCollider>().size = {0.7f, 1.8f, 0.6f};
        // The animator sits on the first child and not on the enemy itself, which is where the
        // detector looks for it.
        world.createObject("Soldier", &e).addComponent<Animator>().setGraph(graphWithDead());
        // The enemy spends one step outside, so that being moved afterwards counts as entering the
        // volume.
        world.step(kStep);
        return e;
    }
    // Moves an enemy into the volume and runs the fixed step that reports it.
    void runOver(SceneObject& e) {
        e.transform().setPosition({0, 0, 1});
        world.step(kStep);
    }
    int completions() const {
        int n = 0;
        for (const std::string& line : Log::lines())
            if (line.find("LevelCompelte") != std::string::npos) ++n;
        return n;
    }

    World world;
    // Declared after world because it is built on it; being destroyed in reverse order, it also
    // goes first.
    PhysicsWorld physics{world};
    PlayerCollisionDetection* detector = nullptr;
    GameplayController* gameplay = nullptr;
    DrivingControls* driving = nullptr;
    int made = 0;
};

TEST(PlayerCollisionDetection, ALevelCompletesOnTheRunOverThatReachesItsCountAndOnlyThen) {
    struct Case {
        int level;
        int runOvers;
        int completesAt;   // 0: never
    };
    // Level 3, for example, completes on its sixth run-over and must stay at one completion
    // through the eighth. Level 14 has no count to reach, and -1 and 99 stand for numbers outside
    // the list of levels.
    const Case cases[] = {{0, 3, 1}, {3, 8, 6}, {6, 3, 2}, {14, 20, 0}, {13, 16, 15}, {-1, 5, 0}, {99, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        RunOverScene s(c.level);
        for (int i = 1; i <= c.runOvers; ++i) {
            if (i == c.completesAt + 1 && c.completesAt > 0) {
                // A fresh controller from here on: a later run-over that called it again would show.
                s.detector->gamePlayController = &s.world.createObject("Fresh").addComponent<GameplayController>();
            }
            s.runOver(s.enemy());
            EXPECT_EQ(s.detector->deadCount, i);
            EXPECT_EQ(s.completions(), c.completesAt > 0 && i >= c.completesAt ? 1 : 0) << "after run-over " << i;
        }
        // The running count lives in the detector: after any of these cases one key is still 0 and
        // the other is 1, however many enemies were run over.
        EXPECT_EQ(readKey(ProgressKeys::DeadEnimies), 0);
        EXPECT_EQ(readKey(ProgressKeys::EnimiHealthDead), 1);
    }
}

TEST(PlayerCollisionDetection, ARunOverStopsCollidingInTheSameStepPlaysDeadAndIsGoneTwoSecondsLater) {
    // Level 14 does not complete on run-overs, so nothing else happens while the enemy waits for
    // its removal.
    RunOverScene s(14);
    SceneObject& e = s.enemy();
    Ref<SceneObject> enemy(&e);
    s.runOver(e);
    EXPECT_FALSE(e.getComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(e.children().front()->getComponent<Animator>()->currentStateInfo().isName("Dead"));
    // 95 steps are 1.9 s, still short of the delay; the 10 after them bring it to 2.1 s.
    for (int i = 0; i < 95; ++i) s.world.step(kStep);
    EXPECT_TRUE(enemy);
    for (int i = 0; i < 10; ++i) s.world.step(kStep);
    EXPECT_FALSE(enemy) << "removed 2 s after the run-over";
}

TEST(PlayerCollisionDetection, OnFootNothingIsRunOverAndAnEnemyWithoutItsPartsStillCounts) {
    RunOverScene s(6);
    // The detector tells driving from walking by whether the driving controls are active.
    s.driving->object().setActive(false);
    SceneObject& walkedInto = s.enemy();
    s.runOver(walkedInto);
    EXPECT_EQ(s.detector->deadCount, 0);
    EXPECT_TRUE(walkedInto.getComponent<BoxCollider>()->enabled());

    // The first enemy still stands inside the volume. The count of 1 further down therefore also
    // shows that starting to drive does not count those who came in on foot.
    s.driving->object().setActive(true);
    // No box collider (a sphere is what meets the volume) and no animated first child.
    SceneObject& bare = s.world.createObject("Bare");
    bare.setTag("enimiDead");
    bare.transform().setPosition({-50, 0, -50});
    bare.addComponent<SphereCollider>().radius = 0.5f;
    Ref<SceneObject> bareRef(&bare);
    s.world.step(kStep);
    s.runOver(bare);
    EXPECT_EQ(s.detector->deadCount, 1);
    EXPECT_EQ(logLinesContaining("/Bare: a run-over enemy without a box collider"), 1u);
    EXPECT_EQ(logLinesContaining("/Bare: a run-over enemy without an animator"), 1u);
    // 105 steps are 2.1 s: the missing collider and animator do not hold up the removal.
    for (int i = 0; i < 105; ++i) s.world.step(kStep);
    EXPECT_FALSE(bareRef) << "still removed";
}

TEST(PlayerCollisionDetection, WithoutAGameplayControllerTheCompletingRunOverIsLoggedAndStillCounts) {
    // Level 0 completes on its first run-over, so this one has to call for a controller that the
    // scene does not have.
    RunOverScene s(0, false);
    SceneObject& e = s.enemy();
    Ref<SceneObject> enemy(&e);
    s.runOver(e);
    EXPECT_EQ(s.detector->deadCount, 1);
    EXPECT_EQ(logLinesContaining("GameplayController is not in this scene; skipped LevelCompleted() after 1 run-overs"), 1u);
    for (int i = 0; i < 105; ++i) s.world.step(kStep);
    EXPECT_FALSE(enemy);
}

TEST(PlayerCollisionDetection, ABuggyWithoutItsPartsOrAVolumeWithoutItsPartnersLogsAndShowsTheGetInButton) {
    RunOverScene s(0);
    auto& controls = s.world.createObject("PlayerControlsController").addComponent<PlayerControlsController>();
    SceneObject& button = s.world.createObject("EnableZelt");
    // Hidden first, so that its appearing can only come from the vehicle entering the volume.
    button.setActive(false);
    controls.EnableZelt = &button;
    s.detector->playerControlsController = &controls;
    SceneObject& shell = s.world.createObject("Shell");
    shell.setTag("Buggy");
    shell.transform().setPosition({60, 0, 60});
    shell.addComponent<BoxCollider>().size = {1.7f, 0.7f, 3.4f};
    // As with the enemies, one step outside the volume makes the move below an entry.
    s.world.step(kStep);
    shell.transform().setPosition({0, 0, 1});
    s.world.step(kStep);
    EXPECT_TRUE(button.active());
    EXPECT_TRUE(controls.buggy);
    // The tag changes from Buggy to Player for as long as the vehicle is in reach, so leaving has
    // to be recognised without relying on the Buggy tag.
    EXPECT_EQ(shell.tag(), "Player");
    EXPECT_EQ(logLinesContaining("/Shell: a vehicle without a CarController"), 1u);
    EXPECT_EQ(logLinesContaining("/Shell: a vehicle without an exit point"), 1u);
    EXPECT_EQ(logLinesContaining("VehicleManager is not in this scene"), 1u);

    // Moving it out undoes what entering did: the button is hidden, the tag is restored and the
    // controls forget the vehicle.
    shell.transform().setPosition({60, 0, 60});
    s.world.step(kStep);
    EXPECT_FALSE(button.active());
    EXPECT_EQ(shell.tag(), "Buggy");
    EXPECT_FALSE(controls.buggy);
}

}  // namespace
}  // namespace zandor
