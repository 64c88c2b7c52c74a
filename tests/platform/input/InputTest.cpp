/*
 * Checks how touches, keys and a gamepad are turned into state that the game reads once a frame.
 * beginFrame moves everything on by a frame, ending one-frame states such as began and key-down;
 * the events fed after it then belong to the new frame. The tests therefore go through frame(),
 * which keeps that order, and look at the result afterwards. Bad events are logged and leave the
 * state as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace zandor {
namespace {

class InputFrames : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    // One frame as the front end runs it: advance, then feed what happened in the frame.
    void frame(const std::function<void()>& feed = [] {}) {
        input.beginFrame();
        feed();
    }
    std::string phases() const {
        // Indexed by the numeric value of the phase, so the order must match that of TouchPhase.
        // The text reads like "0:ended 3:stationary", in the order in which touches() lists the
        // fingers.
        static const char* names[] = {"began", "moved", "stationary", "ended", "canceled"};
        std::string text;
        for (const Touch& t : input.touches())
            text += (text.empty() ? "" : " ") + std::to_string(t.fingerId) + ":" + names[static_cast<int>(t.phase)];
        return text;
    }

    Input input;
};

TEST_F(InputFrames, ATouchGoesThroughItsPhasesFrameByFrame) {
    struct Step {
        const char* name;
        std::function<void(Input&)> feed;
        std::string phases;
    };
    // The steps run on one Input, each starting from where the last one left off, so they cannot
    // be reordered. A move to the same position counts as holding still, and an ended or canceled
    // touch is visible for one frame and then dropped.
    const Step steps[] = {
        {"put down", [](Input& i) { i.touchDown(0, {100, 100}); }, "0:began"},
        {"held still", [](Input&) {}, "0:stationary"},
        {"moved", [](Input& i) { i.touchMove(0, {130, 90}); }, "0:moved"},
        {"moved to where it is", [](Input& i) { i.touchMove(0, {130, 90}); }, "0:stationary"},
        {"a second finger", [](Input& i) { i.touchDown(3, {900, 500}); }, "0:stationary 3:began"},
        {"the first lifted", [](Input& i) { i.touchUp(0, {130, 90}); }, "0:ended 3:stationary"},
        {"gone the frame after", [](Input&) {}, "3:stationary"},
        {"focus lost", [](Input& i) { i.cancelTouches(); }, "3:canceled"},
        {"and gone", [](Input&) {}, ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        frame([&] { step.feed(input); });
        EXPECT_EQ(phases(), step.phases);
    }
}

TEST_F(InputFrames, AFingerLiftedInTheFrameItWentDownEndsInTheNextFrame) {
    // Down, move and up all arrive before the game has looked once. The touch is reported as
    // began, and its end is held back for the next frame; a quick tap would otherwise be lost or
    // lack its beginning.
    frame([&] {
        input.touchDown(1, {10, 10});
        input.touchMove(1, {14, 10});
        input.touchUp(1, {15, 10});
    });
    EXPECT_EQ(phases(), "1:began");
    // The position is already that of the lift, although the phase still says began.
    EXPECT_EQ(input.findTouch(1)->position, (Vec2{15, 10}));
    frame();
    EXPECT_EQ(phases(), "1:ended");
    frame();
    EXPECT_EQ(phases(), "");
}

TEST_F(InputFrames, ATouchKnowsHowFarItMovedInTheFrame) {
    frame([&] { input.touchDown(0, {100, 100}); });
    // Moves within a frame add up: from (100, 100) to (115, 95) is (15, -5). Counting the last
    // move alone would give (5, -5).
    frame([&] {
        input.touchMove(0, {110, 100});
        input.touchMove(0, {115, 95});
    });
    EXPECT_EQ(input.findTouch(0)->deltaPosition, (Vec2{15, -5}));
    // Without a move the delta must fall back to zero, or the finger would seem to go on sliding.
    frame();
    EXPECT_EQ(input.findTouch(0)->deltaPosition, (Vec2{}));
}

TEST_F(InputFrames, KeysAreHeldByNameAndTheirEdgesLastOneFrame) {
    // Names are compared without regard to case: the key is set as "Space" and asked for as
    // "space" and "SPACE".
    frame([&] { input.setKey("Space", true); });
    EXPECT_TRUE(input.key("space"));
    EXPECT_TRUE(input.keyDown("SPACE"));
    frame();
    EXPECT_TRUE(input.key("space"));
    EXPECT_FALSE(input.keyDown("space"));
    // The w key goes down and up in one frame, so both of its edges are set while the key itself
    // reads as not held.
    frame([&] {
        input.setKey("space", false);
        input.setKey("w", true);
        input.setKey("w", false);
    });
    EXPECT_FALSE(input.key("space"));
    EXPECT_TRUE(input.keyUp("space"));
    EXPECT_TRUE(input.keyDown("w") && input.keyUp("w") && !input.key("w")) << "a press within one frame is seen";
    frame([&] {
        input.setKey("left shift", true);
        // Releasing everything is a real release: it leaves an up edge for the key, so code
        // waiting for keyUp still hears of it.
        input.releaseAllKeys();
    });
    EXPECT_FALSE(input.key("left shift"));
    EXPECT_TRUE(input.keyUp("left shift"));
}

TEST_F(InputFrames, TheGamepadIsClampedAndItsButtonEdgesFollowTheFrames) {
    GamepadState pad;
    pad.connected = true;
    // Values beyond the range are brought to its nearest end: 1.5 becomes 1, -3 becomes -1, a
    // trigger of 2 becomes 1 and one of -1 becomes 0. A NaN has no nearest end and becomes 0.
    pad.leftStick = {1.5f, -0.25f};
    pad.rightStick = {std::nanf(""), -3};
    pad.rightTrigger = 2;
    pad.leftTrigger = -1;
    pad.setHeld(GamepadButton::South, true);
    frame([&] { input.setGamepad(pad); });
    EXPECT_EQ(input.gamepad().leftStick, (Vec2{1, -0.25f}));
    EXPECT_EQ(input.gamepad().rightStick, (Vec2{0, -1}));
    EXPECT_EQ(input.gamepad().rightTrigger, 1);
    EXPECT_EQ(input.gamepad().leftTrigger, 0);
    EXPECT_TRUE(input.gamepadButtonDown(GamepadButton::South));
    // The same state is fed again. The button is still held but was held in the frame before too,
    // so there is no new down edge.
    frame([&] { input.setGamepad(pad); });
    EXPECT_TRUE(input.gamepad().held(GamepadButton::South));
    EXPECT_FALSE(input.gamepadButtonDown(GamepadButton::South));
    pad.setHeld(GamepadButton::South, false);
    frame([&] { input.setGamepad(pad); });
    EXPECT_TRUE(input.gamepadButtonUp(GamepadButton::South));
}

TEST_F(InputFrames, BadInputIsLoggedAndChangesNothing) {
    struct Case {
        const char* name;
        std::function<void(Input&)> feed;
        const char* logged;
    };
    // One coordinate that is not finite is enough for the touch to be ignored, even though the
    // other is a plain 1.
    const Case cases[] = {
        {"a move of a finger that is not down", [](Input& i) { i.touchMove(9, {1, 1}); },
         "Input: touch move of finger 9, which is not down; ignored"},
        {"a lift of a finger that is not down", [](Input& i) { i.touchUp(9, {1, 1}); },
         "Input: touch up of finger 9, which is not down; ignored"},
        {"a touch at no position", [](Input& i) { i.touchDown(9, {INFINITY, 1}); },
         "Input: touch down of finger 9 at a position that is not finite; ignored"},
        {"a move to no position", [](Input& i) { i.touchMove(0, {std::nanf(""), 1}); },
         "Input: touch move of finger 0 to a position that is not finite; ignored"},
        {"a key without a name", [](Input& i) { i.setKey("", true); }, "Input: a key without a name; ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::clear();
        // A new Input for each case, with finger 0 down at (5, 5) and one frame gone by so that it
        // is stationary. An event that was not ignored would show as another count, position or
        // phase.
        Input fresh;
        fresh.touchDown(0, {5, 5});
        fresh.beginFrame();
        c.feed(fresh);
        // The last log line is printed on failure; the check for an empty log is needed because
        // back() must not be called on an empty list.
        EXPECT_TRUE(Log::contains(c.logged)) << (Log::lines().empty() ? "" : Log::lines().back());
        ASSERT_EQ(fresh.touchCount(), 1);
        EXPECT_EQ(fresh.touches()[0].position, (Vec2{5, 5}));
        EXPECT_EQ(fresh.touches()[0].phase, TouchPhase::Stationary);
    }
}

TEST_F(InputFrames, AFingerPutDownTwiceMovesInstead) {
    frame([&] { input.touchDown(2, {10, 10}); });
    // A second down for a finger already there adds no touch and does not begin again, so the
    // phase is moved and the count stays at one.
    frame([&] { input.touchDown(2, {40, 10}); });
    EXPECT_EQ(phases(), "2:moved");
    EXPECT_EQ(input.findTouch(2)->position, (Vec2{40, 10}));
    EXPECT_TRUE(Log::contains("Input: finger 2 went down while it was down; taken as a move"));
}

TEST_F(InputFrames, TheScreenHasAtLeastOnePixelEachWay) {
    input.setScreenSize(2400, 1080);
    EXPECT_EQ(input.screenSize(), (Vec2{2400, 1080}));
    // Each side is raised to 1 separately, whether it was zero or negative, so the size can be
    // divided by.
    input.setScreenSize(0, -5);
    EXPECT_EQ(input.screenWidth(), 1);
    EXPECT_EQ(input.screenHeight(), 1);
    EXPECT_TRUE(Log::contains("Input: screen size 0 x -5 is too small"));
}

}  // namespace
}  // namespace zandor
