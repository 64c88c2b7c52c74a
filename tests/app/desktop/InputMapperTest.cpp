/*
 * Feeds made-up key, mouse, wheel and gamepad events to an InputMapper and checks which on-screen
 * controls they work. The mapper turns bindings into touches in Input, UiEvents routes those to
 * the controls, and the tests look at a control, at the calls it made, or at the player's
 * InputControl record. A small HUD built in code covers the mapping rules, the BindingTable tests
 * cover parsing, and the tests on a whole Game use the shipped table and scene. Actions often take
 * several frames: a button clicks on release, and a stick's finger lands before it moves.
 */
#include "app/Game.h"
#include "app/desktop/InputMapper.h"
#include "game/options/OptionKeys.h"
#include "game/player/InputControl.h"
#include "game/player/LookSettings.h"
#include "platform/kits/shooter/LookController.h"
#include "platform/kits/shooter/ShooterHooks.h"
#include "platform/kits/touch/VirtualJoystick.h"
#include "platform/physics/BoxCollider.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerBindings.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace zandor {
namespace {

using Calls = std::vector<std::string>;

// What the controls' content bindings call, in order.
class Recorder final : public Component {
public:
    // The list lives in the fixture, which sets this pointer in SetUp and clears it in TearDown;
    // note needs it set.
    static inline Calls* calls = nullptr;
    void note(std::string what) { calls->push_back(std::move(what)); }
    // The content bindings name the type and the method as strings, so both are registered under
    // the names that the fixture's Binding values use.
    static void describe(TypeBuilder<Recorder>& type) {
        type.named("Recorder").method("note", &Recorder::note);
    }
};

constexpr float kFrame = 1.0f / 60;

// A HUD of 1280 x 720 pixels built in code: a pause button, a pause panel over the whole screen
// with a resume button, a slider standing in for a joystick and a look pad.
class InputMapperTest : public ::testing::Test {
protected:
    // The buttons and the look pad's bindings point at the recorder's object, so the recorder is
    // made before them, and the list it writes to is set before anything can click.
    void SetUp() override {
        Recorder::calls = &calls;
        Log::setEcho(false);
        Log::clear();
        // Input, UI and canvas share one size, so a layout unit is a pixel and the positions below
        // also serve as mouse positions.
        input.setScreenSize(1280, 720);
        ui.setScreenSize({1280, 720});
        recorder = &world.createObject("Recorder").addComponent<Recorder>();
        canvas = &world.createObject("Canvas");
        canvas->addComponent<Canvas>().referenceResolution = {1280, 720};
        canvas->addComponent<RectLayout>().stretchToParent();
        pause = &button("PauseBtn", canvas, {1180, 620}, "pause");

        SceneObject& stick = element("Stick", canvas, {200, 200}, {200, 200});
        stick.addComponent<Image>();
        slider = &stick.addComponent<Slider>();

        SceneObject& look = element("LookPad", canvas, {900, 300}, {400, 300});
        look.addComponent<Image>();
        auto& bindings = look.addComponent<PointerBindings>();
        for (auto [list, what] :
             {std::pair{&bindings.beginDrag, "look begins"}, std::pair{&bindings.drag, "look drags"},
              std::pair{&bindings.endDrag, "look ends"}})
            list->push_back(Binding{recorder->object(), "Recorder", "note", Value(what)});

        // Last, so that it is drawn over everything else.
        panel = &element("PausePanel", canvas, {640, 360}, {1280, 720});
        panel->addComponent<Image>();
        resume = &button("ResumeBtn", panel, {640, 360}, "resume");
        // Hidden once it is built, so that tests start with the pause button uncovered.
        panel->setActive(false);
        world.step(kFrame);
    }
    void TearDown() override { Recorder::calls = nullptr; }

    SceneObject& element(const std::string& name, SceneObject* parent, Vec2 centre, Vec2 size) {
        SceneObject& o = world.createObject(name, parent);
        auto& layout = o.addComponent<RectLayout>();
        // Both anchors sit on the parent's corner, so positions count from there. The pause panel
        // fills the canvas, hence the resume button's {640, 360} is the middle of the screen as
        // well.
        layout.setAnchors({0, 0}, {0, 0});
        layout.setAnchoredPosition(centre);
        layout.setSizeDelta(size);
        return o;
    }

    Button& button(const std::string& name, SceneObject* parent, Vec2 centre, const char* call) {
        SceneObject& o = element(name, parent, centre, {120, 80});
        o.addComponent<Image>();
        Button& b = o.addComponent<Button>();
        b.onClick.push_back(Binding{recorder->object(), "Recorder", "note", Value(call)});
        return b;
    }

    // The table must read without problems. The ASSERT leaves only this helper, so a test with a
    // faulty table runs on, but is reported as failed.
    void use(const char* json) {
        std::vector<std::string> problems;
        mapper.setBindings(parseBindings(json, "bindings.json", problems));
        ASSERT_EQ(problems, std::vector<std::string>{});
    }

    // One frame as the desktop runs it: events, the mapping's update, the UI's touches, the step.
    void frame(const std::vector<DeviceEvent>& events = {}) {
        // The order matters: the mapper has to write its touches before the UI routes them, and
        // the step runs before beginFrame opens the input's next frame.
        for (const DeviceEvent& e : events) mapper.handle(e);
        mapper.update(kFrame);
        ui.routeTouches(input);
        world.step(kFrame);
        input.beginFrame();
    }

