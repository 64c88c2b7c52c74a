#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Reflection.h"
#include "platform/nav/NavTypes.h"
#include "tests/platform/nav/NavScene.h"

namespace zandor {
namespace {

using testing::NavScene;

// The yard split by a wall along x from -10 to 10 at z = 0: from one side to the other is a walk
// around one of its ends.
class WallScene : public NavScene {
public:
    WallScene() {
        box("Wall", {0, 1.5f, 0}, {20, 3, 1});
        EXPECT_TRUE(bake());
    }
};

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

TEST(NavAgent, ReachesADestinationAroundAWallWithTheRemainingDistanceFallingAllTheWay) {
    WallScene scene;
    NavAgent& runner = scene.agent("Runner", {0, 0, -8});
    ASSERT_TRUE(runner.setDestination({0, 0, 8}));
    EXPECT_NEAR(runner.destination().z, 8, 0.1f);
    float remaining = runner.remainingDistance();
    // Round the end of the wall (it reaches x = 10, kept 0.5 m off): at least 2 * sqrt(10.5^2 + 7.5^2).
    EXPECT_GT(remaining, 25);
    EXPECT_LT(remaining, 28);

    float walked = 0;
    int frames = 0;
    Vec3 last = runner.transform().position();
    for (; frames < 60 * 20 && runner.remainingDistance() > 0.05f; ++frames) {
        scene.frames(1);
        float now = runner.remainingDistance();
        EXPECT_LE(now, remaining + 0.05f) << "frame " << frames;
        remaining = now;
        walked += distance(last, runner.transform().position());
        last = runner.transform().position();
        EXPECT_LT(std::fabs(last.z), 10) << "stays in the yard";
        if (std::fabs(last.x) < 9.5f) {
            EXPECT_GT(std::fabs(last.z), 0.5f + runner.radius - 0.1f) << "never through the wall";
        }
    }
    EXPECT_LT(distance(flat(runner.transform().position()), Vec3{0, 0, 8}), 0.3f);
    EXPECT_NEAR(runner.transform().position().y, 0, 0.05f) << "standing on the ground, not above it";
    EXPECT_GT(walked, 25);
    // 3.5 m/s over about 26 m, with turns and braking at the end.
    EXPECT_LT(frames, 60 * 11);
}

// A target off the ground (a point near a figure's chest, a sample that missed by a little) is
// reached at the nearest point of the mesh, but reads back as it was set, so that a caller that
// compares its own target with the destination sees it unchanged and does not send the agent
// elsewhere; setting it again plans nothing new.
TEST(NavAgent, TheDestinationReadsBackExactlyAsItWasSet) {
    WallScene scene;
    NavAgent& runner = scene.agent("Runner", {-4, 0, -8});
    const Vec3 target{3.3f, 1.27f, -5.1f};
    ASSERT_TRUE(runner.setDestination(target));
    EXPECT_EQ(runner.destination(), target);
    EXPECT_NEAR(runner.pathEnd().y, 0, 0.05f) << "the agent heads for the ground below it";
    EXPECT_NEAR(runner.pathEnd().x, target.x, 0.05f);
    float planned = runner.remainingDistance();
    EXPECT_NEAR(planned, distance(flat(runner.transform().position()), flat(target)), 0.1f);

    scene.frames(30);
    EXPECT_EQ(runner.destination(), target) << "moving does not change it";
    runner.stop();
    runner.resume();
    EXPECT_EQ(runner.destination(), target) << "nor stopping and resuming";
    float left = runner.remainingDistance();
    EXPECT_TRUE(runner.setDestination(target));
    EXPECT_FLOAT_EQ(runner.remainingDistance(), left);
    scene.frames(60 * 4);
    EXPECT_LT(distance(flat(runner.transform().position()), flat(target)), 0.3f);
    EXPECT_EQ(runner.destination(), target);
}

TEST(NavAgent, StopsAndResumesKeepingItsPath) {
    WallScene scene;
    NavAgent& runner = scene.agent("Runner", {-15, 0, -8});
    ASSERT_TRUE(runner.setDestination({-15, 0, 8}));
    scene.frames(60);
    float before = runner.remainingDistance();
    runner.stop();
    EXPECT_TRUE(runner.isStopped());
    scene.frames(60);
    Vec3 held = runner.transform().position();
    scene.frames(60);
    EXPECT_LT(distance(held, runner.transform().position()), 1e-3f) << "stands still while stopped";
    EXPECT_LT(length(runner.velocity()), 1e-3f);
    EXPECT_TRUE(runner.hasPath());
    EXPECT_NEAR(runner.destination().z, 8, 0.1f);
    EXPECT_LT(runner.remainingDistance(), before);
    EXPECT_GT(runner.remainingDistance(), before - 4) << "it only braked";

    runner.resume();
    scene.frames(60 * 6);
    EXPECT_LT(distance(flat(runner.transform().position()), Vec3{-15, 0, 8}), 0.3f);
}

TEST(NavAgent, TheSoldiersWayOfStoppingHoldsItAtOnce) {
    // Speed 0, acceleration 100, velocity zero, stopped; then walking again at 1.5 m/s.
    WallScene scene;
    NavAgent& soldier = scene.agent("Soldier", {-15, 0, -8});
    ASSERT_TRUE(soldier.setDestination({-15, 0, 8}));
    scene.frames(60);
    soldier.speed = 0;
    soldier.acceleration = 100;
    soldier.setVelocity({});
    soldier.stop();
    Vec3 held = soldier.transform().position();
    scene.frames(30);
    EXPECT_LT(distance(held, soldier.transform().position()), 1e-3f);
    soldier.speed = 1.5f;
    soldier.acceleration = 8;
    soldier.resume();
    scene.frames(60);
    EXPECT_NEAR(length(flat(soldier.velocity())), 1.5f, 0.05f);
    EXPECT_NEAR(length(flat(soldier.desiredVelocity())), 1.5f, 0.1f);
}

// Stopped 8.7 m short of its destination, an agent still has 8.7 m to go, frame after frame,
// and around a wall the way rather than the straight line: a soldier that stops as soon as less
// than 7 m are left must not read more once it stands.
TEST(NavAgent, AStoppedAgentStillHasAsFarToGoAsWhenItStopped) {
    WallScene scene;
    NavAgent& soldier = scene.agent("Soldier", {-15, 0, -8});
    ASSERT_TRUE(soldier.setDestination({-15, 0, 8}));
    NavAgent& rounder = scene.agent("Rounder", {0, 0, -8});
    ASSERT_TRUE(rounder.setDestination({0, 0, 8}));
    scene.frames(60 * 2);
    for (NavAgent* agent : {&soldier, &rounder}) {
        float left = agent->remainingDistance();
        agent->speed = 0;
        agent->acceleration = 100;
        agent->setVelocity({});
        agent->stop();
        EXPECT_NEAR(agent->remainingDistance(), left, 0.01f) << agent->object().name();
        for (int frame = 0; frame < 30; ++frame) {
            scene.frames(1);
            ASSERT_NEAR(agent->remainingDistance(), left, 0.01f) << agent->object().name() << ", frame " << frame;
        }
    }
    EXPECT_GT(rounder.remainingDistance(), distance(rounder.transform().position(), Vec3{0, 0, 8}) + 2)
        << "around the wall, not through it";
}

TEST(NavAgent, TwoAgentsPassingInACorridorSteerAroundEachOther) {
    NavScene scene;
    // A corridor 3 m wide along x.
    scene.box("North", {0, 1.5f, 2}, {30, 3, 1});
    scene.box("South", {0, 1.5f, -2}, {30, 3, 1});
    ASSERT_TRUE(scene.bake());
    NavAgent& east = scene.agent("East", {-10, 0, 0});
    NavAgent& west = scene.agent("West", {10, 0, 0});
    ASSERT_TRUE(east.setDestination({10, 0, 0}));
    ASSERT_TRUE(west.setDestination({-10, 0, 0}));
    float closest = 100;
    for (int i = 0; i < 60 * 12; ++i) {
        scene.frames(1);
        closest = std::min(closest, distance(flat(east.transform().position()), flat(west.transform().position())));
    }
    EXPECT_GT(closest, 0.8f * (east.radius + west.radius)) << "they kept apart";
    EXPECT_LT(distance(flat(east.transform().position()), Vec3{10, 0, 0}), 0.5f);
    EXPECT_LT(distance(flat(west.transform().position()), Vec3{-10, 0, 0}), 0.5f);
}

TEST(NavAgent, StopsWithinItsStoppingDistance) {
    NavScene scene;
    ASSERT_TRUE(scene.bake());
    NavAgent& runner = scene.agent("Runner", {0, 0, 0});
    runner.stoppingDistance = 3;
    ASSERT_TRUE(runner.setDestination({10, 0, 0}));
    scene.frames(60 * 6);
    float x = runner.transform().position().x;
    EXPECT_GT(x, 6.5f);
    EXPECT_LT(x, 7.3f);
    EXPECT_LE(runner.remainingDistance(), 3.3f);
}

TEST(NavAgent, AgentsAndDestinationsOffTheMeshAreLoggedOnceAndChangeNothing) {
    WallScene scene;
    NavAgent& lost = scene.agent("Lost", {100, 0, 100});
    NavAgent& runner = scene.agent("Runner", {-15, 0, -8});
    ASSERT_TRUE(runner.setDestination({-15, 0, 8}));
    const float nan = std::nanf("");
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(lost.setDestination({0, 0, 5}));
        EXPECT_FALSE(runner.setDestination({200, 0, 0})) << "off the mesh";
        EXPECT_FALSE(runner.setDestination({nan, 0, 0}));
        scene.frames(1);
    }
    EXPECT_FALSE(lost.isOnNavMesh());
    EXPECT_EQ(lost.transform().position(), (Vec3{100, 0, 100})) << "waits where it was put";
    EXPECT_EQ(NavScene::logLinesContaining("/Lost"), 2u) << "once for being off the mesh, once for the destination";
    EXPECT_EQ(NavScene::logLinesContaining("/Runner"), 1u);
    EXPECT_NEAR(runner.destination().z, 8, 0.1f) << "the runner keeps its destination";

