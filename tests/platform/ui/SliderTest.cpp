/*
 * Checks how a Slider turns code calls and pointer positions into a value, and who hears about it.
 * The value is kept within its range, then passed to listeners and bindings and shown through the
 * anchors of a fill and a handle. The fixture's bar is 200 pixels wide, so expected values follow
 * from a finger's x by simple proportion. Bound calls end up in the journal of the Receiver, and
 * refused values in the log.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/ui/Slider.h"
#include "tests/platform/ui/UiTestScene.h"

namespace zandor {
namespace {

using testing::Journal;
using testing::Receiver;
using testing::UiScene;

class SliderOnCanvas : public ::testing::Test {
protected:
    void SetUp() override { Receiver::journal = &journal; }
    void TearDown() override { Receiver::journal = nullptr; }

    Journal journal;
    UiScene scene;
    // Built from scene, so it must stay declared after it. The lambda lets the component be added
    // while the reference is initialised.
    SceneObject& receiver = [this]() -> SceneObject& {
        SceneObject& o = scene.world.createObject("Receiver");
        o.addComponent<Receiver>();
        return o;
    }();
    // A bar from x = 100 to 300 with a fill and a handle inside.
    SceneObject& bar = scene.image("Sensitivity", {100, 50, 200, 20});
    Slider& slider = bar.addComponent<Slider>();
};

TEST_F(SliderOnCanvas, KeepsItsValueInTheRangeAndTellsOnlyOfChanges) {
    struct Case {
        const char* name;
        float low, high;
        bool whole;
        float set;
        float expected;
    };
    const Case cases[] = {
        {"inside the range", 1, 10, false, 4.26f, 4.26f},
        {"above it", 1, 10, false, 12, 10},
        {"below it", 1, 10, false, -3, 1},
        {"a range given backwards", 10, 1, false, 0, 1},
        {"whole numbers", 0, 5, true, 2.6f, 3},
        {"the same value again", 0, 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiScene local;
        Slider& s = local.image("S", {0, 0, 100, 10}).addComponent<Slider>();
        s.setRange(c.low, c.high);
        s.setWholeNumbers(c.whole);
        // Read after the range and rounding are set, since these may already move the value. The
        // listener is added later still, so it records only what setValue does.
        float before = s.value();
        std::vector<float> told;
        s.addValueChangedListener([&](float v) { told.push_back(v); });
        s.setValue(c.set);
        EXPECT_FLOAT_EQ(s.value(), c.expected);
        // A listener hears the value that was kept, not the one asked for: setting 12 in the range
        // 1 to 10 reports 10, once. When the value ends where it began, nothing is reported.
        if (c.expected == before) EXPECT_TRUE(told.empty());
        else EXPECT_EQ(told, std::vector<float>{c.expected});
    }
}

TEST_F(SliderOnCanvas, ValueChangedBindingsPassTheNewValueToMethodsThatTakeOne) {
    slider.setRange(0, 10);
    // The bindings run in list order. One without an argument receives the new value if its method
    // takes one, Note keeps the argument it was given, and Ping is called with nothing. The
    // Receiver cuts 4.260000 to four characters, hence 4.26 in the journal.
    slider.onValueChanged = {testing::bindingTo(receiver, "updateSliderValue"),
                             testing::bindingTo(receiver, "Note", "with its own argument"),
                             testing::bindingTo(receiver, "Ping"),
                             Binding{&receiver, "", "updateSliderValue", {}}};   // any component that has it
    slider.setValue(4.26f);
    EXPECT_EQ(journal, (Journal{"updateSliderValue(4.26)", "with its own argument", "Ping", "updateSliderValue(4.26)"}));
    EXPECT_TRUE(Log::lines().empty()) << Log::lines().front();

    journal.clear();
    slider.setValueWithoutNotify(2);
    EXPECT_TRUE(journal.empty());
    EXPECT_FLOAT_EQ(slider.value(), 2);
}

TEST_F(SliderOnCanvas, AValueReadFromASceneFileCallsNobody) {
    slider.onValueChanged = {testing::bindingTo(receiver, "updateSliderValue")};
    // Inside build the value is stored but the bindings stay silent; the 0.75 set after it is the
    // first value they hear.
    scene.world.build([&] {
        slider.setValue(0.5f);
        return std::vector<SceneObject*>{};
    });
    EXPECT_FLOAT_EQ(slider.value(), 0.5f);
    EXPECT_TRUE(journal.empty());
    slider.setValue(0.75f);
    EXPECT_EQ(journal, Journal{"updateSliderValue(0.75)"});
}

TEST_F(SliderOnCanvas, PressingAndDraggingPutTheValueUnderTheFinger) {
    slider.setRange(1, 5);
    std::vector<float> told;
    slider.addValueChangedListener([&](float v) { told.push_back(v); });
    // The finger is 50 of 200 pixels along the bar, so the value is 1 + 0.25 * (5 - 1) = 2.
    scene.ui.pointerDown(0, {150, 60});
    EXPECT_FLOAT_EQ(slider.value(), 2);
    scene.ui.pointerMove(0, {250, 75});
    EXPECT_FLOAT_EQ(slider.value(), 4) << "dragging off the bar vertically still follows along it";
    // Far beyond the right end, the position counts as the end of the bar. Lifting the finger
    // there adds no fourth entry, as the value stays 5.
    scene.ui.pointerMove(0, {900, 60});
    EXPECT_FLOAT_EQ(slider.value(), 5);
    scene.ui.pointerUp(0, {900, 60});
    EXPECT_EQ(told, (std::vector<float>{2, 4, 5}));

    // The same finger position now counts from the right: 1 - 0.25 = 0.75, and 1 + 0.75 * 4 = 4.
    slider.direction = SliderDirection::RightToLeft;
    scene.ui.pointerDown(0, {150, 60});
    EXPECT_FLOAT_EQ(slider.value(), 4);
    scene.ui.pointerUp(0, {150, 60});

    slider.setInteractable(false);
    // At this position an active slider would go to 1 + 0.05 * 4 = 1.2, so an unchanged 4 shows
    // that the press was ignored.
    scene.ui.pointerDown(0, {290, 60});
    EXPECT_FLOAT_EQ(slider.value(), 4) << "a slider that is not interactable ignores the pointer";
}

TEST_F(SliderOnCanvas, TheFillAndTheHandleFollowTheValue) {
    SceneObject& fill = scene.element("Fill", {}, &bar);
    SceneObject& handle = scene.element("Handle", {}, &bar);
    RectLayout& fillLayout = testing::component<RectLayout>(fill);
    fillLayout.setAnchors({0, 0}, {1, 1});
    // With no size of its own, the fill is exactly as large as the area between its anchors, so
    // moving an anchor resizes it.
    fillLayout.setSizeDelta({0, 0});
    RectLayout& handleLayout = testing::component<RectLayout>(handle);
    handleLayout.setAnchors({0, 0}, {0, 1});
    handleLayout.setPivot({0.5f, 0.5f});
    handleLayout.setSizeDelta({10, 0});
    slider.fillRect = &fillLayout;
    slider.handleRect = &handleLayout;

    slider.setValue(0.25f);
    EXPECT_EQ(fillLayout.anchorMin(), (Vec2{0, 0}));
    EXPECT_EQ(fillLayout.anchorMax(), (Vec2{0.25f, 1}));
    EXPECT_EQ(handleLayout.anchorMin(), (Vec2{0.25f, 0}));
    EXPECT_EQ(handleLayout.anchorMax(), (Vec2{0.25f, 1}));
    // A quarter of the 200 pixel bar is 50, which is the width of the fill and puts the handle's
    // centre at 100 + 50 = 150.
    const UiRect fillRect = testing::component<RectLayout>(fill).screenRect().value();
    EXPECT_FLOAT_EQ(fillRect.width, 50);
    EXPECT_FLOAT_EQ(testing::component<RectLayout>(handle).screenRect()->center().x, 150);
}

TEST_F(SliderOnCanvas, AValueThatIsNotFiniteIsLoggedAndIgnored) {
    slider.setValue(0.5f);
    // Comparisons with NaN are false, so limiting to the range would not be enough to catch it.
    slider.setValue(std::nanf(""));
    EXPECT_FLOAT_EQ(slider.value(), 0.5f);
    EXPECT_TRUE(Log::contains("/Canvas/Sensitivity (Slider): value nan is not finite"));
}

}  // namespace
}  // namespace zandor
