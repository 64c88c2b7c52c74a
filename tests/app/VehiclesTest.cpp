/*
 * Plays vehicle scenarios over the game's own content: getting in and out of the buggy, the volume
 * that readies it, and running over enemies. A Sequence joins a start script, which loads the
 * first level and closes the objective panel, with steps that act and check. play() runs the
 * joined text through ScenarioRunner in a new Game and then calls the optional after function on
 * the world the script left behind. Such functions measure positions, which the scripts leave to
 * C++.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "app/Game.h"
#include "app/headless/Scenario.h"
#include "app/headless/ScenarioRunner.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace zandor {
namespace {

// Level 1 of the game scene with the objective closed; the player stands 2 m from the buggy.
const char* const kAtTheBuggy = R"s(
pref set int "SelectedLevel" 0
load ZandorGame
frames 2
tap /Canvas/ObjectivePanel/CloseBtn
set "/FPS Player:Transform.position" (1, 1, -36)
frames 5
)s";

// The same, but the player stays at the level's start, away from every vehicle.
const char* const kOnFoot = R"s(
pref set int "SelectedLevel" 0
load ZandorGame
frames 2
tap /Canvas/ObjectivePanel/CloseBtn
frames 5
)s";

// The start and the steps are joined into one script, so the steps may rely on the level being
// loaded and the panel closed.
struct Sequence {
    const char* name;
    const char* start;
    const char* steps;
    // Empty by default; play() tests it before calling, so a sequence without it is complete.
    std::function<void(World&)> after = {};   // what the script cannot say, checked on the world it left
};

// Uses EXPECT because ASSERT can only be used in functions returning void. A missing object is
// recorded as a failure and gives the origin, so the caller can carry on without a null pointer.
Vec3 at(World& world, const char* path) {
    SceneObject* o = world.objectAtPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->transform().position() : Vec3{};
}

// The player stands where the buggy's exit point is.
void atTheExitPoint(World& world) {
    // If both objects were missing, the distance would be 0 and this check would pass, but at()
    // has by then already failed the test twice.
    EXPECT_LT(distance(at(world, "/FPS Player"), at(world, "/Level01/Vehicles/Buggy/Level01BuggyExit")), 1e-3f);
}

// Runs the sequence as a scenario script over the game's own content; returns the report when
// an expectation failed.
void play(const Sequence& s) {
    SCOPED_TRACE(s.name);
    Log::setEcho(false);
    // A Game for each sequence means that the positions, tags and cameras one leaves behind do not
    // reach the next.
    Game game({ZANDOR_SOURCE_DIR "/content", std::nullopt});
    std::ostringstream out;
    int status = ScenarioRunner(game, out).run(parseScenario(std::string(s.start) + s.steps, s.name));
    EXPECT_EQ(status, 0) << out.str();
    // Must run while game is still in scope, since the world goes with it. It also runs when the
    // script failed, so both results are seen together.
    if (s.after) s.after(game.world());
}

TEST(VehicleSwitching, GettingInAndOutOfTheBuggy) {
    // Getting in and the camera are separate matters. With the buggy flag cleared but the player
    // beside the vehicle, the rider is carried while the chase camera stays off; away from
    // vehicles only the driving controls appear and the player stays free to walk. Getting out a
    // second time still moves the player to the exit point and resets the look pad's colour, but
    // leaves a chase camera that was switched on in between alone. An exit point that names
    // nothing falls back to a place beside the buggy.
    const Sequence sequences[] = {
        {"in at a buggy", kAtTheBuggy, R"s(
expect active /Canvas/EnableZelt true
expect @PlayerControlsController.buggy == true
tap /Canvas/EnableZelt
expect /ZeltCamera:ChaseCamera.enabled == true
expect /ZeltCamera/Arm/Camera:Camera.enabled == true
expect @PlayerControlsController.buggy == false
expect pref int "CarSelected" == 1
expect pref int "PlayerSelected" == 0
expect pref int "EnimiHealthDead" == 1
expect active /Canvas/DrivingControls true
expect active /Canvas/HUD/FireBtn false
expect active /Canvas/HUD/Joystick false
expect active "/FPS Player/MainCamera" false
expect active /Canvas/HUD/PauseBtn true
expect active /Canvas/EnableZelt false
expect active /Canvas/disabelZelt true
expect @DrivingControls.isCarryingRider == true
expect "/FPS Player:CharacterMover.enabled" == false
expect "/FPS Player:CapsuleCollider.enabled" == false
# The capsule switched off is no visitor leaving the volume: the buggy stays readied.
frames 5
expect @VehicleManager.activePlayerVehicle == "/Level01/Vehicles/Buggy (CarController)"
expect /Level01/Vehicles/Buggy.tag == "Player"
)s"},
        {"in with neither buggy nor jeepActive", kOnFoot, R"s(
call @PlayerControlsController.EnableZeltControls
frames 30
expect active /Canvas/DrivingControls true
expect /ZeltCamera:ChaseCamera.enabled == false
expect /ZeltCamera/Arm/Camera:Camera.enabled == false
expect @DrivingControls.drivesAVehicle == false
expect @DrivingControls.isCarryingRider == false
expect "/FPS Player:CharacterMover.enabled" == true
)s", [](World& world) {
             Vec3 p = at(world, "/FPS Player");
             // Distance over the ground from the start at x = 0, z = -42; the height is left out,
             // so settling on the ground does not count as moving.
             EXPECT_LT(std::hypot(p.x, p.z + 42), 1e-3f) << "still at the level's start";
         }},
        {"in at a buggy whose flag was cleared", kAtTheBuggy, R"s(
set @PlayerControlsController.buggy false
call @PlayerControlsController.EnableZeltControls
expect active /Canvas/DrivingControls true
expect /ZeltCamera:ChaseCamera.enabled == false
expect @DrivingControls.isCarryingRider == true
)s"},
        {"out after a buggy", kAtTheBuggy, R"s(
set /Canvas/HUD/LookPad:Image.color.r 1
set /Canvas/HUD/LookPad:Image.color.a 1
tap /Canvas/EnableZelt
press /Canvas/DrivingControls/Throttle
frames 40
release /Canvas/DrivingControls/Throttle
frames 60
expect pref int "buggy" == 1
tap /Canvas/disabelZelt
expect /ZeltCamera:ChaseCamera.enabled == false
expect /ZeltCamera/Arm/Camera:Camera.enabled == false
expect pref int "buggy" == 0
expect pref int "jeep" == 0
expect pref int "CarSelected" == 0
expect pref int "PlayerSelected" == 1
expect pref int "EnimiHealthDead" == 0
expect active /Canvas/DrivingControls false
expect active /Canvas/HUD/FireBtn true
expect active "/FPS Player/MainCamera" true
expect active /Canvas/disabelZelt false
expect active /Canvas/EnableZelt false
expect "/FPS Player:CharacterMover.enabled" == true
expect "/FPS Player:CapsuleCollider.enabled" == true
expect /Canvas/HUD/LookPad:Image.color.r == 0
expect /Canvas/HUD/LookPad:Image.color.a == 0.0392157
expect log "position name Level01BuggyExit"
expect log "dead value in player script 0"
)s", atTheExitPoint},
        {"out twice", kAtTheBuggy, R"s(
tap /Canvas/EnableZelt
frames 2
tap /Canvas/disabelZelt
set /ZeltCamera:ChaseCamera.enabled true
set /Canvas/HUD/LookPad:Image.color.g 1
set /Canvas/HUD/LookPad:Image.color.a 1
set "/FPS Player:Transform.position" (-5, 1, -40)
call @PlayerControlsController.DisableZeltControls
expect /ZeltCamera:ChaseCamera.enabled == true
expect /Canvas/HUD/LookPad:Image.color.g == 0
expect /Canvas/HUD/LookPad:Image.color.a == 0.0392157
)s", atTheExitPoint},
        {"in and out with no chase camera rig", kAtTheBuggy, R"s(
set @PlayerControlsController.ZeltCamera1 null
tap /Canvas/EnableZelt
expect log "no chase camera rig (ZeltCamera1); the view stays as it is"
expect active /Canvas/DrivingControls true
expect @DrivingControls.isCarryingRider == true
expect active /Canvas/disabelZelt true
frames 2
tap /Canvas/disabelZelt
expect active /Canvas/DrivingControls false
expect active /Canvas/HUD/FireBtn true
)s", atTheExitPoint},
        {"the grenade button put away while driving", kAtTheBuggy, R"s(
set /Canvas/HUD/GrenadeBtn.active true
tap /Canvas/EnableZelt
frames 2
expect active /Canvas/HUD/GrenadeBtn false
tap /Canvas/disabelZelt
frames 1
expect active /Canvas/HUD/GrenadeBtn true
)s"},
        {"out with an exit point that names nothing", kAtTheBuggy, R"s(
tap /Canvas/EnableZelt
frames 2
pref set string "positionName" "Nowhere"
tap /Canvas/disabelZelt
expect log "position name null"
expect log "the player is put beside /Level01/Vehicles/Buggy"
expect active /Canvas/HUD/FireBtn true
expect /Canvas/HUD/LookPad:Image.color.a == 0.0392157
)s", [](World& world) {
             // Beside the buggy's left side (it stands at x = 3, 1.7 m wide), clear of its body.
             Vec3 p = at(world, "/FPS Player");
             // Half the width is 0.85, so the left side lies at x = 2.15, and a further metre out
             // gives 1.15. Anything from 1.05 to 1.25 passes.
             EXPECT_NEAR(p.x, 3 - 0.85f - 1, 0.1f);
             EXPECT_NEAR(p.z, -35, 0.3f);
         }},
    };
    for (const Sequence& s : sequences) play(s);
}

TEST(PlayerTriggerHandling, TheBuggyAndTheRunOverEnemiesOfTheGameScene) {
    // The volume readies the buggy while the player is near: the button shows, the buggy is tagged
    // Player and becomes the target of the manager and camera; walking away undoes this. Contact
    // on foot must not kill, so deadCount stays 0 there. The removal is bracketed in time: at 1.9
    // s after the kill is seen the enemy is still active, and at 2.1 s it is gone. In the last
    // sequence two ways of completing the level meet, and TotalCash must be 100, not 200.
    const Sequence sequences[] = {
        {"a buggy entering and leaving the volume", kOnFoot, R"s(
expect active /Canvas/EnableZelt false
expect /Level01/Vehicles/Buggy.tag == "Buggy"
set "/FPS Player:Transform.position" (1, 1, -36)
frames 3
expect active /Canvas/EnableZelt true
expect pref int "buggy" == 1
expect /Level01/Vehicles/Buggy.tag == "Player"
expect @VehicleManager.activePlayerVehicle == "/Level01/Vehicles/Buggy (CarController)"
expect @ChaseCamera.target == "/Level01/Vehicles/Buggy (CarController)"
expect pref string "positionName" == "Level01BuggyExit"
set "/FPS Player:Transform.position" (-10, 1, -42)
frames 3
expect active /Canvas/EnableZelt false
expect pref int "buggy" == 0
expect /Level01/Vehicles/Buggy.tag == "Buggy"
expect @VehicleManager.activePlayerVehicle == null
expect @ChaseCamera.target == null
expect /PlayerNewPosition.position == (0, 0, 0)
expect "/FPS Player.tag" == "Player"
expect "/FPS Player/VehicleVolume.tag" != "Player"
)s"},
        {"walking into a run-over enemy does not kill it", kOnFoot, R"s(
set "/FPS Player:Transform.position" (3, 1, -27)
frames 5
expect @PlayerCollisionDetection.deadCount == 0
expect /Level01/Vehicles/RoadblockGuard:BoxCollider.enabled == true
)s"},
        {"a run-over enemy stops colliding at once and is gone 2 s later", kAtTheBuggy, R"s(
tap /Canvas/EnableZelt
press /Canvas/DrivingControls/Throttle
until @PlayerCollisionDetection.deadCount == 1 within 6
expect /Level01/Vehicles/RoadblockGuard:BoxCollider.enabled == false
expect pref int "EnimiHealthDead" == 1
expect pref int "DeadEnimies" == 0
expect /Level01/Vehicles/RoadblockGuard/Soldier:Animator.currentState == "Dead"
advance 1.9
expect active /Level01/Vehicles/RoadblockGuard true
advance 0.2
)s", [](World& world) { EXPECT_EQ(world.objectAtPath("/Level01/Vehicles/RoadblockGuard"), nullptr) << "removed"; }},
        {"a run-over completion after a kill completion pays once", kAtTheBuggy, R"s(
tap /Canvas/EnableZelt
press /Canvas/DrivingControls/Throttle
call @GameManager.updateTerroristKills
call @GameManager.updateTerroristKills
call @GameManager.updateTerroristKills
until @PlayerCollisionDetection.deadCount == 1 within 10
until active /Canvas/LevelCompletePanel true within 5
frames 2
expect pref int "TotalCash" == 100
)s"},
    };
    // play() reports with EXPECT, so a sequence that fails does not keep the later ones from
    // running.
    for (const Sequence& s : sequences) play(s);
}

// End to end, as a player would: walk up to the buggy, get in, drive it with the on-screen
// pedal into the enemy on the road and see the level completed.
TEST(PlayerTriggerHandling, DrivingTheBuggyIntoTheEnemyOfTheFirstLevelCompletesIt) {
    // Nothing is placed by hand here. Finger 1 goes down at (170, 170), is dragged in two moves
    // and stays down, so the player keeps walking until the button appears; lifting it earlier
    // would stop the walk. The throttle likewise stays pressed until the level completes. The
    // limits of 5 and 8 s are upper bounds, as until ends as soon as its condition holds.
    play({"drive into the enemy of level 1", kOnFoot, R"s(
expect active /Canvas/EnableZelt false
touch down 1 170 170
touch move 1 200 240
frames 1
touch move 1 215 250
until active /Canvas/EnableZelt true within 5
touch up 1 215 250
frames 2
tap /Canvas/EnableZelt
frames 2
expect active /Canvas/LevelCompletePanel false
press /Canvas/DrivingControls/Throttle
until active /Canvas/LevelCompletePanel true within 8
expect @PlayerCollisionDetection.deadCount == 1
expect log "LevelCompelte"
expect pref int "TotalCash" == 100
expect @GameManager.gameState == 0
)s"});
}

}  // namespace
}  // namespace zandor