    Calls calls;
    // Members are built in this order. The UI needs the world, and the mapper needs the input and
    // the UI, so each is declared before what refers to it.
    World world;
    Input input;
    UiEvents ui{world};
    InputMapper mapper{input, ui};
    Recorder* recorder = nullptr;
    SceneObject* canvas = nullptr;
    SceneObject* panel = nullptr;
    Button* pause = nullptr;
    Button* resume = nullptr;
    Slider* slider = nullptr;
};

// Escape and start stand in both entries, with the resume button first. While the panel is hidden
// they pass on to the pause button.
constexpr const char* kPauseTable = R"({"bindings": [
    {"press": "/Canvas/PausePanel/ResumeBtn", "keys": ["escape"], "gamepad": ["start"]},
    {"press": "/Canvas/PauseBtn", "keys": ["escape", "p"], "gamepad": ["start", "right trigger"]}]})";

TEST_F(InputMapperTest, AShortcutPressesItsControlOnDownAndClicksItOnUp) {
    using Kind = DeviceEvent::Kind;
    struct Case {
        const char* what;
        DeviceEvent down, up;
    };
    // A trigger is an axis and sends no down or up of its own: the mapper makes a press of the
    // pull to 0.8 and a release of the return to 0.1.
    const Case cases[] = {
        {"a key", DeviceEvent::keyDown("escape"), DeviceEvent::keyUp("escape")},
        {"a second key", DeviceEvent::keyDown("p"), DeviceEvent::keyUp("p")},
        {"a gamepad button", DeviceEvent::pad(Kind::PadButtonDown, GamepadButton::Start),
         DeviceEvent::pad(Kind::PadButtonUp, GamepadButton::Start)},
        {"a trigger", DeviceEvent::padAxis(DeviceEvent::Axis::RightTrigger, 0.8f),
         DeviceEvent::padAxis(DeviceEvent::Axis::RightTrigger, 0.1f)},
    };
    use(kPauseTable);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        frame({c.down});
        EXPECT_TRUE(pause->isPressed());
        EXPECT_EQ(calls, Calls{});
        frame();
        EXPECT_TRUE(pause->isPressed()) << "held while the key is";
        frame({c.up});
        EXPECT_FALSE(pause->isPressed());
        EXPECT_EQ(calls, Calls{"pause"});
    }
}

TEST_F(InputMapperTest, AKeyWorksTheFirstControlAFingerCouldReach) {
    use(kPauseTable);
    frame({DeviceEvent::keyDown("escape")});
    frame({DeviceEvent::keyUp("escape")});
    EXPECT_EQ(calls, Calls{"pause"}) << "the resume button is not on screen";

    panel->setActive(true);  // covers the pause button
    frame();
    calls.clear();
    frame({DeviceEvent::keyDown("escape")});
    frame({DeviceEvent::keyUp("escape")});
    EXPECT_EQ(calls, Calls{"resume"});
    // P is bound to the pause button alone, which lies under the panel, so the press finds no
    // control to work.
    frame({DeviceEvent::keyDown("p")});
    frame({DeviceEvent::keyUp("p")});
    EXPECT_EQ(calls, Calls{"resume"}) << "nothing presses a covered control";
}

TEST_F(InputMapperTest, AControlHeldByTwoSourcesIsLetGoWithTheLast) {
    use(kPauseTable);
    // Key and button go down in the same frame and make one press between them; the click waits
    // until neither is held.
    frame({DeviceEvent::keyDown("escape"),
           DeviceEvent::pad(DeviceEvent::Kind::PadButtonDown, GamepadButton::Start)});
    frame({DeviceEvent::keyUp("escape")});
    EXPECT_TRUE(pause->isPressed());
    EXPECT_EQ(calls, Calls{});
    frame({DeviceEvent::pad(DeviceEvent::Kind::PadButtonUp, GamepadButton::Start)});
    EXPECT_EQ(calls, Calls{"pause"});
}

TEST_F(InputMapperTest, AWheelNotchPressesItsControlForOneFrame) {
    use(R"({"bindings": [{"press": "/Canvas/PauseBtn", "keys": ["wheel up"]}]})");
    frame({DeviceEvent::wheel(-1)});
    EXPECT_FALSE(pause->isPressed()) << "the other way is another key";
    // Three notches in one frame still make a single press. A wheel sends no release, so the
    // mapper lets go by itself a frame later.
    frame({DeviceEvent::wheel(2), DeviceEvent::wheel(1)});
    EXPECT_TRUE(pause->isPressed());
    frame({DeviceEvent::wheel(1)});
    EXPECT_FALSE(pause->isPressed()) << "let go after one frame, a notch during it let by";
    EXPECT_EQ(calls, Calls{"pause"});
    // The notch that came during the release was dropped, not saved up: this idle frame adds no
    // call, and the next notch makes the second click.
    frame();
    frame({DeviceEvent::wheel(1)});
    frame();
    EXPECT_EQ(calls, (Calls{"pause", "pause"}));
}

