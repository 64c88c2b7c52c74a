#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/enemies/Timers.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace zandor {
namespace {

constexpr double kFrame = 1.0 / 60;

void run(World& world, double seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) world.step(kFrame);
}

// Two seconds of game time by default: gone after them at normal speed, kept while paused.
TEST(destroyedTimer, RemovesItsObjectAfterTwoSecondsOfGameTimeAndNotWhilePaused) {
    for (float scale : {1.0f, 0.0f}) {
        SCOPED_TRACE(scale);
        World world;
        world.time().setTimeScale(scale);
        Ref<SceneObject> puff = &world.createObject("Puff");
        puff->addComponent<destroyedTimer>();
        run(world, 1.9);
        ASSERT_NE(world.findObject("Puff"), nullptr);
        run(world, 0.2);
        EXPECT_EQ(world.findObject("Puff") == nullptr, scale > 0);
        run(world, 10);
        EXPECT_EQ(puff.get() == nullptr, scale > 0);
    }
}

struct TimeScene {
    Input input;
    World world;
    TimeManager* manager = nullptr;

    TimeScene() {
        Log::setEcho(false);
        Log::clear();
        world.setService<Input>(&input);
        manager = &world.createObject("TimeManager").addComponent<TimeManager>();
        world.step(kFrame);
    }
    void space(bool held) { input.setKey("space", held); }
    float scale() { return world.time().timeScale(); }
    float fixedStep() { return world.time().fixedDeltaTime(); }
};

// With the defaults: held, a quarter speed and physics steps of a quarter length; released, the
// scale climbs 0.5 per real second and the fixed step stays where holding left it; a scale of 0
// set by someone else climbs the same way.
TEST(TimeManager, HoldingSpaceSlowsTimeAndReleaseClimbsBackOverRealTime) {
    struct Case {
        const char* what;
        float startScale;   // set before the step, as a pause or another slow motion would
        bool held;
        double after;       // real seconds
        float scale;
        float fixedStep;
    };
    const Case cases[] = {
        {"held", 1, true, 0.5, 0.25f, 0.005f},
        {"released half a second", 0.25f, false, 0.5, 0.5f, 0.005f},
        {"released 1.5 s: back to 1", 0.25f, false, 1.5, 1, 0.005f},
        {"released long after: no further", 0.25f, false, 5, 1, 0.005f},
        {"someone else set 0: raised too", 0, false, 1, 0.5f, 0.02f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TimeScene t;
        if (c.startScale < 1) {
            // Held first when the case starts from the slow motion, so the fixed step is the held one.
            if (c.startScale == 0.25f) {
                t.space(true);
                run(t.world, 0.1);
                t.space(false);
            } else {
                t.world.time().setTimeScale(c.startScale);
            }
        }
        t.space(c.held);
        run(t.world, c.after);
        EXPECT_NEAR(t.scale(), c.scale, 0.02f);
        EXPECT_FLOAT_EQ(t.fixedStep(), c.fixedStep);
    }
}

// A factor of 0 or less, or not a number, freezes time while held and keeps the fixed step (one
// line); a length of 0 or less brings normal speed back at once.
TEST(TimeManager, AFactorOfNothingFreezesWithoutShrinkingStepsAndNoLengthReturnsAtOnce) {
    for (float factor : {0.0f, -1.0f, NAN}) {
        SCOPED_TRACE(factor);
        TimeScene t;
        t.manager->slowdownFactor = factor;
        t.space(true);
        run(t.world, 0.5);
        EXPECT_EQ(t.scale(), 0);
        EXPECT_FLOAT_EQ(t.fixedStep(), 0.02f);
        const auto lines = Log::lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.find("slowdownFactor") != std::string::npos; }),
                  1);
    }
    for (float length : {0.0f, -2.0f}) {
        SCOPED_TRACE(length);
        TimeScene t;
        t.manager->slowdownLength = length;
        t.space(true);
        run(t.world, 0.2);
        ASSERT_FLOAT_EQ(t.scale(), 0.25f);
        t.space(false);
        run(t.world, kFrame);
        EXPECT_EQ(t.scale(), 1);
        EXPECT_TRUE(std::isfinite(t.fixedStep()));
    }
}

}  // namespace
}  // namespace zandor
