/*
 * Drives a player's touch input frame by frame and checks what comes out: stick shaping, held
 * buttons, aiming, slow motion, the failing of a level and the look drag. Most tests set a value
 * on a fixture, step its world and read the public fields afterwards, while the aim calls show
 * their effect without a step. GameManager::instance and the preferences outlive a single world,
 * so tests that depend on them reset them to keep one case from feeding the next.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/player/DragHandeler.h"
#include "game/player/InputControl.h"
#include "game/progression/GameManager.h"
#include "game/progression/GameplayController.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/kits/shooter/FirstPersonPlayer.h"
#include "platform/kits/shooter/LookController.h"
#include "platform/kits/touch/TouchPad.h"
#include "platform/kits/touch/VirtualJoystick.h"
#include "platform/prefs/Preferences.h"

namespace zandor {
namespace {

constexpr double kFrame = 1.0 / 60;

// The player's object with its touch input and a joystick on the HUD.
struct Touch {
    // Must stay the first member: player is initialised from it, and members are built in the
    // order of their declaration.
    World world;
    SceneObject& player = world.createObject("FPS Player");
    InputControl* input = nullptr;
    VirtualJoystick* stick = nullptr;

    Touch() {
        Log::setEcho(false);
        Log::clear();
        player.addComponent<FirstPersonPlayer>();
        input = &player.addComponent<InputControl>();
        stick = &world.createObject("Joystick").addComponent<VirtualJoystick>();
        input->Joystick = stick;
        world.step(kFrame);
    }
    // The stick is read during the step, so the input's fields already match the new deflection
    // when this returns.
    void deflect(Vec2 d) {
        stick->setHeldDeflection(d);
        world.step(kFrame);
    }
};

TEST(InputControl, TheDeadZoneAndTheSprintThresholdShapeTheStick) {
    struct Case {
        Vec2 stick;
        float moveX, moveY;
        bool sprint;
    };
    // The movement values follow (length - 0.25) / 0.75 along the stick's direction: 0.625 gives
    // 0.375 / 0.75 = 0.5, and 0.74 gives 0.6533. Sprinting goes by the vertical deflection before
    // that rescaling, forwards or backwards, from 0.75 on. The diagonal (1, 1) counts as 0.7071
    // each way, which is under 0.75, so it does not sprint.
    const Case cases[] = {
        {{0, 0.2f}, 0, 0, false},         // inside the dead zone
        {{0.2f, 0}, 0, 0, false},
        {{0, 0.625f}, 0, 0.5f, false},    // halfway from the zone's edge to the rim
        {{0, 1}, 0, 1, true},             // full deflection
        {{-1, 0}, -1, 0, false},
        {{0, 0.75f}, 0, 0.6667f, true},   // the sprint threshold, raw
        {{0, 0.74f}, 0, 0.6533f, false},
        {{0, -0.75f}, 0, -0.6667f, true},
        {{1, 1}, 0.7071f, 0.7071f, false},   // a diagonal reads no longer than the rim
    };
    Touch t;
    // The cases share one player and run in order, so they also show that sprinting ends again:
    // the full push sets it and the sideways case after it must find it off.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stick (" << c.stick.x << ", " << c.stick.y << ")");
        t.deflect(c.stick);
        EXPECT_NEAR(t.input->moveX, c.moveX, 1e-3f);
        EXPECT_NEAR(t.input->moveY, c.moveY, 1e-3f);
        EXPECT_LE(length(t.input->moveInput), 1.0001f);
        EXPECT_EQ(t.input->sprintHold, c.sprint);
    }
}

TEST(InputControl, ADeadZoneOfTheWholeStickGivesNoMovementAndButtonsAddToTheStick) {
    Touch t;
    // At 1 no room is left between the zone's edge and the rim, so plain rescaling would come to 0
    // / 0; at 1.5 the room is negative. Both have to end as no movement and not as NaN or a
    // reversed stick.
    for (float zone : {1.0f, 1.5f}) {
        t.input->deadzone = zone;
        t.deflect({0, 1});
        EXPECT_EQ(t.input->moveY, 0);
        EXPECT_TRUE(std::isfinite(t.input->moveInput.y));
    }
    t.input->deadzone = 0.25f;
    t.input->forwardHold = true;
    t.input->leftHold = true;
    t.input->rightHold = true;   // both sides cancel
    t.deflect({0, 0.625f});
    EXPECT_EQ(t.input->moveXButton, 0);
    // The stick gives 0.5 as in the table above and the forward button adds a whole 1. The sum is
    // not cut back to 1.
    EXPECT_NEAR(t.input->moveY, 1.5f, 1e-4f);
}

TEST(InputControl, ZoomTogglesOnEveryCallWhateverItIsGivenAndTheButtonsStoreTheirs) {
    Touch t;
    t.input->Zoom_UI(true);
    EXPECT_TRUE(t.input->zoomHold);
    t.input->Zoom_UI(true);
    EXPECT_FALSE(t.input->zoomHold) << "two calls leave aiming as it was";
    // False does not mean "stop aiming" here: the call flips the state like the others, from off
    // to on.
    t.input->Zoom_UI(false);
    EXPECT_TRUE(t.input->zoomHold);
    EXPECT_FALSE(t.input->canZoom);

    t.input->Fire_UI(true);
    t.world.step(kFrame);
    EXPECT_TRUE(t.input->fireHold);
    t.input->PickWeapon(true);
    EXPECT_TRUE(t.input->usePress && t.input->useHold);
    t.player.getComponent<FirstPersonPlayer>()->restarting = true;
    // The fire flag is cleared by the frame's update, not by setting restarting, so the step has
    // to come before the check.
    t.world.step(kFrame);
    EXPECT_FALSE(t.input->fireHold) << "a restarting player does not fire";
}

// The aim button's press, click (on the release) and release, in either aim mode.
TEST(InputControl, TheAimModeDecidesWhetherTheButtonTogglesOrAimsWhileHeld) {
    struct Case {
        const char* mode;   // "missing", "toggle" or "hold"
        bool afterPress, afterFirstTap, afterSecondTap;
    };
    const Case cases[] = {
        {"missing", false, true, false},   // a fresh install toggles, as the button always did
        {"toggle", false, true, false},
        {"hold", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        installPreferences(nullptr);
        // "missing" leaves the key unset to test the default; "hold" stores 1 and "toggle" stores
        // 0. The value is in place before the player is built.
        if (std::string_view(c.mode) != "missing") preferences().setInt("opt.aimHold", std::string_view(c.mode) == "hold");
        Touch t;
        // One tap is press, click, release, in that order. When toggling, the press changes
        // nothing and the click flips the aim, which then outlasts the release. When holding, the
        // press starts the aim and the release has the last word, so aiming is off after each tap.
        t.input->AimHold_UI(true);
        EXPECT_EQ(t.input->zoomHold, c.afterPress) << "pressed";
        t.input->Zoom_UI(true);
        t.input->AimHold_UI(false);
        EXPECT_EQ(t.input->zoomHold, c.afterFirstTap) << "let go";
        t.input->AimHold_UI(true);
        t.input->Zoom_UI(true);
        t.input->AimHold_UI(false);
        EXPECT_EQ(t.input->zoomHold, c.afterSecondTap) << "tapped again";
    }
    installPreferences(nullptr);
}

TEST(InputControl, EnableJoystickSwitchesTheStickAndItsMovementOff) {
    Touch t;
    t.input->enableJoystick(false);
    // The stick is still pushed fully, so the zero moveY comes from the switch and not from a
    // stick at rest.
    t.deflect({0, 1});
    EXPECT_FALSE(t.stick->activated);
    EXPECT_FALSE(t.stick->enabled());
    EXPECT_EQ(t.input->moveY, 0);
    t.input->enableJoystick(true);
    t.deflect({0, 1});
    EXPECT_EQ(t.input->moveY, 1);
}

TEST(InputControl, SlowMotionLastsThreeSecondsOfRealTimeAtAnyTimeScaleThenChecksTheStatusOnce) {
    // At 0 the game clock stands still, so a countdown in scaled time would never finish; the
    // other scales would stretch it.
    for (float scale : {1.0f, 0.35f, 0.05f, 0.0f}) {
        SCOPED_TRACE(scale);
        Touch t;
        // The instance is shared by the rounds of this loop, so the manager of the last round is
        // dropped before a new one is made.
        GameManager::instance.reset();
        t.world.createObject("GameManager").addComponent<GameManager>();
        t.world.step(kFrame);
        double start = t.world.time().realTime();
        t.input->allowSlomoEffetct(true, 3);
        // Set after the slow motion has begun, so this replaces whatever scale the call chose.
        t.world.time().setTimeScale(scale);
        int framesOn = 0;
        // Three seconds are about 180 frames; the cap of 1000 makes a slow motion that never ends
        // fail the test instead of hanging it.
        while (t.input->bulletTimePress && framesOn < 1000) {
            t.world.step(kFrame);
            if (scale != 0) {
                // A scale of 1 set from outside must be back at 0.35 or less after the next step,
                // while 0.05 is already low enough.
                EXPECT_LE(t.world.time().timeScale(), 0.35f);
            }
            ++framesOn;
        }
        double lasted = t.world.time().realTime() - start;
        EXPECT_GE(lasted, 3.0 - 1e-6);
        EXPECT_LT(lasted, 3.0 + 2 * kFrame);
        // Half a second more, so that a repeated status check would have time to show up in the
        // log.
        for (int i = 0; i < 30; ++i) t.world.step(kFrame);
        std::size_t checks = 0;
        // This world has no GameplayController, so each status check leaves this line, and
        // counting the lines counts the checks. The log was cleared when Touch was built.
        for (const std::string& line : Log::lines())
            if (line.find("no GameplayController in the scene to show the outcome") != std::string::npos) ++checks;
        EXPECT_EQ(checks, 1u) << "the end of the slow motion checks the status once";
        EXPECT_FALSE(t.input->canSlowMotion);
        GameManager::instance.reset();
    }
}

TEST(InputControl, APlayerLeftWithAFractionOfAHitPointWhoIsHitAgainFailsTheLevel) {
    installPreferences(nullptr);
    Touch t;
    GameManager::instance.reset();
    SceneObject& failed = t.world.createObject("LevelFailedPanel");
    failed.setActive(false);
    t.world.build([&] {
        SceneObject& o = t.world.createObject("Game");
        auto& controller = o.addComponent<GameplayController>();
        controller._levelFailed = &failed;
        o.addComponent<GameManager>();
        return std::vector<SceneObject*>{&o};
    });
    GameManager::instance->setCurrentLevel(Level{"", 0, 3, false});
    auto* player = t.player.getComponent<FirstPersonPlayer>();
    // The 0.95 left is less than one whole point: health cut down to a whole number would read 0
    // and fail the level a hit too early. The next hit, of 1, takes it below zero.
    player->applyDamage(99.05f, nullptr, false);
    EXPECT_FALSE(failed.active()) << "0.95 hit points left: still playing";
    player->applyDamage(1, nullptr, false);
    EXPECT_TRUE(failed.active());
    EXPECT_EQ(GameManager::instance->gameState, GameState::Failed);
    GameManager::instance.reset();
}

// The look pad and the look controller the drag goes to.
struct Look {
    World world;
    TouchPad& pad = world.createObject("LookPad").addComponent<TouchPad>();
    LookController& look = world.createObject("Camera").addComponent<LookController>();
    DragHandeler& drag = world.createObject("Drag").addComponent<DragHandeler>();

    Look() {
        drag.touchPad = &pad;
        drag.MouseLook = &look;
        world.step(kFrame);
    }
};

TEST(DragHandeler, TheDragReachesTheLookWhileItLastsAndStopsWhenThePadIsOff) {
    Look l;
    l.pad.addDrag({20, -10});   // 2 and -1 on the pad's axes
    // One step carries the drag the whole way, from the pad through the handler's PointerPosition
    // to the look controller.
    l.world.step(kFrame);
    EXPECT_TRUE(l.look.aimAllowed);
    EXPECT_NEAR(l.look.touchLook().x, 0.2f, 1e-5f) << "the look controller keeps a tenth";
    EXPECT_NEAR(l.look.touchLook().y, -0.1f, 1e-5f);
    EXPECT_NEAR(l.drag.PointerPosition.x, 2, 1e-5f);

    // No drag was added for this frame, which counts as letting go: the aim permission and the
    // look value are both withdrawn.
    l.world.step(kFrame);
    EXPECT_FALSE(l.look.aimAllowed) << "released";
    EXPECT_EQ(l.look.touchLook(), Vec2{});

    l.pad.addDrag({20, -10});
    l.world.step(kFrame);
    l.pad.setEnabled(false);
    l.world.step(kFrame);
    // The second step shows that the values really stay and are not just cleared a frame late.
    l.world.step(kFrame);
    EXPECT_TRUE(l.look.aimAllowed) << "a disabled pad sends nothing; the last values stay";
    EXPECT_NEAR(l.look.touchLook().x, 0.2f, 1e-5f);
}

}  // namespace
}  // namespace zandor
