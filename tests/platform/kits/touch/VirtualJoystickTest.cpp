/*
 * Feeds simulated fingers to a virtual stick and compares the axes it reports with worked
 * deflections. Pointer events reach the stick through the base image, and the knob image shows the
 * result. Finger and held deflection are summed and then cut to length 1, so the tests try each
 * source alone and both together. The axes follow directly after an event, while graphics and knob
 * position are read after a world step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/kits/touch/TouchKitTypes.h"
#include "platform/kits/touch/VirtualJoystick.h"
#include "tests/platform/ui/UiTestScene.h"

namespace zandor {
namespace {

using testing::component;
using testing::UiScene;

// A stick whose area is 200 x 200 pixels centred on (300, 300): radius 100. Its base ring covers
// the area and takes the touches; the knob is a child anchored at the area's centre.
class Joystick : public ::testing::Test {
protected:
    Joystick()
        : area(scene.element("Joystick", {200, 200, 200, 200})),
          base(scene.image("Base", {0, 0, 200, 200}, &area)),
          knobObject(scene.image("Knob", {0, 0, 80, 80}, &area)),
          stick(area.addComponent<VirtualJoystick>()) {
        registerTouchKitTypes(TypeRegistry::global());
        RectLayout& knob = component<RectLayout>(knobObject);
        // Anchors and pivot all sit at the middle, so an anchored position of zero puts the knob's
        // centre on (300, 300), and any other value is its offset from there.
        knob.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        knob.setPivot({0.5f, 0.5f});
        knob.setAnchoredPosition({});
        // The knob covers the middle of the base, so it must let touches through; otherwise a
        // press at (300, 300) would land on it and not on the base.
        component<Image>(knobObject).setTakesPointer(false);
        stick.background = &component<RectLayout>(base);
        stick.knob = &knob;
    }

    static void expectNear(Vec2 actual, Vec2 expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    }
    bool graphicsShown() const {
        return component<Image>(base).enabled() && component<Image>(knobObject).enabled();
    }

    // Declared before the references, since members are built in this order and the references are
    // taken from objects this scene makes.
    UiScene scene;
    SceneObject& area;
    SceneObject& base;
    SceneObject& knobObject;
    VirtualJoystick& stick;
};

TEST_F(Joystick, AFingerDeflectsByItsOffsetOverTheRadiusInsideTheUnitCircle) {
    struct Case {
        const char* name;
        Vec2 down, dragTo;
        Vec2 expected;
    };
    // Offsets are divided by the radius of 100: (350, 300) is 50 to the right and gives 0.5. From
    // (600, 600) the offset is (300, 300), which would be (3, 3), so it is scaled back to length
    // 1, about 0.7071 on each axis.
    const Case cases[] = {
        {"at the centre", {300, 300}, {300, 300}, {0, 0}},
        {"half way right", {300, 300}, {350, 300}, {0.5f, 0}},
        {"pressed off centre, no drag", {300, 240}, {300, 240}, {0, -0.6f}},
        {"on the rim, up", {300, 300}, {300, 400}, {0, 1}},
        {"on the rim, down-left diagonal", {300, 300}, {300 - 70.7107f, 300 - 70.7107f}, {-0.707107f, -0.707107f}},
        {"far outside to the right, clamped", {300, 300}, {900, 300}, {1, 0}},
        {"outside on a diagonal, clamped to length 1", {300, 300}, {600, 600}, {0.707107f, 0.707107f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.ui.pointerDown(0, c.down);
        scene.ui.pointerMove(0, c.dragTo);
        expectNear(stick.axes(), c.expected);
        EXPECT_NEAR(stick.horizontal(), c.expected.x, 1e-4f);
        EXPECT_NEAR(stick.vertical(), c.expected.y, 1e-4f);
        EXPECT_LE(length(stick.axes()), 1.0f + 1e-6f);
        // Lifting the finger recentres the stick, which also lets the next case start from zero on
        // the same fixture.
        scene.ui.pointerUp(0, c.dragTo);
        expectNear(stick.axes(), {0, 0});
        EXPECT_FALSE(stick.isPressed());
    }
}

TEST_F(Joystick, HeldDeflectionAddsToTheFingerAndStaysInsideTheUnitCircle) {
    struct Case {
        const char* name;
        Vec2 held;
        Vec2 finger;   // where the finger holds the stick; the centre for none
        Vec2 expected;
    };
    // With a held 0.6 and a finger 70 to the right, 0.6 + 0.7 = 1.3 is cut to 1; a held -0.5 and a
    // finger at +0.5 leave nothing.
    const Case cases[] = {
        {"keys W and D: the diagonal reads length 1", {1, 1}, {300, 300}, {0.707107f, 0.707107f}},
        {"a walk deflection alone", {0, 0.7f}, {300, 300}, {0, 0.7f}},
        {"finger and keys the same way sum, clamped", {0.6f, 0}, {370, 300}, {1, 0}},
        {"finger and keys against each other cancel", {-0.5f, 0}, {350, 300}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stick.setHeldDeflection(c.held);
        scene.ui.pointerDown(0, c.finger);
        expectNear(stick.axes(), c.expected);
        scene.ui.pointerUp(0, c.finger);
        stick.setHeldDeflection({});
    }
    stick.setHeldDeflection({NAN, 0});
    expectNear(stick.heldDeflection(), {0, 0});
}

TEST_F(Joystick, InactiveOrDisabledGivesNoDeflectionAndHidesItsGraphics) {
    struct Case {
        const char* name;
        std::function<void(VirtualJoystick&, bool on)> set;
    };
    const Case cases[] = {
        {"activated flag", [](VirtualJoystick& j, bool on) { j.activated = on; }},
        {"component enabled flag", [](VirtualJoystick& j, bool on) { j.setEnabled(on); }},
        {"both", [](VirtualJoystick& j, bool on) {
             j.activated = on;
             j.setEnabled(on);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stick.setHeldDeflection({0, 1});
        scene.ui.pointerDown(0, {350, 300});
        // Switched off with the finger still down, so a touch in progress has to lose its effect
        // too.
        c.set(stick, false);
        scene.world.step(1.0 / 60);
        expectNear(stick.axes(), {0, 0});
        EXPECT_FALSE(graphicsShown());
        scene.ui.pointerUp(0, {350, 300});

        // A press on the hidden stick reaches nothing.
        scene.ui.pointerDown(1, {350, 300});
        expectNear(stick.axes(), {0, 0});
        scene.ui.pointerUp(1, {350, 300});

        c.set(stick, true);
        scene.world.step(1.0 / 60);
        EXPECT_TRUE(graphicsShown());
        expectNear(stick.axes(), {0, 1});   // the keys still hold it
        stick.setHeldDeflection({});
    }
}

TEST_F(Joystick, TheFirstFingerOwnsTheStickUntilItIsLifted) {
    // Finger 1 alone would pull the stick down to (0, -1); neither its moves nor its lifting may
    // disturb the 0.5 that finger 0 holds.
    scene.ui.pointerDown(0, {350, 300});
    scene.ui.pointerDown(1, {300, 250});
    scene.ui.pointerMove(1, {300, 200});
    expectNear(stick.axes(), {0.5f, 0});
    scene.ui.pointerUp(1, {300, 200});
    expectNear(stick.axes(), {0.5f, 0});
    scene.ui.pointerUp(0, {350, 300});
    expectNear(stick.axes(), {0, 0});
}

TEST_F(Joystick, TheKnobIsDrawnAtTheDeflection) {
    auto knobCentre = [&] {
        scene.world.step(1.0 / 60);
        return component<RectLayout>(knobObject).screenRect().value_or(UiRect{}).center();
    };
    expectNear(knobCentre(), {300, 300});
    scene.ui.pointerDown(0, {300, 300});
    // An offset of (40, 30) is a deflection of (0.4, 0.3), which times the radius of 100 lands the
    // knob right under the finger.
    scene.ui.pointerMove(0, {340, 330});
    expectNear(knobCentre(), {340, 330});
    scene.ui.pointerMove(0, {700, 300});   // outside: the knob stays on the rim
    expectNear(knobCentre(), {400, 300});
    scene.ui.pointerUp(0, {700, 300});
    expectNear(knobCentre(), {300, 300});
}

}  // namespace
}  // namespace zandor