TEST_F(InputMapperTest, TheMouseIsAFingerOnTheControlsItClicksAndHoversOverThem) {
    // This table has no look binding, so the mouse is not captured and its button acts at the
    // pointer's position.
    use(kPauseTable);
    const Vec2 onPause{1180, 620};
    frame({DeviceEvent::mouseMove(onPause, {})});
    EXPECT_EQ(pause->state(), SelectionState::Highlighted);
    frame({DeviceEvent::mouse(DeviceEvent::Kind::MouseDown, "mouse 0", onPause)});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].fingerId, InputMapper::kMouseFinger);
    EXPECT_EQ(pause->state(), SelectionState::Pressed);
    frame({DeviceEvent::mouse(DeviceEvent::Kind::MouseUp, "mouse 0", onPause)});
    EXPECT_EQ(calls, Calls{"pause"});
}

TEST_F(InputMapperTest, StickKeysPushAFingerFromTheControlsCentreTowardsTheHeldWay) {
    use(R"({"bindings": [
        {"stick": "/Canvas/Stick", "keys": ["w", "a", "s", "d"], "fullReach": ["left shift"],
         "gamepad": ["left stick"], "reach": 0.8}]})");
    struct Case {
        const char* what;
        std::vector<DeviceEvent> hold, letGo;
        float value;  // where the slider ends: the finger's x across it
    };
    // The control is 200 wide and centred on x 200, so the slider runs from 100 to 300. D with a
    // reach of 0.8 moves the finger 80 pixels to 280, which shows as 180 / 200 = 0.9. The
    // gamepad's tilt is not scaled by the reach: -0.5 puts the finger at 150, thus 0.25.
    const Case cases[] = {
        {"right", {DeviceEvent::keyDown("d")}, {DeviceEvent::keyUp("d")}, 0.9f},
        {"left", {DeviceEvent::keyDown("a")}, {DeviceEvent::keyUp("a")}, 0.1f},
        {"up and right: a diagonal of length 1",
         {DeviceEvent::keyDown("w"), DeviceEvent::keyDown("d")},
         {DeviceEvent::keyUp("w"), DeviceEvent::keyUp("d")},
         0.5f + 0.4f * 0.70710678f},
        {"the gamepad's stick, as far as it is tilted",
         {DeviceEvent::padAxis(DeviceEvent::Axis::LeftX, -0.5f)},
         {DeviceEvent::padAxis(DeviceEvent::Axis::LeftX, 0)},
         0.25f},
        {"a key with a full-reach key: to the edge",
         {DeviceEvent::keyDown("left shift"), DeviceEvent::keyDown("d")},
         {DeviceEvent::keyUp("d"), DeviceEvent::keyUp("left shift")},
         1.0f},
        {"a key and the stick add up, no further than the edge",
         {DeviceEvent::keyDown("d"), DeviceEvent::padAxis(DeviceEvent::Axis::LeftX, 0.9f)},
         {DeviceEvent::keyUp("d"), DeviceEvent::padAxis(DeviceEvent::Axis::LeftX, 0)},
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from 0 shows that the 0.5 after the first frame came from the finger landing.
        slider->setValue(0);
        frame(c.hold);
        EXPECT_NEAR(slider->value(), 0.5f, 1e-3f) << "the finger lands on the centre first";
        frame();
        frame();
        EXPECT_NEAR(slider->value(), c.value, 1e-3f);
        EXPECT_TRUE(slider->isPressed());
        frame(c.letGo);
        EXPECT_FALSE(slider->isPressed());
        // Letting go lifts the finger where it is; it does not slide back to the centre first.
        EXPECT_NEAR(slider->value(), c.value, 1e-3f);
    }
}

TEST_F(InputMapperTest, TheCapturedMouseDragsTheLookPadAndItsButtonsWorkTheirBindings) {
    use(R"({"bindings": [
        {"look": "/Canvas/LookPad", "mouse": true},
        {"press": "/Canvas/PauseBtn", "keys": ["mouse 0"]}]})");
    // Capture is decided in the mapper's update, from whether the look pad can be reached, so one
    // frame has to run before the check.
    frame();
    ASSERT_TRUE(mapper.mouseCaptured()) << "the look pad is on screen and uncovered";
    // The pointer's position stays at {10, 10} and only the motion counts. The first motion begins
    // the drag and the later ones carry it on.
    frame({DeviceEvent::mouseMove({10, 10}, {30, 5})});
    frame({DeviceEvent::mouseMove({10, 10}, {30, 5})});
    frame({DeviceEvent::mouseMove({10, 10}, {-20, 0})});
    EXPECT_EQ(calls, (Calls{"look begins", "look drags", "look drags"}));
    for (int i = 0; i < 15; ++i) frame();  // a quarter of a second without motion
    EXPECT_EQ(calls.back(), "look ends");

    calls.clear();
    // {10, 10} is far from the pause button, whose left edge is at x 1120. The click comes from
    // the "mouse 0" binding, not from where the pointer is.
    frame({DeviceEvent::mouse(DeviceEvent::Kind::MouseDown, "mouse 0", {10, 10})});
    EXPECT_EQ(input.findTouch(InputMapper::kMouseFinger), nullptr) << "a captured mouse is no finger";
    frame({DeviceEvent::mouse(DeviceEvent::Kind::MouseUp, "mouse 0", {10, 10})});
    EXPECT_EQ(calls, Calls{"pause"});

    frame({DeviceEvent::keyDown("left alt")});
    EXPECT_FALSE(mapper.mouseCaptured()) << "left alt frees the pointer";
    // Alt is let go before the panel opens, so that the last check sees the panel's effect and not
    // the key's.
    frame({DeviceEvent::keyUp("left alt")});
    panel->setActive(true);
    frame();
    EXPECT_FALSE(mapper.mouseCaptured()) << "a panel over the look pad frees it too";
}

