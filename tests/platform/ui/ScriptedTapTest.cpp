/*
 * Checks the scripted input of UiEvents, where a test names an element and tap, press or release
 * sends pointer events at its centre. Each call returns a text, and the tests compare it with the
 * reason expected for a refusal. The fixture holds a full-screen menu with one button, counts its
 * clicks through a listener, and collects what bindings call in a journal. Presses last until
 * their release, so the tests follow state across calls, while the table of refusals builds a
 * fresh scene per case.
 */
#include <gtest/gtest.h>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerBindings.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiTestScene.h"

namespace zandor {
namespace {

using testing::Journal;
using testing::Receiver;
using testing::UiScene;

class ScriptedTap : public ::testing::Test {
protected:
    // The journal pointer is static and shared by all Receivers, while the journal itself dies
    // with the fixture. It is therefore set for each test and cleared afterwards, and a Receiver
    // without a journal notes nothing.
    void SetUp() override { Receiver::journal = &journal; }
    void TearDown() override { Receiver::journal = nullptr; }

    Journal journal;
    UiScene scene;
    SceneObject& menu = scene.image("Menu", {0, 0, 1920, 1080});
    // Members are initialised in the order they are declared, so scene must precede menu, and menu
    // must precede the button placed in it.
    Button& play = scene.button("PlayBtn", {860, 490, 200, 100}, &menu);
    int clicks = 0;
    Button::ListenerId listener = play.addClickListener([this] { ++clicks; });
};

TEST_F(ScriptedTap, ClicksAButtonThroughTheSameRoutingAsAFinger) {
    // The label fills the whole button and lies over it, so a tap at the centre must still find
    // its way to the button that owns the label.
    scene.element("Label", {0, 0, 200, 100}, &play.object()).addComponent<Text>().text = "PLAY";
    EXPECT_EQ(scene.ui.tap(play.object()), "");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(play.state(), SelectionState::Normal) << "the scripted finger has left";
}

TEST_F(ScriptedTap, APressHoldsUntilItsRelease) {
    SceneObject& receiver = scene.world.createObject("InputControl");
    receiver.addComponent<Receiver>();
    SceneObject& fire = scene.image("FireButton", {1600, 100, 200, 200});
    PointerBindings& bindings = fire.addComponent<PointerBindings>();
    bindings.pointerDown = {testing::bindingTo(receiver, "Fire_UI", true)};
    // Both bindings call the same method and differ only in the argument, so the journal shows
    // which of the two events arrived.
    bindings.pointerUp = {testing::bindingTo(receiver, "Fire_UI", false)};

    EXPECT_EQ(scene.ui.press(fire), "");
    EXPECT_EQ(scene.ui.press(play.object()), "") << "each pressed element has a finger of its own";
    // The refused second press must not reach the bindings either: the journal below still has a
    // single Fire_UI(true).
    EXPECT_EQ(scene.ui.press(fire), "/Canvas/FireButton is already pressed");
    // One frame passes with both fingers down, which shows that a press does not end by itself.
    scene.world.step(1.0 / 60);
    EXPECT_EQ(journal, (Journal{"Fire_UI(true)"}));
    EXPECT_EQ(play.state(), SelectionState::Pressed);

    EXPECT_EQ(scene.ui.release(fire), "");
    EXPECT_EQ(scene.ui.release(play.object()), "");
    EXPECT_EQ(journal, (Journal{"Fire_UI(true)", "Fire_UI(false)"}));
    EXPECT_EQ(clicks, 1);
    // The first release used up the press, so a second one has nothing to end.
    EXPECT_EQ(scene.ui.release(fire), "/Canvas/FireButton was not pressed");
}

TEST_F(ScriptedTap, AReleaseOnceTheElementIsCoveredEndsThePressWithoutAClick) {
    EXPECT_EQ(scene.ui.press(play.object()), "");
    // The popup is added to the canvas after the menu and spans the screen, so it lies over the
    // button when the finger lifts. The click is lost, but the button must not stay pressed.
    SceneObject& popup = scene.image("Popup", {0, 0, 1920, 1080});
    EXPECT_EQ(scene.ui.release(play.object()), "");
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(play.isPressed());
    EXPECT_EQ(scene.ui.tap(popup), "");
}

TEST_F(ScriptedTap, SaysWhyWhenNothingCanBeSent) {
    struct Case {
        const char* name;
        std::function<SceneObject&(UiScene&, Button&)> prepare;   // returns what is tapped
        std::string message;
    };
    // The button's centre is 860 + 200 / 2 = 960 by 490 + 100 / 2 = 540. Covering is judged at
    // that point: the popup from 900 to 1000 by 500 to 600 hides only part of the button, yet
    // contains its centre.
    const Case cases[] = {
        {"an inactive element", [](UiScene&, Button& b) -> SceneObject& { b.object().setActive(false); return b.object(); },
         "/Canvas/Menu/PlayBtn is inactive"},
        {"an inactive parent", [](UiScene&, Button& b) -> SceneObject& { b.object().parent()->setActive(false); return b.object(); },
         "/Canvas/Menu/PlayBtn is inactive: /Canvas/Menu is inactive"},
        {"no rect", [](UiScene& s, Button&) -> SceneObject& { return s.world.createObject("Loose", &s.canvasObject); },
         "/Canvas/Loose has no RectLayout, so it has no rect to tap"},
        {"no canvas", [](UiScene& s, Button&) -> SceneObject& {
             SceneObject& o = s.world.createObject("Floating");
             // The layout is added so that the missing canvas is the reason reported, not a
             // missing rect.
             o.addComponent<RectLayout>();
             return o;
         },
         "/Floating is not on an active canvas"},
        {"an empty rect", [](UiScene&, Button& b) -> SceneObject& {
             // One side of zero is enough to make the rect empty.
             testing::component<RectLayout>(b.object()).setSizeDelta({0, 100});
             return b.object();
         },
         "/Canvas/Menu/PlayBtn has an empty rect (0 x 100 px)"},
        {"its own flag", [](UiScene&, Button& b) -> SceneObject& { b.setInteractable(false); return b.object(); },
         "/Canvas/Menu/PlayBtn is not interactable: its Button is not interactable"},
        {"a disabled button", [](UiScene&, Button& b) -> SceneObject& { b.setEnabled(false); return b.object(); },
         "/Canvas/Menu/PlayBtn is not interactable: its Button is disabled"},
        {"a locked panel", [](UiScene&, Button& b) -> SceneObject& {
             // The button's own flag stays on here; the lock comes from its parent, which the
             // message has to name.
             b.object().parent()->addComponent<CanvasGroup>().setInteractable(false);
             return b.object();
         },
         "/Canvas/Menu/PlayBtn is not interactable: the canvas group on /Canvas/Menu is not interactable"},
        {"covered", [](UiScene& s, Button& b) -> SceneObject& { s.image("Popup", {900, 500, 100, 100}); return b.object(); },
         "/Canvas/Menu/PlayBtn is covered by /Canvas/Popup at its centre (960, 540)"},
        {"a panel that lets events through", [](UiScene& s, Button& b) -> SceneObject& {
             s.canvasObject.addComponent<CanvasGroup>().setBlocksRayCasts(false);
             return b.object();
         },
         "/Canvas/Menu/PlayBtn takes no pointer events: a canvas group above it does not block ray casts"},
        {"no graphic", [](UiScene&, Button& b) -> SceneObject& {
             // Both images must be out of the way, since the full-screen menu image also lies
             // under the button's centre.
             testing::component<Image>(b.object()).setTakesPointer(false);
             testing::component<Image>(*b.object().parent()).setEnabled(false);
             return b.object();
         },
         "/Canvas/Menu/PlayBtn takes no pointer events: nothing at its centre (960, 540) has an enabled graphic with "
         "takesPointer"},
        {"a label whose events go to its button", [](UiScene& s, Button& b) -> SceneObject& {
             // The label's centre is 860 + 50 + 50 = 960 by 490 + 25 + 25 = 540, the same point as
             // the button's, so the button's image receives what the label does not take.
             SceneObject& label = s.element("Label", {50, 25, 100, 50}, &b.object());
             label.addComponent<Text>().setTakesPointer(false);
             return label;
         },
         "/Canvas/Menu/PlayBtn/Label takes no pointer events itself: at its centre (960, 540) they go to "
         "/Canvas/Menu/PlayBtn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiScene local;
        SceneObject& menuPanel = local.image("Menu", {0, 0, 1920, 1080});
        Button& button = local.button("PlayBtn", {860, 490, 200, 100}, &menuPanel);
        int localClicks = 0;
        button.addClickListener([&] { ++localClicks; });
        SceneObject& tapped = c.prepare(local, button);
        EXPECT_EQ(local.ui.tap(tapped), c.message);
        // The case is prepared once, so the same answer here also shows that the refused tap
        // changed nothing that matters to a press.
        EXPECT_EQ(local.ui.press(tapped), c.message);
        EXPECT_FALSE(local.ui.isPointerDown(UiEvents::kFirstScriptPointer)) << "nothing was sent";
        EXPECT_EQ(localClicks, 0);
    }
}

TEST_F(ScriptedTap, MovesASliderToTheMiddleOfItsBar) {
    SceneObject& bar = scene.image("Volume", {100, 100, 400, 40});
    Slider& slider = bar.addComponent<Slider>();
    slider.setRange(0, 10);
    // The bar runs from x = 100 to 500 and its centre is 300, so the value is (300 - 100) / 400 =
    // 0.5 of the range 0 to 10.
    EXPECT_EQ(scene.ui.tap(bar), "");
    EXPECT_FLOAT_EQ(slider.value(), 5);
}

}  // namespace
}  // namespace zandor