    lost.transform().setPosition({-12, 0, -12});
    scene.frames(1);
    EXPECT_TRUE(lost.isOnNavMesh()) << "placed once moved onto the mesh";
    EXPECT_TRUE(lost.setDestination({-12, 0, -5}));
    scene.frames(60 * 5);
    EXPECT_LT(distance(flat(lost.transform().position()), Vec3{-12, 0, -5}), 0.3f);
    EXPECT_LT(distance(flat(runner.transform().position()), Vec3{-15, 0, 8}), 0.3f) << "the rest ran on";
}

TEST(NavAgent, MovingItsTransformTeleportsItAndItCarriesOn) {
    WallScene scene;
    NavAgent& runner = scene.agent("Runner", {-15, 0, -8});
    ASSERT_TRUE(runner.setDestination({-15, 0, 8}));
    scene.frames(30);
    runner.transform().setPosition({-15, 0, 5});
    scene.frames(1);
    EXPECT_NEAR(runner.remainingDistance(), 3, 0.3f);
    scene.frames(60 * 2);
    EXPECT_LT(distance(flat(runner.transform().position()), Vec3{-15, 0, 8}), 0.3f);
}

TEST(NavTypes, TheAgentIsRegisteredUnderItsContentNameWithItsFields) {
    TypeRegistry registry;
    registerNavTypes(registry);
    const TypeDesc* type = registry.findComponent("NavAgent");
    ASSERT_NE(type, nullptr);
    for (const char* field : {"speed", "acceleration", "stoppingDistance", "radius", "destination",
                              "remainingDistance", "desiredVelocity", "velocity", "isStopped"})
        EXPECT_NE(type->findField(field), nullptr) << field;
}

}  // namespace
}  // namespace zandor
