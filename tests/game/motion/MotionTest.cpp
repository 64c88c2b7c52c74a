/*
 * Checks slides, fades, hover scaling, spins and touch-driven camera turns by stepping a small
 * world frame by frame and comparing transforms and alpha with values worked out from the frame
 * time. Most behaviours are table cases: each gets a new Fixture, builds one object in it, then
 * alternates frames with pointer or touch events. Expected values depend on exact frame counts,
 * since the first step also starts the components. The spinners have a test of their own, with
 * three objects in one world.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/motion/CanvasGroupAnimation.h"
#include "game/motion/HoverAnimation.h"
#include "game/motion/PositionLerpAnimation.h"
#include "game/motion/RotateCameraOnTouch.h"
#include "game/motion/Rotations.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectLayout.h"

namespace zandor {
namespace {

constexpr double kFrame = 1.0 / 60;

// One scene object in a world of its own, with the input service the camera reads.
struct Fixture {
    World world;
    Input input;
    SceneObject* object = nullptr;

    // Fields written in setUp are in place before the object comes alive: the slide cases find
    // their start position applied as soon as this returns, before any frame.
    void build(const std::function<void(SceneObject&)>& setUp) {
        world.setService<Input>(&input);
        world.build([&] {
            object = &world.createObject("Element");
            setUp(*object);
            return std::vector<SceneObject*>{object};
        });
    }
    void frames(int count, double seconds = kFrame) {
        for (int i = 0; i < count; ++i) {
            world.step(seconds);
            // The input moves on after the step, so a touch sent between two calls of frames() is
            // read by the next step.
            input.beginFrame();
        }
    }
    // A pointer event from between frames, as the UI system sends it.
    void hover(void (HoverAnimation::*event)(const PointerEvent&)) {
        // Handlers are called directly here, outside a world step, so a guard on this world is
        // held during the call.
        World::Guard guard(world);
        (object->getComponent<HoverAnimation>()->*event)(PointerEvent{});
    }
    float scale() const { return object->transform().localScale.x; }
    float zDegrees() const { return eulerDegrees(object->transform().localRotation).z; }
};

struct Case {
    const char* name;
    std::function<void(Fixture&)> run;   // builds, steps and checks
};

const Case kCases[] = {
    {"a top-to-bottom slide starts above, whatever the sign of its start",
     [](Fixture& f) {
         PositionLerpAnimation* slide = nullptr;
         f.build([&](SceneObject& o) {
             o.addComponent<RectLayout>();
             slide = &o.addComponent<PositionLerpAnimation>();
             slide->initialPos = {0, -300};
             slide->finalPos = {0, 0};
             slide->topbottomAnim = true;
         });
         // Enabling the object a second time shows that the sign is forced and not flipped: -300
         // becomes 300 on the first enable and must stay 300, where a flip would bring back -300.
         f.object->setActive(false);
         f.object->setActive(true);
         EXPECT_EQ(slide->initialPos, (Vec2{0, 300}));
         Vec2 start = slide->rectTransform->anchoredPosition();
         EXPECT_GT(start.y, 250);
         f.frames(1);
         float y = slide->rectTransform->anchoredPosition().y;
         EXPECT_LT(y, start.y);                       // moving down, about 8 % of the way a frame
         // A frame covers 5/60 of the remaining distance, so 300 goes to about 275.
         EXPECT_NEAR(y, start.y * (1 - 5 * kFrame), 0.5);
         // The distance shrinks by a factor of 11/12 a frame and never quite reaches zero; after
         // 121 frames about 0.008 of the 300 is left, just inside the tolerance.
         f.frames(120);
         EXPECT_NEAR(slide->rectTransform->anchoredPosition().y, 0, 0.01);
     }},
    {"a quarter-second frame lands the slide at once",
     [](Fixture& f) {
         PositionLerpAnimation* slide = nullptr;
         f.build([&](SceneObject& o) {
             o.addComponent<RectLayout>();
             slide = &o.addComponent<PositionLerpAnimation>();
             slide->initialPos = {-800, 40};
             slide->finalPos = {120, 40};
         });
         EXPECT_EQ(slide->rectTransform->anchoredPosition(), (Vec2{-800, 40}));   // no frame time yet
         // 0.25 s at rate 5 gives a factor of 1.25, which has to be held at 1. Unheld, x would
         // pass the target and land on 350.
         f.frames(1, 0.25);
         EXPECT_EQ(slide->rectTransform->anchoredPosition(), (Vec2{120, 40}));
     }},
    {"the default fade: alpha 0 from creation, rising 0.1 s after start, full a second later",
     [](Fixture& f) {
         CanvasGroup* group = nullptr;
         f.build([&](SceneObject& o) {
             group = &o.addComponent<CanvasGroup>();
             o.addComponent<CanvasGroupAnimation>();
         });
         EXPECT_EQ(group->alpha(), 0);
         f.frames(6);          // the start step, then 0.083 s
         EXPECT_EQ(group->alpha(), 0);
         f.frames(6);
         EXPECT_GT(group->alpha(), 0);
         EXPECT_LT(group->alpha(), 0.15f);
         f.frames(48);         // 1.0 s after start: half a fade still to go
         // 60 frames are 59 past the start step, or 0.98 s; less the 0.1 s delay that leaves an
         // alpha of about 0.88, within the tolerance.
         EXPECT_NEAR(group->alpha(), 0.9f, 0.04f);
         f.frames(9);
         EXPECT_EQ(group->alpha(), 1);
     }},
    {"with onEnableAndStart two fades run together and the alpha rises twice as fast",
     [](Fixture& f) {
         CanvasGroup* group = nullptr;
         f.build([&](SceneObject& o) {
             group = &o.addComponent<CanvasGroup>();
             o.addComponent<CanvasGroupAnimation>().onEnableAndStart = true;
         });
         f.frames(37);         // start, 0.1 s of delay, then 0.5 s of fading
         // Half a second at the double rate is a whole fade; a single fade would stand at 0.5
         // here. The two frames that follow absorb rounding before the exact check.
         EXPECT_NEAR(group->alpha(), 1, 0.04f);
         f.frames(2);
         EXPECT_EQ(group->alpha(), 1);
     }},
    {"a click grows to 1.2 and back to 1.0; clicks during the effect are ignored",
     [](Fixture& f) {
         HoverAnimation* hover = nullptr;
         f.build([&](SceneObject& o) {
             hover = &o.addComponent<HoverAnimation>();
             hover->animateOnClick = true;
         });
         f.frames(1);
         f.hover(&HoverAnimation::onPointerClick);
         // The first scale is taken before any frame, because the click itself already makes the
         // first growth step.
         std::vector<float> scales{f.scale()};
         // Six steps of 1/30 grow from 1.0 to 1.2 and five of 0.04 shrink back, so 20 frames leave
         // room to spare.
         for (int i = 0; i < 20; ++i) {
             if (i == 2 || i == 8) f.hover(&HoverAnimation::onPointerClick);   // growing, shrinking
             f.frames(1);
             scales.push_back(f.scale());
         }
         auto peak = std::max_element(scales.begin(), scales.end());
         EXPECT_FLOAT_EQ(*peak, 1.2f);
         // Rising up to the peak and falling after it is what proves the two extra clicks were
         // ignored; a restarted grow would break one of the runs.
         EXPECT_TRUE(std::is_sorted(scales.begin(), peak + 1));
         EXPECT_TRUE(std::is_sorted(peak, scales.end(), std::greater<float>()));
         EXPECT_FLOAT_EQ(scales.back(), 1.0f);
         // The shrink is a fixed 0.04 a frame, the grow 2 x the frame time.
         EXPECT_NEAR(scales[0], 1 + 2 * kFrame, 1e-4);
         // Skips any frames that hold the peak, so the value checked is the first one after a
         // shrink step: 1.2 - 0.04.
         auto shrinking = std::find_if(peak, scales.end(), [](float v) { return v < 1.2f; });
         ASSERT_NE(shrinking, scales.end());
         EXPECT_NEAR(*shrinking, 1.16f, 1e-4);
         EXPECT_FALSE(hover->isRunningI);
         EXPECT_FALSE(hover->isRunningD);
     }},
    {"a grow started while the game is paused still ends once it runs",
     [](Fixture& f) {
         HoverAnimation* hover = nullptr;
         f.build([&](SceneObject& o) { hover = &o.addComponent<HoverAnimation>(); });
         f.frames(1);
         f.world.time().setTimeScale(0);
         // This paused frame makes the frame time 0 before the pointer enters, so the grow begins
         // with a step of nothing and has to pick up when time runs again.
         f.frames(1);
         f.hover(&HoverAnimation::onPointerEnter);
         f.world.time().setTimeScale(1);
         f.frames(30);
         EXPECT_FLOAT_EQ(f.scale(), 1.2f);
         EXPECT_FALSE(hover->isRunningI);
     }},
    {"direction 0 turns +90 degrees a second about local z, as direction 1 does",
     [](Fixture& f) {
         RotationAnimation* spin = nullptr;
         f.build([&](SceneObject& o) {
             spin = &o.addComponent<RotationAnimation>();
             spin->rotationSpeed = 90;
         });
         f.frames(30);         // half a second, the first frame included
         // The case leaves the direction unset, and it reads 1 once the spin has run. 30 frames at
         // 1.5 degrees make the 45 below.
         EXPECT_EQ(spin->direction, 1);
         EXPECT_NEAR(f.zDegrees(), 45, 0.05);
     }},
    {"direction -1 turns the other way",
     [](Fixture& f) {
         f.build([&](SceneObject& o) {
             auto& spin = o.addComponent<RotationAnimation>();
             spin.rotationSpeed = 90;
             spin.direction = -1;
         });
         f.frames(30);
         EXPECT_NEAR(f.zDegrees(), -45, 0.05);
     }},
    {"a 480-pixel drag on a 1920-pixel screen turns the camera 45 degrees more than at touch start",
     [](Fixture& f) {
         RotateCameraOnTouch* camera = nullptr;
         f.input.setScreenSize(1920, 1080);
         f.build([&](SceneObject& o) { camera = &o.addComponent<RotateCameraOnTouch>(); });
         f.frames(1);
         // Set before the touch, so 30 is the angle the drag is added to.
         camera->xAngle = 30;
         f.input.touchDown(0, {600, 500});
         // The touch needs a frame of its own before it moves, so that the camera sees where it
         // began.
         f.frames(1);
         f.input.touchMove(0, {1080, 500});
         f.frames(1);
         // 480 of 1920 pixels is a quarter of the width and turns a quarter of 180 degrees: 30 +
         // 45 = 75.
         EXPECT_FLOAT_EQ(camera->xAngle, 75);
         EXPECT_NEAR(eulerDegrees(f.object->transform().rotation()).y, 75, 0.05);
     }},
};

TEST(Motion, EachBehaviourMovesAsTheScenesExpect) {
    Log::setEcho(false);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Built inside the loop, so no object, time scale or touch carries over to the next case.
        Fixture fixture;
        c.run(fixture);
    }
}

// The spinners of the levels: a fan about its own -z, a dish about its own -y, a turntable about
// the world's vertical keeping its tilt; all still at time scale 0.
TEST(Motion, SpinnersTurnTheirOwnWayAndStandStillWhenPaused) {
    World world;
    SceneObject* fan = nullptr;
    SceneObject* dish = nullptr;
    SceneObject* table = nullptr;
    world.build([&] {
        fan = &world.createObject("Fan");
        fan->addComponent<Rotate1>().speed = 60;
        dish = &world.createObject("Dish");
        dish->addComponent<SimpleRotation>().speed = 60;
        table = &world.createObject("Turntable");
        table->transform().localRotation = Quat::euler({20, 10, 0});
        table->addComponent<Rotate>();
        return std::vector<SceneObject*>{fan, dish, table};
    });
    world.step(kFrame);   // start steps, and a first turn
    // Read after the first turn, so the turntable's difference covers the 60 running frames alone,
    // while the fan and the dish are measured from rest over 61.
    Vec3 tableStart = eulerDegrees(table->transform().rotation());
    for (int i = 0; i < 60; ++i) world.step(kFrame);
    world.time().setTimeScale(0);
    // These paused frames must add nothing; if they turned the fan, it would stand near -121
    // instead of -61.
    for (int i = 0; i < 60; ++i) world.step(kFrame);

    EXPECT_NEAR(eulerDegrees(fan->transform().localRotation).z, -61, 0.1);
    EXPECT_NEAR(eulerDegrees(dish->transform().localRotation).y, -61, 0.1);
    Vec3 tableNow = eulerDegrees(table->transform().rotation());
    EXPECT_NEAR(tableNow.x, 20, 0.05);
    // One second of turning adds 100 degrees. From about 12 it ends near 112, short of 180, so the
    // two angles can be subtracted without a wrap.
    EXPECT_NEAR(tableNow.y - tableStart.y, 100, 0.1);
}

}  // namespace
}  // namespace zandor
