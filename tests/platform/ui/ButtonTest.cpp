/*
 * Checks a UI button both by direct click() calls and by pointer input: which callbacks a click
 * reaches, what blocks it, and how its state shows on the image. Callbacks write into a journal,
 * which is then compared as a whole, so an extra call fails a test as surely as a missing one. The
 * tests of what locks a button build a new scene for each case, so a lock cannot leak into the
 * next. A button's state is read right after a change, while a canvas group's effect on the tint
 * is read only after a world step.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "platform/ui/CanvasGroup.h"
#include "tests/platform/ui/UiTestScene.h"

namespace zandor {
namespace {

using testing::Journal;
using testing::Receiver;
using testing::UiScene;

// gtest builds a new fixture for each test, and its members initialise in the order they are
// declared. That order matters: receiver and button are created inside scene, and journal,
// declared before scene, is destroyed after it.
class ButtonOnCanvas : public ::testing::Test {
protected:
    void SetUp() override { Receiver::journal = &journal; }
    // Receiver writes through a static pointer and the journal dies with the fixture, so the
    // pointer is cleared before it can dangle into the next test.
    void TearDown() override { Receiver::journal = nullptr; }

    Journal journal;
    UiScene scene;
    SceneObject& receiver = [this]() -> SceneObject& {
        SceneObject& o = scene.world.createObject("Receiver");
        o.addComponent<Receiver>();
        return o;
    }();
    // Covers x from 100 to 300 and y from 100 to 180: (150, 120) below is a point on it and (900,
    // 900) one off it.
    Button& button = scene.button("Close", {100, 100, 200, 80});
};

TEST_F(ButtonOnCanvas, EveryRewiringLeavesExactlyTheListenersAddedSince) {
    int closed = 0;
    // Three rounds add three listeners, but each round clears first, so one is left and one tap
    // raises closed to 1, not 3.
    for (int opening = 0; opening < 3; ++opening) {
        button.clearClickListeners();
        button.addClickListener([&] { ++closed; });
    }
    EXPECT_EQ(button.clickListenerCount(), 1u);
    EXPECT_EQ(scene.ui.tap(button.object()), "");
    EXPECT_EQ(closed, 1);
}

TEST_F(ButtonOnCanvas, AClickCallsTheContentBindingsAndThenTheListenersInTheirOrder) {
    button.onClick = {testing::bindingTo(receiver, "Note", "first binding"),
                      testing::bindingTo(receiver, "Note", "second binding")};
    button.addClickListener([&] { journal.push_back("first listener"); });
    // An id is good for one removal: the second call with it returns false.
    Button::ListenerId removed = button.addClickListener([&] { journal.push_back("removed listener"); });
    button.addClickListener([&] { journal.push_back("last listener"); });
    EXPECT_TRUE(button.removeClickListener(removed));
    EXPECT_FALSE(button.removeClickListener(removed));

    // Also drops the first and last listener, so the journal may hold neither of them after the
    // click.
    button.clearClickListeners();
    button.addClickListener([&] { journal.push_back("listener"); });
    EXPECT_TRUE(button.click());
    EXPECT_EQ(journal, (Journal{"first binding", "second binding", "listener"}))
        << "clearing the listeners leaves the content bindings";
}

TEST_F(ButtonOnCanvas, ListenersChangedDuringAClickTakePartFromTheNextClick) {
    // The listener empties the very list it is being called from and adds another. The journal is
    // not cleared between the clicks, so the second may add just "rewired": a second "rewire"
    // would mean that the old listener had survived.
    button.addClickListener([&] {
        journal.push_back("rewire");
        button.clearClickListeners();
        button.addClickListener([&] { journal.push_back("rewired"); });
    });
    button.click();
    EXPECT_EQ(journal, (Journal{"rewire"}));
    button.click();
    EXPECT_EQ(journal, (Journal{"rewire", "rewired"}));
}

TEST(Button, DoesNothingWhileItIsNotInteractable) {
    struct Case {
        const char* name;
        std::function<void(UiScene&, Button&)> lock;
    };
    const Case cases[] = {
        {"its own flag", [](UiScene&, Button& b) { b.setInteractable(false); }},
        {"its component disabled", [](UiScene&, Button& b) { b.setEnabled(false); }},
        {"a canvas group above",
         [](UiScene& s, Button&) { s.canvasObject.addComponent<CanvasGroup>().setInteractable(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiScene scene;
        Button& button = scene.button("B", {0, 0, 10, 10});
        int clicks = 0;
        button.addClickListener([&] { ++clicks; });
        c.lock(scene, button);
        // Both ways in are tried: click() reports the refusal as false, and a press and release at
        // (5, 5), inside the 10 by 10 button, must not reach the listener either.
        EXPECT_FALSE(button.click());
        scene.ui.pointerDown(0, {5, 5});
        scene.ui.pointerUp(0, {5, 5});
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(button.state(), SelectionState::Disabled);
    }
}

TEST_F(ButtonOnCanvas, AColourTintShowsEachStateOnItsImage) {
    Image& image = testing::component<Image>(button.object());
    button.highlightedColor = {1, 1, 0, 1};
    button.pressedColor = {1, 0, 0, 1};
    button.disabledColor = {0.5f, 0.5f, 0.5f, 0.5f};
    const int mouse = UiEvents::kMousePointer;
    struct Step {
        const char* name;
        std::function<void()> act;
        SelectionState state;
        Color tint;
    };
    // The steps share one button and each starts from the state the last one left, so their order
    // matters. The release ends in Highlighted, not Normal, because the mouse is still at (150,
    // 120).
    const Step steps[] = {
        {"at rest", [] {}, SelectionState::Normal, Color::white()},
        {"the mouse over it", [&] { scene.ui.pointerMove(mouse, {150, 120}); }, SelectionState::Highlighted, {1, 1, 0, 1}},
        {"pressed", [&] { scene.ui.pointerDown(mouse, {150, 120}); }, SelectionState::Pressed, {1, 0, 0, 1}},
        {"released", [&] { scene.ui.pointerUp(mouse, {150, 120}); }, SelectionState::Highlighted, {1, 1, 0, 1}},
        {"the mouse gone", [&] { scene.ui.pointerMove(mouse, {900, 900}); }, SelectionState::Normal, Color::white()},
        {"switched off", [&] { button.setInteractable(false); }, SelectionState::Disabled, {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(button.state(), step.state);
        EXPECT_EQ(image.tint(), step.tint);
        EXPECT_EQ(image.color, Color::white()) << "the tint leaves the image's own colour alone";
    }
}

TEST_F(ButtonOnCanvas, ASpriteSwapShowsTheSpriteOfEachStateThroughTheOverrideSprite) {
    auto sprite = [](const char* name) {
        auto s = std::make_shared<Sprite>();
        s->folder = "ui";
        s->name = name;
        return std::shared_ptr<const Sprite>(s);
    };
    Image& image = testing::component<Image>(button.object());
    image.setSprite(sprite("btn"));
    button.transition = SelectableTransition::SpriteSwap;
    button.setHighlightedSprite(sprite("btn_hover"));
    button.setPressedSprite(sprite("btn_down"));
    button.setDisabledSprite(sprite("btn_off"));
    auto shown = [&] { return spriteKey(image.activeSprite().get()); };

    scene.ui.pointerMove(UiEvents::kMousePointer, {150, 120});
    EXPECT_EQ(shown(), "ui/btn_hover");
    scene.ui.pointerDown(UiEvents::kMousePointer, {150, 120});
    EXPECT_EQ(shown(), "ui/btn_down");
    scene.ui.pointerUp(UiEvents::kMousePointer, {150, 120});
    scene.ui.pointerMove(UiEvents::kMousePointer, {900, 900});
    EXPECT_EQ(shown(), "ui/btn");
    // Normal is shown by taking the override away, not by overriding with the image's own sprite.
    EXPECT_EQ(image.overrideSprite(), nullptr);

    button.setPressedSprite(nullptr);
    scene.ui.pointerDown(3, {150, 120});
    EXPECT_EQ(shown(), "ui/btn") << "a state without a sprite shows the image's own";
    scene.ui.pointerUp(3, {150, 120});
    button.setInteractable(false);
    EXPECT_EQ(shown(), "ui/btn_off");
}

TEST_F(ButtonOnCanvas, ALockedCanvasGroupShowsAsDisabledByTheNextFrame) {
    Image& image = testing::component<Image>(button.object());
    CanvasGroup& panel = scene.canvasObject.addComponent<CanvasGroup>();
    panel.setInteractable(false);
    EXPECT_EQ(button.state(), SelectionState::Disabled) << "the state is known at once";
    // The button works out its state when asked, but the image may lag behind a group's change
    // until a frame has run.
    scene.world.step(1.0 / 60);
    EXPECT_EQ(image.tint(), button.disabledColor) << "and shown after the frame";
    panel.setInteractable(true);
    scene.world.step(1.0 / 60);
    EXPECT_EQ(image.tint(), button.normalColor);
}

// The button keeps what the groups above it allow between frames: every way a group can come to
// lock it, or stop locking it, must be seen by the next question, without a frame in between.
TEST(Button, ACanvasGroupSwitchedAboveItIsSeenAtOnce) {
    // The button hangs under inner, and inner under panel, so a case can move either ancestor. The
    // group on locked refuses interaction from the start: moving a branch under it locks the
    // button without touching any flag of its own.
    struct Scene {
        UiScene ui;
        SceneObject& panel = ui.element("Panel", {0, 0, 400, 400});
        SceneObject& locked = ui.element("Locked", {400, 0, 400, 400});
        SceneObject& inner = ui.element("Inner", {0, 0, 300, 300}, &panel);
        Button& button = ui.button("B", {0, 0, 100, 100}, &inner);
        CanvasGroup& panelGroup = panel.addComponent<CanvasGroup>();
        CanvasGroup& lockedGroup = locked.addComponent<CanvasGroup>();
        Scene() { lockedGroup.setInteractable(false); }
    };
    using Change = std::function<void(Scene&)>;
    struct Case {
        const char* name;
        // prepare leaves the button usable, lock makes the one change that must disable it, and
        // unlock makes the one that must free it again.
        Change prepare, lock, unlock;
    };
    const Change nothing = [](Scene&) {};
    const Case cases[] = {
        {"its interactable flag", nothing, [](Scene& s) { s.panelGroup.setInteractable(false); },
         [](Scene& s) { s.panelGroup.setInteractable(true); }},
        {"its component enabled",
         [](Scene& s) {
             // A disabled group has no say, so this flag stays without effect until the case
             // enables the component.
             s.panelGroup.setInteractable(false);
             s.panelGroup.setEnabled(false);
         },
         [](Scene& s) { s.panelGroup.setEnabled(true); }, [](Scene& s) { s.panelGroup.setEnabled(false); }},
        {"the button's parent moved under a locked group", nothing, [](Scene& s) { s.inner.setParent(&s.locked); },
         [](Scene& s) { s.inner.setParent(&s.panel); }},
        {"a parent further up moved under a locked group", nothing, [](Scene& s) { s.panel.setParent(&s.locked); },
         [](Scene& s) { s.panel.setParent(&s.ui.canvasObject); }},
        {"a group below stops ignoring its locked parents",
         [](Scene& s) {
             // Under the locked group, but shielded from it by ignoring parent groups, so the
             // button starts out usable.
             s.panel.setParent(&s.locked);
             s.panelGroup.setIgnoreParentGroups(true);
         },
         [](Scene& s) { s.panelGroup.setIgnoreParentGroups(false); },
         [](Scene& s) { s.panelGroup.setIgnoreParentGroups(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        c.prepare(s);
        // After this frame the state is asked once, so the button may already hold an answer when
        // lock changes the groups. No further step follows, and an outdated answer would show.
        s.ui.world.step(1.0 / 60);
        ASSERT_EQ(s.button.state(), SelectionState::Normal);
        c.lock(s);
        EXPECT_EQ(s.button.state(), SelectionState::Disabled);
        EXPECT_FALSE(s.button.click());
        c.unlock(s);
        EXPECT_EQ(s.button.state(), SelectionState::Normal);
    }
}

TEST_F(ButtonOnCanvas, ABindingToAMissingMethodIsLoggedAndTheOthersStillRun) {
    // Failing bindings stand on both sides of the good one: the first names a method the receiver
    // lacks, the last has a null target. Ping in the journal shows that the first failure does not
    // end the list.
    button.onClick = {testing::bindingTo(receiver, "NoSuchMethod"), testing::bindingTo(receiver, "Ping"),
                      Binding{nullptr, "", "Ping", {}}};
    button.click();
    EXPECT_EQ(journal, (Journal{"Ping"}));
    EXPECT_TRUE(Log::contains("has no method NoSuchMethod"));
    EXPECT_TRUE(Log::contains("A binding to Ping has no target"));
}

}  // namespace
}  // namespace zandor
