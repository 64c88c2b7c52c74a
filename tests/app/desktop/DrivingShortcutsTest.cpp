/*
 * Plays the real scene and binding table through device events and reads the result off the
 * buggy's CarController. Events go into the InputMapper, its update turns them into input on the
 * on-screen controls, and the game's step lets the UI and the car react. So a test sends events,
 * runs some frames, and then looks at the pedals, the steering and which HUD objects are active.
 */
#include "app/Game.h"
#include "app/desktop/InputMapper.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/kits/vehicle/CarController.h"
#include "platform/kits/vehicle/DriveButton.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace zandor {
namespace {

constexpr float kFrame = 1.0f / 60;

// The game's binding table on level 1 with the player beside the buggy: F (or the gamepad's Y)
// gets in and out, W and S or the arrows work the pedals, A and D or the arrows steer, and on a
// gamepad the triggers are the pedals and the left stick steers.
class DrivingShortcuts : public ::testing::Test {
protected:
    // The order matters: the scene and the bindings have to be loaded before Return can close the
    // objective panel, and the player is moved beside the buggy after that. The five frames that
    // follow let the get-in button appear, which the last assertion requires.
    void SetUp() override {
        Log::setEcho(false);
        ASSERT_TRUE(game.ready());
        ASSERT_TRUE(game.world().loadScene("ZandorGame"));
        game.input().setScreenSize(1280, 720);
        mapper.loadBindings(content / "input/bindings.json");
        frames(10);
        frame({DeviceEvent::keyDown("return")});
        frame({DeviceEvent::keyUp("return")});
        game.world().objectAtPath("/FPS Player")->transform().setPosition({1, 1, -36});
        frames(5);
        car = game.world().objectAtPath("/Level01/Vehicles/Buggy")->getComponent<CarController>();
        ASSERT_NE(car, nullptr);
        ASSERT_TRUE(active("/Canvas/EnableZelt"));
    }
    // Events are handled before the mapper's update, and the step comes last, so an event takes
    // part in the frame it is passed to.
    void frame(std::vector<DeviceEvent> events = {}) {
        for (const DeviceEvent& e : events) mapper.handle(e);
        mapper.update(kFrame);
        game.step(kFrame);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    bool active(const char* path) { return game.world().objectAtPath(path)->activeInTree(); }
    // Down and up go into separate frames because a button clicks on the release of a press it has
    // already seen. The extra frame lets the click's effects settle.
    void tap(DeviceEvent down, DeviceEvent up) {
        frame({down});
        frame({up});
        frames(1);
    }

    // Members are initialised in this order: game is built from content, and mapper from game's
    // input and UI. Moving one up would hand it an object that is not constructed yet.
    const std::filesystem::path content = ZANDOR_CONTENT_DIR;
    Game game{{content, std::nullopt}};
    InputMapper mapper{game.input(), game.ui()};
    CarController* car = nullptr;
};

TEST_F(DrivingShortcuts, TheKeyboardGetsInDrivesSteersAndGetsOut) {
    tap(DeviceEvent::keyDown("f"), DeviceEvent::keyUp("f"));
    ASSERT_TRUE(active("/Canvas/DrivingControls"));
    EXPECT_FALSE(active("/Canvas/HUD/Joystick"));

    frame({DeviceEvent::keyDown("w"), DeviceEvent::keyDown("d")});
    // Half a second of holding both keys, so that the steering reaches full lock and the buggy
    // picks up speed.
    frames(30);
    EXPECT_EQ(car->throttleInput(), 1);
    EXPECT_EQ(car->steerInput(), 1) << "D steers fully right";
    EXPECT_GT(car->speed(), 1);
    // The old keys come up in the same frame as the new ones go down, so throttle must give way to
    // brake and right lock to left without a pause between them.
    frame({DeviceEvent::keyUp("w"), DeviceEvent::keyUp("d"), DeviceEvent::keyDown("left"), DeviceEvent::keyDown("down")});
    frames(2);
    EXPECT_EQ(car->throttleInput(), 0);
    EXPECT_EQ(car->brakeInput(), 1);
    EXPECT_EQ(car->steerInput(), -1) << "the left arrow steers fully left";
    frame({DeviceEvent::keyUp("left"), DeviceEvent::keyUp("down")});

    tap(DeviceEvent::keyDown("f"), DeviceEvent::keyUp("f"));
    EXPECT_FALSE(active("/Canvas/DrivingControls"));
    EXPECT_TRUE(active("/Canvas/HUD/Joystick"));
    EXPECT_FALSE(active("/Canvas/EnableZelt")) << "the get-in button waits for the buggy to come into reach again";
}

TEST_F(DrivingShortcuts, AGamepadDrivesWithItsTriggersAndSteersWithTheLeftStick) {
    using Axis = DeviceEvent::Axis;
    tap(DeviceEvent::pad(DeviceEvent::Kind::PadButtonDown, GamepadButton::North),
        DeviceEvent::pad(DeviceEvent::Kind::PadButtonUp, GamepadButton::North));
    ASSERT_TRUE(active("/Canvas/DrivingControls"));

    // An axis keeps its last value until another event changes it, so this one frame holds trigger
    // and stick through the 30 that follow.
    frame({DeviceEvent::padAxis(Axis::RightTrigger, 1), DeviceEvent::padAxis(Axis::LeftX, 0.3f)});
    frames(30);
    EXPECT_EQ(car->throttleInput(), 1);
    EXPECT_GT(car->steerInput(), 0.3f) << "a third of the tilt is most of the lock";
    EXPECT_LT(car->steerInput(), 1);
    frame({DeviceEvent::padAxis(Axis::RightTrigger, 0), DeviceEvent::padAxis(Axis::LeftX, -1), DeviceEvent::padAxis(Axis::LeftTrigger, 1)});
    frames(2);
    EXPECT_EQ(car->throttleInput(), 0);
    EXPECT_EQ(car->brakeInput(), 1);
    EXPECT_EQ(car->steerInput(), -1);
    // Axes have no release event; sending 0 is what lets go of them.
    frame({DeviceEvent::padAxis(Axis::LeftX, 0), DeviceEvent::padAxis(Axis::LeftTrigger, 0)});
    frames(2);
    EXPECT_EQ(car->steerInput(), 0);

    tap(DeviceEvent::pad(DeviceEvent::Kind::PadButtonDown, GamepadButton::North),
        DeviceEvent::pad(DeviceEvent::Kind::PadButtonUp, GamepadButton::North));
    EXPECT_FALSE(active("/Canvas/DrivingControls"));
}

}  // namespace
}  // namespace zandor