TEST_F(InputMapperTest, LosingFocusLetsGoOfEverythingHeldWithoutClickingIt) {
    use(kPauseTable);
    frame({DeviceEvent::keyDown("escape"), DeviceEvent::keyDown("w")});
    EXPECT_TRUE(pause->isPressed());
    // An ordinary release would click the button, so losing focus has to end the press in another
    // way, and the late key-up must find nothing left to let go.
    frame({DeviceEvent::of(DeviceEvent::Kind::FocusLost)});
    EXPECT_FALSE(pause->isPressed());
    EXPECT_FALSE(input.key("w"));
    frame({DeviceEvent::keyUp("escape")});  // the key comes up after the window is back
    EXPECT_EQ(calls, Calls{});
}

TEST(BindingTable, ProblemsNameTheEntryAndSayWhatWasExpected) {
    struct Case {
        const char* json;
        const char* problem;
    };
    // 70,000 levels are far past the 256 the parser allows, so it has to stop at its own limit and
    // not by running out of stack. The string has a name because the case below keeps only a
    // pointer into it.
    const std::string deep = R"({"bindings": )" + std::string(70'000, '[') + std::string(70'000, ']') + "}";
    const Case cases[] = {
        {"[]", "b.json: expected {\"bindings\": [ ... ]}"},
        {deep.c_str(), "b.json: nested more than 256 levels deep"},
        {R"({"bindings": [{"keys": ["p"]}]})",
         "b.json: bindings[0]: expected exactly one of press, stick or look"},
        {R"({"bindings": [{"press": "PauseBtn"}]})",
         "b.json: bindings[0].press: expected the path of a control such as \"/Canvas/HUD/PauseBtn\", found "
         "\"PauseBtn\""},
        {R"({"bindings": [{"press": "/A", "gamepad": ["trigger"]}]})",
         "b.json: bindings[0].gamepad: \"trigger\" is not a gamepad button or trigger"},
        {R"({"bindings": [{"stick": "/A", "keys": ["w", "a"]}]})",
         "b.json: bindings[0].keys: a stick takes four keys: up, left, down, right"},
        {R"({"bindings": [{"press": "/A", "mouse": true}]})",
         "b.json: bindings[0].mouse: only a look binding takes \"mouse\": true or false"},
        {R"({"bindings": [{"stick": "/A", "reach": 3}]})",
         "b.json: bindings[0].reach: expected a number from 0 to 1, found 3"},
        {R"({"bindings": [{"press": "/A", "key": ["p"]}]})",
         "b.json: bindings[0].key: unknown key; expected press, stick, look, keys, gamepad, mouse, reach, speed or "
         "fullReach"},
        {R"({"bindings": [{"press": "/A", "fullReach": ["left shift"]}]})",
         "b.json: bindings[0].fullReach: only a stick takes keys that push it to the edge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<std::string> problems;
        // The parsed bindings are dropped here; just the first message is compared, after a check
        // that there is one.
        parseBindings(c.json, "b.json", problems);
        ASSERT_FALSE(problems.empty());
        EXPECT_EQ(problems.front(), c.problem);
    }
}

TEST(BindingTable, TheGamesTableReadsCleanly) {
    const char* content = std::getenv("ZANDOR_CONTENT");
    // The variable has to be set for the test run. This check stops the test before a null pointer
    // reaches std::filesystem::path.
    ASSERT_NE(content, nullptr);
    std::ifstream in(std::filesystem::path(content) / "input/bindings.json");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> problems;
    // An empty result with no problems would satisfy the second check alone, so the table must
    // also yield bindings.
    EXPECT_FALSE(parseBindings(text.str(), "input/bindings.json", problems).empty());
    EXPECT_EQ(problems, std::vector<std::string>{});
}

// The game's own table on the game scene: Enter starts the level from its objective panel, Esc
// pauses it and Esc again resumes it, all through the panels' buttons.
TEST(GameShortcuts, TheGamesTableWorksTheGameScenesPanels) {
    Log::setEcho(false);
    const std::filesystem::path content = ZANDOR_CONTENT_DIR;
    Game game({content, std::nullopt});
    ASSERT_TRUE(game.ready());
    ASSERT_TRUE(game.world().loadScene("ZandorGame"));
    game.input().setScreenSize(1280, 720);
    InputMapper mapper(game.input(), game.ui());
    mapper.loadBindings(content / "input/bindings.json");
    // The mapper writes into the game's own Input, so it has to run before the step that reacts to
    // it.
    auto frame = [&](std::vector<DeviceEvent> events = {}) {
        for (const DeviceEvent& e : events) mapper.handle(e);
        mapper.update(kFrame);
        game.step(kFrame);
    };
    auto active = [&](const char* path) { return game.world().objectAtPath(path)->activeInTree(); };
    for (int i = 0; i < 10; ++i) frame();
    ASSERT_TRUE(active("/Canvas/ObjectivePanel"));

    frame({DeviceEvent::keyDown("escape")});
    frame({DeviceEvent::keyUp("escape")});
    EXPECT_FALSE(active("/Canvas/PausePanel")) << "the objective panel covers the pause button";
    frame({DeviceEvent::keyDown("return")});
    EXPECT_TRUE(active("/Canvas/ObjectivePanel")) << "a button clicks when it is let go";
    frame({DeviceEvent::keyUp("return")});
    EXPECT_FALSE(active("/Canvas/ObjectivePanel"));

    frame({DeviceEvent::keyDown("escape")});
    frame({DeviceEvent::keyUp("escape")});
    EXPECT_TRUE(active("/Canvas/PausePanel"));
    // Time stands still while paused, yet the frames below must still deliver touches, or no
    // button could resume the level.
    EXPECT_EQ(game.world().time().timeScale(), 0);
    frame({DeviceEvent::pad(DeviceEvent::Kind::PadButtonDown, GamepadButton::Start)});
    frame({DeviceEvent::pad(DeviceEvent::Kind::PadButtonUp, GamepadButton::Start)});
    EXPECT_FALSE(active("/Canvas/PausePanel")) << "the gamepad's start resumes";
    EXPECT_EQ(game.world().time().timeScale(), 1);
}

// Something to pick up, lying in the player's way.
class LyingPickup final : public Component, public PickupHook {
public:
    std::string name = "Shotgun", reticle;
    // Counts the calls, so that a test can tell one pick-up per press from one per frame.
    int taken = 0;
    const std::string& pickupName() const override { return name; }
    const std::string& pickupReticle() const override { return reticle; }
    void pickUp() override { ++taken; }
    static void describe(TypeBuilder<LyingPickup>& type) { type.named("LyingPickup"); }
};

// The game's own table on the game scene's HUD, once the objective panel is closed: keys, the
// mouse and a gamepad work the HUD's controls, and the player's input record shows what a finger
// on them would have done.
class GameHud : public ::testing::Test {
protected:
    // Leaves the scene as it is once the objective panel is closed. Enter takes two frames, as the
    // button clicks on its release. If an ASSERT fails here, GoogleTest skips the test body, so
    // the tests can use record and look without checking them.
    void SetUp() override {
        Log::setEcho(false);
        ASSERT_TRUE(game.ready());
        ASSERT_TRUE(game.world().loadScene("ZandorGame"));
        game.input().setScreenSize(1280, 720);
        mapper.loadBindings(content / "input/bindings.json");
        frames(10);
        frame({DeviceEvent::keyDown("return")});
        frame({DeviceEvent::keyUp("return")});
        frames(2);
        record = game.world().find<InputControl>();
        look = game.world().find<LookController>();
        ASSERT_NE(record, nullptr);
        ASSERT_NE(look, nullptr);
        ASSERT_TRUE(mapper.mouseCaptured()) << "the look pad is uncovered";
    }
    void frame(std::vector<DeviceEvent> events = {}) {
        for (const DeviceEvent& e : events) mapper.handle(e);
        mapper.update(kFrame);
        game.step(kFrame);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    SceneObject& object(const char* path) { return *game.world().objectAtPath(path); }

    const std::filesystem::path content = ZANDOR_CONTENT_DIR;
    // The mapper refers to the game's input and UI, so the game is declared before it and outlives
    // it.
    Game game{{content, std::nullopt}};
    InputMapper mapper{game.input(), game.ui()};
    // Both point at components of the loaded scene, so they hold only as long as that scene does.
    InputControl* record = nullptr;
    LookController* look = nullptr;
};

TEST_F(GameHud, KeysAndTheLeftStickDeflectTheJoystickWalkingOrSprinting) {
    using Axis = DeviceEvent::Axis;
    // The joystick cuts its dead zone of 0.25 and rescales the rest, so a reach of 0.7 becomes
    // 0.45 / 0.75 = 0.6.
    const float walk = (0.7f - 0.25f) / 0.75f;   // W's reach through the dead zone
    const float diagonal = 0.70710678f;
    struct Case {
        const char* what;
        std::vector<DeviceEvent> hold, letGo;
        float moveX, moveY;
        bool sprint;
    };
    // A diagonal shares its length between the axes: W and D give 0.6 x 0.707 = 0.42 each. Shift,
    // W and D give 0.707 forward, still too little to sprint although the stick is at its edge.
    // Half to the left is -0.25 / 0.75 = -0.33.
    const Case cases[] = {
        {"W walks", {DeviceEvent::keyDown("w")}, {DeviceEvent::keyUp("w")}, 0, walk, false},
        {"Shift and W sprint",
         {DeviceEvent::keyDown("left shift"), DeviceEvent::keyDown("w")},
         {DeviceEvent::keyUp("w"), DeviceEvent::keyUp("left shift")},
         0, 1, true},
        {"S walks back", {DeviceEvent::keyDown("s")}, {DeviceEvent::keyUp("s")}, 0, -walk, false},
        {"W and D: a diagonal at the same reach",
         {DeviceEvent::keyDown("w"), DeviceEvent::keyDown("d")},
         {DeviceEvent::keyUp("w"), DeviceEvent::keyUp("d")},
         walk * diagonal, walk * diagonal, false},
        {"Shift, W and D: a diagonal of length 1, not 1.41",
         {DeviceEvent::keyDown("right shift"), DeviceEvent::keyDown("w"), DeviceEvent::keyDown("d")},
         {DeviceEvent::keyUp("w"), DeviceEvent::keyUp("d"), DeviceEvent::keyUp("right shift")},
         diagonal, diagonal, false},
        {"the stick fully forward sprints",
         {DeviceEvent::padAxis(Axis::LeftY, 1)}, {DeviceEvent::padAxis(Axis::LeftY, 0)}, 0, 1, true},
        {"the stick half to the left",
         {DeviceEvent::padAxis(Axis::LeftX, -0.5f)}, {DeviceEvent::padAxis(Axis::LeftX, 0)},
         -(0.5f - 0.25f) / 0.75f, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame(c.hold);
        // The finger lands on the centre first and reaches its place afterwards, so the axes are
        // read a few frames later.
        frames(3);
        const Vec2 axes = record->Joystick->axes();
        EXPECT_LE(length(axes), 1 + 1e-4f);
        EXPECT_NEAR(record->moveX, c.moveX, 1e-3f);
        EXPECT_NEAR(record->moveY, c.moveY, 1e-3f);
        EXPECT_EQ(record->sprintHold, c.sprint);
        frame(c.letGo);
        frames(2);
        EXPECT_EQ(record->moveX, 0);
        EXPECT_EQ(record->moveY, 0);
        EXPECT_FALSE(record->sprintHold);
    }
}

TEST_F(GameHud, TheMouseButtonsAndTriggersFireWhileHeldAndToggleAiming) {
    using Axis = DeviceEvent::Axis;
    using Kind = DeviceEvent::Kind;
    struct Case {
        const char* what;
        DeviceEvent down, up;
    };
    const Case fire[] = {
        {"left click", DeviceEvent::mouse(Kind::MouseDown, "mouse 0", {10, 10}),
         DeviceEvent::mouse(Kind::MouseUp, "mouse 0", {10, 10})},
        {"the right trigger", DeviceEvent::padAxis(Axis::RightTrigger, 0.9f),
         DeviceEvent::padAxis(Axis::RightTrigger, 0)},
    };
    for (const Case& c : fire) {
        SCOPED_TRACE(c.what);
        frame({c.down});
        frames(5);
        EXPECT_TRUE(record->fireHold) << "held";
        frame({c.up});
        EXPECT_FALSE(record->fireHold);
    }
    const Case aim[] = {
        {"right click", DeviceEvent::mouse(Kind::MouseDown, "mouse 1", {10, 10}),
         DeviceEvent::mouse(Kind::MouseUp, "mouse 1", {10, 10})},
        {"the left trigger", DeviceEvent::padAxis(Axis::LeftTrigger, 0.9f),
         DeviceEvent::padAxis(Axis::LeftTrigger, 0)},
    };
    // Each row clicks twice and so leaves aiming off, as the next row expects it.
    for (const Case& c : aim) {
        SCOPED_TRACE(c.what);
        frame({c.down});
        EXPECT_FALSE(record->zoomHold) << "the aim button clicks on the release";
        frame({c.up});
        EXPECT_TRUE(record->zoomHold);
        frame({c.down});
        frame({c.up});
        EXPECT_FALSE(record->zoomHold) << "a second click aims no more";
    }
}

TEST_F(GameHud, GrenadeSwitchAndPickUpKeysHoldTheirButtonsAndTheWheelSwitchesOnce) {
    using Kind = DeviceEvent::Kind;
    // A key cannot press a hidden control. The button is then shown by hand, and a frame runs
    // before the keys are tried on it.
    frame({DeviceEvent::keyDown("g")});
    EXPECT_FALSE(record->grenadeHold) << "the grenade button is hidden while none are owned";
    frame({DeviceEvent::keyUp("g")});
    object("/Canvas/HUD/GrenadeBtn").setActive(true);
    frame();

    struct Case {
        const char* what;
        DeviceEvent down, up;
        // The field of the record that the press has to hold; a pointer to member lets one loop
        // check different flags.
        bool InputControl::*flag;
    };
    const Case cases[] = {
        {"G throws", DeviceEvent::keyDown("g"), DeviceEvent::keyUp("g"), &InputControl::grenadeHold},
        {"the right shoulder throws", DeviceEvent::pad(Kind::PadButtonDown, GamepadButton::RightShoulder),
         DeviceEvent::pad(Kind::PadButtonUp, GamepadButton::RightShoulder), &InputControl::grenadeHold},
        {"Q switches", DeviceEvent::keyDown("q"), DeviceEvent::keyUp("q"), &InputControl::selectNextPress},
        {"Y switches", DeviceEvent::pad(Kind::PadButtonDown, GamepadButton::North),
         DeviceEvent::pad(Kind::PadButtonUp, GamepadButton::North), &InputControl::selectNextPress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frame({c.down});
        frames(3);
        EXPECT_TRUE(record->*c.flag);
        frame({c.up});
        EXPECT_FALSE(record->*c.flag);
    }

    frame({DeviceEvent::wheel(-1)});
    EXPECT_TRUE(record->selectNextPress);
    frame();
    EXPECT_FALSE(record->selectNextPress) << "one notch, one press";

    // E works the pick-up button while something to take lies under the crosshair.
    frame({DeviceEvent::keyDown("e")});
    frame({DeviceEvent::keyUp("e")});
    EXPECT_FALSE(record->usePress) << "nothing to pick up: the button is hidden";
    SceneObject& eye = object("/FPS Player/MainCamera");
    SceneObject& lying = game.world().createObject("Pickup");
    // Placed 1.5 units straight ahead of the camera, so that the crosshair points at the box
    // whichever way the player faces in the scene.
    lying.transform().setPosition(eye.transform().position() + eye.transform().forward() * 1.5f);
    lying.addComponent<BoxCollider>().size = {0.4f, 0.4f, 0.4f};
    LyingPickup& pickup = lying.addComponent<LyingPickup>();
    // The pick-up button has to appear before E can work it, so the game gets a few frames to find
    // the box.
    frames(3);
    EXPECT_TRUE(object("/Canvas/HUD/PickUpBtn").activeInTree());
    EXPECT_EQ(record->ItemInfoTxt->text, "Shotgun");
    frame({DeviceEvent::keyDown("e")});
    // The key stays down for three frames in all, which would count more than one pick-up if
    // holding repeated it.
    frames(2);
    EXPECT_TRUE(record->usePress);
    EXPECT_EQ(pickup.taken, 1) << "once per press";
    frame({DeviceEvent::keyUp("e")});
    EXPECT_FALSE(record->usePress);
}

TEST_F(GameHud, TheMouseAndTheRightStickTurnTheView) {
    using Axis = DeviceEvent::Axis;
    const float startYaw = look->yaw(), startPitch = look->pitch();
    for (int i = 0; i < 4; ++i) frame({DeviceEvent::mouseMove({10, 10}, {40, 0})});
    EXPECT_GT(look->yaw(), startYaw + 1) << "moving the mouse right turns right";
    EXPECT_NEAR(look->pitch(), startPitch, 1e-3f);
    EXPECT_TRUE(look->aimAllowed);
    // 20 frames are a third of a second, longer than the quarter second without motion after which
    // the finger is lifted.
    frames(20);
    EXPECT_FALSE(look->aimAllowed) << "the finger is lifted after a moment of stillness";

    const float yaw = look->yaw();
    frame({DeviceEvent::padAxis(Axis::RightY, 1)});
    frames(10);
    frame({DeviceEvent::padAxis(Axis::RightY, 0)});
    // Looking up makes the pitch smaller. The yaw must not move, since only the Y axis was tilted.
    EXPECT_LT(look->pitch(), startPitch - 1) << "the stick pushed up looks up";
    EXPECT_NEAR(look->yaw(), yaw, 1e-3f);
}

// The player's stick dead zone cuts a worn stick's drift and nothing else: a tilt past it reaches
// the joystick as it is, so the joystick's own dead zone and the sprint threshold act as before.
TEST_F(GameHud, TheStickDeadZoneCutsDriftButLeavesLargerTiltsAsTheyWere) {
    using Axis = DeviceEvent::Axis;
    struct Case {
        float deadZone;   // per cent; 0: the key missing
        float tilt;       // the left stick pushed forward
        float moveY;
        bool sprint;
    };
    const float throughZone = 1 / 0.75f;   // the joystick's own dead zone of 0.25, rescaled
    // With a dead zone of 28 %, a tilt of 0.27 lies inside and gives 0. A tilt of 0.3 lies outside
    // and still gives (0.3 - 0.25) / 0.75 = 0.067, not a value rescaled from 0.28. 0.8 gives 0.73,
    // enough to sprint even with a zone of 50 %.
    const Case cases[] = {
        {0, 0.27f, 0.02f * throughZone, false},    // today: a drift of 0.27 creeps forward
        {28, 0.27f, 0, false},                     // cut
        {0, 0.3f, 0.05f * throughZone, false},
        {28, 0.3f, 0.05f * throughZone, false},    // as it was
        {0, 0.8f, 0.55f * throughZone, true},
        {28, 0.8f, 0.55f * throughZone, true},
        {50, 0.8f, 0.55f * throughZone, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "dead zone " << c.deadZone << ", tilt " << c.tilt);
        // Dropping the store before each row keeps an earlier row's dead zone out of it, so that a
        // row with 0 runs without the key.
        installPreferences(nullptr);
        if (c.deadZone > 0) preferences().setFloat(OptionKeys::padDeadZone.name, c.deadZone);
        frame({DeviceEvent::padAxis(Axis::LeftY, c.tilt)});
        frames(3);
        EXPECT_NEAR(record->moveY, c.moveY, 1e-3f);
        EXPECT_EQ(record->sprintHold, c.sprint);
        frame({DeviceEvent::padAxis(Axis::LeftY, 0)});
        frames(2);
    }
    installPreferences(nullptr);
}

// The right stick held for a few frames, with the look speed and the inversion set.
TEST_F(GameHud, TheGamepadLookSpeedScalesTheTurnAndTheInvertedLookTiltsTheOtherWay) {
    using Axis = DeviceEvent::Axis;
    // Returns how far the yaw or the pitch changed over a push held for seven frames. Each call
    // drops the store first and writes only what differs from 100 and not inverted, so one call's
    // settings do not reach the next.
    auto turn = [&](Axis axis, float lookSpeed, bool inverted) {
        installPreferences(nullptr);
        if (lookSpeed != 100) preferences().setFloat(OptionKeys::padLookSpeed.name, lookSpeed);
        if (inverted) preferences().setInt(OptionKeys::invertLook.name, 1);
        // Carries the look settings into the game's world, so it comes after the keys are written
        // and before the turn is measured.
        applyLookSettings(game.world());
        frames(20);   // the last drag's finger is lifted
        const float yaw = look->yaw(), pitch = look->pitch();
        frame({DeviceEvent::padAxis(axis, 1)});
        frames(6);
        frame({DeviceEvent::padAxis(axis, 0)});
        return axis == Axis::RightX ? look->yaw() - yaw : look->pitch() - pitch;
    };
    const float plain = turn(Axis::RightX, 100, false);
    EXPECT_GT(plain, 1);
    // The tolerance is on the ratio: a speed of 200 must turn 1.95 to 2.05 times as far as 100.
    EXPECT_NEAR(turn(Axis::RightX, 200, false) / plain, 2, 0.05f);
    EXPECT_NEAR(turn(Axis::RightX, 50, false) / plain, 0.5f, 0.05f);
    const float up = turn(Axis::RightY, 100, false);
    EXPECT_LT(up, -1) << "pushed up looks up";
    EXPECT_NEAR(turn(Axis::RightY, 100, true), -up, 1e-3f) << "inverted: the same push looks down as far";
    installPreferences(nullptr);
    applyLookSettings(game.world());
}

TEST_F(GameHud, TheAimButtonAimsWhileHeldWhenThePlayerChoseHold) {
    using Kind = DeviceEvent::Kind;
    installPreferences(nullptr);
    preferences().setInt(OptionKeys::aimHold.name, 1);
    // With this option the flag is set during the press and cleared by the release. In the toggle
    // test above the press alone leaves it unset and the release flips it.
    frame({DeviceEvent::mouse(Kind::MouseDown, "mouse 1", {10, 10})});
    frames(3);
    EXPECT_TRUE(record->zoomHold) << "held";
    frame({DeviceEvent::mouse(Kind::MouseUp, "mouse 1", {10, 10})});
    EXPECT_FALSE(record->zoomHold) << "let go";
    installPreferences(nullptr);
}

// The stored changes reach the mapping the frame after they are stored, without a restart; a
// broken copy leaves the shipped table and says so.
TEST_F(GameHud, StoredBindingsAreLaidOverTheTableAtOnceAndABrokenCopyLeavesTheShippedOne) {
    using Kind = DeviceEvent::Kind;
    installPreferences(nullptr);
    Log::clear();
    // Reads the flag during the press, three frames in, and then lets go, so that no call leaves
    // its input held for the next.
    auto fires = [&](const DeviceEvent& down, const DeviceEvent& up) {
        frame({down});
        frames(2);
        const bool fired = record->fireHold;
        frame({up});
        frames(2);
        return fired;
    };
    const DeviceEvent mouseDown = DeviceEvent::mouse(Kind::MouseDown, "mouse 0", {10, 10});
    const DeviceEvent mouseUp = DeviceEvent::mouse(Kind::MouseUp, "mouse 0", {10, 10});
    EXPECT_TRUE(fires(mouseDown, mouseUp));
    EXPECT_FALSE(fires(DeviceEvent::keyDown("f"), DeviceEvent::keyUp("f")));

    // A stored entry replaces the control's keys and does not add to them: F now fires, and the
    // left button, which the shipped table gives to this control, no longer does.
    preferences().setString(OptionKeys::bindings.name, R"({"controls":{"/Canvas/HUD/FireBtn":{"keys":["f"]}}})");
    // Announces the changed text, which the mapper then lays over its table in the next frame's
    // update.
    noteBindingOverridesChanged();
    frame();
    EXPECT_TRUE(fires(DeviceEvent::keyDown("f"), DeviceEvent::keyUp("f")));
    EXPECT_FALSE(fires(mouseDown, mouseUp)) << "the left button fires no more";
    // Compared with the count in the shipped file: laying a change over the table must neither add
    // nor drop an entry.
    EXPECT_EQ(mapper.bindings().size(), [] {
        std::ifstream in(std::filesystem::path(ZANDOR_CONTENT_DIR) / "input/bindings.json");
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::string> problems;
        return parseBindings(text.str(), "bindings.json", problems).size();
    }()) << "every other control keeps its binding";

    // The text stops in the middle of the key list, so it is not valid JSON. The left button has
    // to fire again, although the stored change before this one had taken it away.
    preferences().setString(OptionKeys::bindings.name, R"({"controls":{"/Canvas/HUD/FireBtn":{"keys":["f")");
    noteBindingOverridesChanged();
    frame();
    EXPECT_TRUE(fires(mouseDown, mouseUp)) << "the shipped table again";
    // The log was cleared at the start of the test, so a message from an earlier test cannot
    // satisfy this.
    EXPECT_TRUE(Log::contains("the saved key bindings (opt.bindings) cannot be read"));
    installPreferences(nullptr);
    noteBindingOverridesChanged();
}

}  // namespace
}  // namespace zandor
