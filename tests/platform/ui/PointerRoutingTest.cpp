/*
 * Builds small UI scenes, feeds them pointer presses, moves and releases, and checks which object
 * hears which event and in what order. The first two tests ask UiEvents for the object under a
 * point and compare it directly. The others put recorders or receivers on objects, and these write
 * to one journal that the fixture owns. The order of entries matters as much as their presence,
 * since the journal is compared as a whole list. One test goes in through the Input service and
 * its frames instead of calling UiEvents directly, and the last one checks that bad input is
 * refused with a log message.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PointerBindings.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiTestScene.h"

namespace zandor {
namespace {

using testing::Journal;
using testing::PointerRecorder;
using testing::Receiver;
using testing::UiScene;

// Gives each test a fresh scene and journal. The recorders reach the journal through static
// pointers, so these have to be set before a test and cleared after it.
class PointerRouting : public ::testing::Test {
protected:
    void SetUp() override {
        PointerRecorder::journal = &journal;
        Receiver::journal = &journal;
    }
    // The static pointers outlive the fixture, so they must not keep pointing at a journal that is
    // about to be destroyed. With null in place, recorders still alive while the scene is torn
    // down write nothing.
    void TearDown() override {
        PointerRecorder::journal = nullptr;
        Receiver::journal = nullptr;
    }

    // A new recorder takes all eight event kinds. A test that wants an object to pass some kinds
    // on narrows `handles` through the returned reference.
    PointerRecorder& recorded(SceneObject& object) { return object.addComponent<PointerRecorder>(); }
    // Presses and releases at the same point, with no move and no world step between, so a
    // listener's effects are seen before the world has stepped.
    void tapAt(int pointer, Vec2 at) {
        scene.ui.pointerDown(pointer, at);
        scene.ui.pointerUp(pointer, at);
    }

    // Declared before the scene and so destroyed after it: the components that write here go
    // first.
    Journal journal;
    UiScene scene;
};

TEST_F(PointerRouting, TheTopmostElementUnderThePointerTakesTheHit) {
    SceneObject& back = scene.image("Back", {0, 0, 400, 400});
    scene.image("Front", {100, 100, 100, 100});
    scene.image("Corner", {300, 300, 50, 50}, &back);
    // Created without a parent, so this canvas stands beside the scene's own one instead of under
    // it. Popup spans x 350 to 450 and overlaps Back, which ends at 400, so the point (380, 50)
    // lies in both and only the sort order decides.
    SceneObject& overlayRoot = scene.world.createObject("Overlay");
    overlayRoot.addComponent<Canvas>().sortOrder = 1;
    scene.image("Popup", {350, 0, 100, 100}, &overlayRoot);
    SceneObject& laterRoot = scene.world.createObject("Later");
    laterRoot.addComponent<Canvas>();
    scene.image("Badge", {0, 350, 60, 60}, &laterRoot);

    struct Case {
        const char* name;
        Vec2 at;
        const char* hit;   // null: nothing
    };
    // Rects are half-open: Front covers x from 100 up to but not including 200. So (100, 100) hits
    // Front, while (200, 150) is just past it and falls to Back.
    const Case cases[] = {
        {"the element alone", {10, 10}, "Back"},
        {"a later sibling over an earlier one", {150, 150}, "Front"},
        {"a child over its parent", {320, 320}, "Corner"},
        {"a canvas with a higher sort order over a lower one", {380, 50}, "Popup"},
        {"a later canvas of the same order over an earlier one", {30, 380}, "Badge"},
        {"the lower and left edges belong to the rect", {100, 100}, "Front"},
        {"the upper and right edges do not", {200, 150}, "Back"},
        {"outside everything", {1000, 1000}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* hit = scene.ui.hitTest(c.at);
        if (!c.hit) EXPECT_EQ(hit, nullptr);
        else EXPECT_EQ(hit ? hit->name() : "nothing", c.hit);
    }
}

TEST_F(PointerRouting, EventsPassOverWhatTakesNoPointerEventsToWhatLiesBehind) {
    struct Case {
        const char* name;
        // Gets the front element and reaches Holder as its parent, so one signature serves changes
        // to either of them.
        std::function<void(SceneObject& front)> change;
    };
    const Case cases[] = {
        {"an inactive object", [](SceneObject& f) { f.setActive(false); }},
        {"an inactive parent", [](SceneObject& f) { f.parent()->setActive(false); }},
        {"a disabled image", [](SceneObject& f) { testing::component<Image>(f).setEnabled(false); }},
        {"an image that is no ray-cast target", [](SceneObject& f) { testing::component<Image>(f).setTakesPointer(false); }},
        {"a canvas group that lets events through",
         [](SceneObject& f) { f.parent()->addComponent<CanvasGroup>().setBlocksRayCasts(false); }},
        {"a disabled canvas between", [](SceneObject& f) { f.parent()->addComponent<Canvas>().setEnabled(false); }},
        {"an object queued for destruction", [](SceneObject& f) { f.world().destroy(f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The changes are lasting, so each case gets a scene of its own.
        UiScene local;
        SceneObject& back = local.image("Back", {0, 0, 400, 400});
        // Holder has no image and takes no hit itself. Once Front is out of the way, the point
        // falls through to Back, although Holder covers it too.
        SceneObject& holder = local.element("Holder", {0, 0, 400, 400});
        SceneObject& front = local.image("Front", {100, 100, 100, 100}, &holder);
        // Proves that Front takes the hit before the change; without this, a case could pass
        // because Front was never reachable.
        ASSERT_EQ(local.ui.hitTest({150, 150}), &front);
        c.change(front);
        local.ui.invalidateLayout();
        EXPECT_EQ(local.ui.hitTest({150, 150}), &back);
    }
}

TEST_F(PointerRouting, ATapSendsEnterDownUpClickAndExitToTheElementItWasOn) {
    SceneObject& pad = scene.image("Pad", {0, 0, 100, 100});
    recorded(pad);
    tapAt(0, {50, 50});
    EXPECT_EQ(journal, (Journal{"Pad:pointerEnter", "Pad:pointerDown", "Pad:pointerUp", "Pad:pointerClick", "Pad:pointerExit"}));
}

TEST_F(PointerRouting, AReleaseAwayFromThePressedElementEndsThePressWithoutAClick) {
    SceneObject& fire = scene.image("Fire", {0, 0, 100, 100});
    SceneObject& other = scene.image("Other", {200, 0, 100, 100});
    // With the drag kinds left out, the journal holds just the hover and press events of the two
    // elements.
    const std::set<PointerEventKind> buttonLike{PointerEventKind::Enter, PointerEventKind::Exit, PointerEventKind::Down,
                                                PointerEventKind::Up, PointerEventKind::Click};
    recorded(fire).handles = buttonLike;
    recorded(other).handles = buttonLike;
    scene.ui.pointerDown(0, {50, 50});
    // The release comes 200 pixels away with no move before it, so the hover is brought up to date
    // first: Fire is left and Other entered. The up event still goes to Fire, which was pressed,
    // and neither element gets a click.
    scene.ui.pointerUp(0, {250, 50});
    EXPECT_EQ(journal, (Journal{"Fire:pointerEnter", "Fire:pointerDown", "Fire:pointerExit", "Other:pointerEnter",
                                "Fire:pointerUp", "Other:pointerExit"}));
}

TEST_F(PointerRouting, EventsGoUpFromTheHitToTheNearestObjectThatTakesThem) {
    // A button with a label, inside a look pad that only drags.
    SceneObject& pad = scene.image("Pad", {0, 0, 400, 400});
    PointerRecorder& padRecorder = recorded(pad);
    padRecorder.handles = {PointerEventKind::BeginDrag, PointerEventKind::Drag, PointerEventKind::EndDrag};
    SceneObject& button = scene.image("Button", {100, 100, 200, 100}, &pad);
    recorded(button).handles = {PointerEventKind::Down, PointerEventKind::Up, PointerEventKind::Click};
    scene.element("Label", {0, 0, 200, 100}, &button).addComponent<Text>();   // covers the button

    scene.ui.pointerDown(0, {150, 150});
    // Button does not take drags, so the drag goes up to Pad while the press stays with Button.
    // Each event kind looks for its own taker, which is why the release still clicks Button before
    // Pad's drag ends.
    scene.ui.pointerMove(0, {160, 150});
    scene.ui.pointerUp(0, {160, 150});
    EXPECT_EQ(journal, (Journal{"Button:pointerDown", "Pad:beginDrag", "Pad:drag", "Button:pointerUp",
                                "Button:pointerClick", "Pad:endDrag"}));
}

TEST_F(PointerRouting, ADragReportsWhereThePointerIsAndHowFarItMoved) {
    SceneObject& pad = scene.image("Pad", {0, 0, 400, 400});
    PointerRecorder& recorder = recorded(pad);
    recorder.handles = {PointerEventKind::BeginDrag, PointerEventKind::Drag, PointerEventKind::EndDrag};
    scene.ui.setDragThreshold(5);
    scene.ui.pointerDown(2, {100, 100});
    scene.ui.pointerMove(2, {103, 100});
    EXPECT_TRUE(recorder.events.empty()) << "within the drag threshold";
    // This move passes the threshold and sends both the begin and the first drag. The delta counts
    // from the last position, not from the press: (110, 90) less (103, 100) gives (7, -10). The
    // repeated move below has no distance and sends nothing.
    scene.ui.pointerMove(2, {110, 90});
    scene.ui.pointerMove(2, {110, 90});
    scene.ui.pointerMove(2, {600, 90});   // off the pad: the drag stays with it
    scene.ui.pointerUp(2, {600, 90});
    EXPECT_EQ(journal, (Journal{"Pad:beginDrag", "Pad:drag", "Pad:drag", "Pad:endDrag"}));
    // Stops the test here if the count is off, since the lines below index into the list.
    ASSERT_EQ(recorder.events.size(), 4u);
    EXPECT_EQ(recorder.events[1].delta, (Vec2{7, -10}));
    EXPECT_EQ(recorder.events[1].pressPosition, (Vec2{100, 100}));
    EXPECT_EQ(recorder.events[2].delta, (Vec2{490, 0}));
    EXPECT_EQ(recorder.events[2].hit, nullptr);
    EXPECT_EQ(recorder.events[3].position, (Vec2{600, 90}));
    EXPECT_TRUE(recorder.events[1].dragging);
}

TEST_F(PointerRouting, TwoFingersAreRoutedEachOnItsOwn) {
    SceneObject& stick = scene.image("Stick", {0, 0, 300, 300});
    SceneObject& fire = scene.image("Fire", {1500, 0, 200, 200});
    // Stick takes drags but not their beginning, and still gets each drag: a kind nobody takes
    // does not hold back the ones that follow.
    recorded(stick).handles = {PointerEventKind::Down, PointerEventKind::Drag, PointerEventKind::Up};
    recorded(fire).handles = {PointerEventKind::Down, PointerEventKind::Up, PointerEventKind::Click};
    scene.ui.pointerDown(0, {150, 150});
    scene.ui.pointerDown(1, {1600, 100});
    scene.ui.pointerMove(0, {200, 150});
    scene.ui.pointerUp(1, {1600, 100});
    scene.ui.pointerMove(0, {250, 150});
    scene.ui.pointerUp(0, {250, 150});
    EXPECT_EQ(journal, (Journal{"Stick:pointerDown", "Fire:pointerDown", "Stick:drag", "Fire:pointerUp",
                                "Fire:pointerClick", "Stick:drag", "Stick:pointerUp"}));
}

TEST_F(PointerRouting, TheMouseStaysOverWhatItReleasedAFingerLeavesIt) {
    SceneObject& panel = scene.image("Panel", {0, 0, 400, 400});
    SceneObject& button = scene.image("Button", {0, 0, 100, 100}, &panel);
    recorded(panel).handles = {PointerEventKind::Enter, PointerEventKind::Exit};
    recorded(button).handles = {PointerEventKind::Enter, PointerEventKind::Exit};

    // Enter goes to Button and then to its parent Panel, not just to the nearest taker as a press
    // does. Moving from Button to bare Panel therefore exits Button alone.
    tapAt(UiEvents::kMousePointer, {50, 50});
    EXPECT_EQ(journal, (Journal{"Button:pointerEnter", "Panel:pointerEnter"}));
    scene.ui.pointerMove(UiEvents::kMousePointer, {300, 300});
    EXPECT_EQ(journal.back(), "Button:pointerExit") << "still over the panel";
    scene.ui.pointerMove(UiEvents::kMousePointer, {900, 900});
    EXPECT_EQ(journal.back(), "Panel:pointerExit");

    journal.clear();
    tapAt(0, {50, 50});
    EXPECT_EQ(journal, (Journal{"Button:pointerEnter", "Panel:pointerEnter", "Button:pointerExit", "Panel:pointerExit"}));
}

TEST_F(PointerRouting, PointerBindingsCallMethodsByNameOnTheirEvents) {
    SceneObject& receiver = scene.world.createObject("InputControl");
    receiver.addComponent<Receiver>();
    SceneObject& fire = scene.image("FireButton", {0, 0, 100, 100});
    PointerBindings& bindings = fire.addComponent<PointerBindings>();
    // The target is another object than the button: the binding finds the Receiver component there
    // and the method by the name it was described with.
    bindings.pointerDown = {testing::bindingTo(receiver, "Fire_UI", true)};
    bindings.pointerUp = {testing::bindingTo(receiver, "Fire_UI", false)};

    scene.ui.pointerDown(0, {50, 50});
    EXPECT_EQ(journal, (Journal{"Fire_UI(true)"}));
    // Released far off the button, yet the up binding runs, because the release belongs to the
    // pressed element. Otherwise Fire_UI would stay at true.
    scene.ui.pointerUp(0, {500, 500});
    EXPECT_EQ(journal, (Journal{"Fire_UI(true)", "Fire_UI(false)"}));
}

TEST_F(PointerRouting, ListenersMayDeactivateOrDestroyWhatTheyTouch) {
    SceneObject& panel = scene.image("Panel", {0, 0, 400, 400});
    SceneObject& close = scene.image("Close", {0, 0, 100, 100}, &panel);
    Button& button = close.addComponent<Button>();
    // Added after the Button, whose click listener deactivates the panel, so this recorder hears
    // neither the click nor the exit.
    recorded(close);
    button.addClickListener([&] { panel.setActive(false); });
    tapAt(0, {50, 50});
    EXPECT_FALSE(panel.activeInTree());
    EXPECT_EQ(journal, (Journal{"Close:pointerEnter", "Close:pointerDown", "Close:pointerUp"}))
        << "what went inactive during the click hears nothing more";
    EXPECT_FALSE(button.isPressed());

    // Takes the same corner as Close, which no longer gets in the way because its panel is
    // inactive.
    SceneObject& popup = scene.image("Popup", {0, 0, 100, 100});
    popup.addComponent<Button>().addClickListener([&] { scene.world.destroy(popup); });
    recorded(popup);
    tapAt(0, {50, 50});
    // Lets the world carry out the destruction queued during the click. The tap after it has no
    // expectation: it has to run through without reaching the destroyed popup.
    scene.world.step(1.0 / 60);
    EXPECT_EQ(scene.ui.hitTest({50, 50}), nullptr);
    tapAt(0, {50, 50});
}

TEST_F(PointerRouting, TouchesOfTheInputServiceAreRoutedByTheirPhase) {
    Input input;
    input.setScreenSize(1280, 720);
    SceneObject& pad = scene.image("Pad", {0, 0, 640, 720});
    recorded(pad);
    // One frame in the order routing relies on: begin the frame, feed the touches, route them,
    // then step the world.
    auto frame = [&](const std::function<void()>& feed) {
        input.beginFrame();
        feed();
        scene.ui.routeTouches(input);
        scene.world.step(1.0 / 60);
    };
    frame([&] { input.touchDown(4, {100, 100}); });
    // A touch that is held still, or that ended in the frame before, adds nothing to the journal,
    // so the empty frames here and below leave no entries.
    frame([] {});
    frame([&] { input.touchMove(4, {120, 100}); });
    frame([&] { input.touchUp(4, {120, 100}); });
    frame([] {});
    // The size was set on the Input alone; routing the touches carried it over to the UI.
    EXPECT_EQ(scene.ui.screenSize(), (Vec2{1280, 720}));
    EXPECT_EQ(journal, (Journal{"Pad:pointerEnter", "Pad:pointerDown", "Pad:beginDrag", "Pad:drag", "Pad:pointerUp",
                                "Pad:pointerClick", "Pad:endDrag", "Pad:pointerExit"}));

    journal.clear();
    frame([&] {
        input.touchDown(5, {100, 100});
        input.touchUp(5, {100, 100});
    });
    frame([] {});
    EXPECT_EQ(journal, (Journal{"Pad:pointerEnter", "Pad:pointerDown", "Pad:pointerUp", "Pad:pointerClick",
                                "Pad:pointerExit"}))
        << "a tap within one frame is not lost";

    // A touch taken away (the game lost focus) lets go of what it held without clicking it.
    journal.clear();
    frame([&] { input.touchDown(6, {100, 100}); });
    frame([&] { input.cancelTouches(); });
    frame([] {});
    // The up event still arrives, so a control held down is let go, but there is no click between
    // it and the exit.
    EXPECT_EQ(journal, (Journal{"Pad:pointerEnter", "Pad:pointerDown", "Pad:pointerUp", "Pad:pointerExit"}));
}

// What is ignored is not heard either: a recording of the run would feed it back at the top,
// where it would be taken.
TEST_F(PointerRouting, BadPointerInputIsLoggedAndIgnored) {
    // Keeps just the pointer ids, enough to tell which inputs were passed on to the observer.
    struct Heard final : InputObserver {
        std::vector<int> pointers;
        void heard(const InputEvent& event) override { pointers.push_back(event.id); }
    } heard;
    scene.ui.setObserver(&heard);
    SceneObject& pad = scene.image("Pad", {0, 0, 100, 100});
    PointerRecorder& recorder = recorded(pad);
    recorder.handles = {PointerEventKind::Down};
    scene.ui.pointerUp(7, {10, 10});
    // The scene's constructor clears the log, so a match cannot stem from an earlier test.
    EXPECT_TRUE(Log::contains("UiEvents: pointer 7 released without being pressed; ignored"));
    scene.ui.pointerDown(7, {std::nanf(""), 10});
    EXPECT_TRUE(Log::contains("UiEvents: pointer down of pointer 7 at a position that is not finite; ignored"));
    EXPECT_TRUE(journal.empty());

    // A handler that feeds pointer events of its own would route inside a routing.
    recorder.handles = {};
    // Presses pointer 8 while the press of pointer 7 is still being delivered. The inner press is
    // refused, and the outer one completes, so 7 ends up down and 8 does not.
    class Feeder : public Component, public PointerListener {
    public:
        void onPointerDown(const PointerEvent&) override { world().service<UiEvents>()->pointerDown(8, {1, 1}); }
        static void describe(TypeBuilder<Feeder>& type) { type.named("Feeder"); }
    };
    pad.addComponent<Feeder>();
    scene.ui.pointerDown(7, {10, 10});
    EXPECT_TRUE(Log::contains("UiEvents: pointer down of pointer 8 fed from inside a pointer handler; ignored"));
    EXPECT_FALSE(scene.ui.isPointerDown(8));
    EXPECT_TRUE(scene.ui.isPointerDown(7));
    EXPECT_EQ(heard.pointers, (std::vector<int>{7, 7})) << "the release without a press and the press; not the NaN, not 8";
    // The observer is a local that dies before the fixture's scene, so it has to be detached
    // first.
    scene.ui.setObserver(nullptr);
}

}  // namespace
}  // namespace zandor
