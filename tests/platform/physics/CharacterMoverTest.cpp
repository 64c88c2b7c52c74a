/*
 * Drives a capsule character through small physics scenes and checks where it ends up: slopes,
 * steps, jumps, corners, thin walls and invalid moves. The tests set walkVelocity or call jump or
 * move, advance the scene by fixed steps of 0.02 s, then read the transform and the grounded
 * state. Distances follow from the step count, so 150 steps at 3 m/s would cover 9 m on open
 * ground.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/CharacterMover.h"
#include "tests/platform/physics/PhysicsScene.h"

namespace zandor {
namespace {

using testing::PhysicsScene;

constexpr float kDegrees = 3.14159265f / 180;

// A player with its feet at `at`: capsule of radius 0.4 and height 1.8, slope limit 45 degrees,
// steps up to 0.3 m.
CharacterMover& player(PhysicsScene& scene, Vec3 at) {
    SceneObject& o = scene.object("Player", at);
    auto& capsule = o.addComponent<CapsuleCollider>();
    capsule.radius = 0.4f;
    capsule.height = 1.8f;
    capsule.center = {0, 0.9f, 0};
    return o.addComponent<CharacterMover>();
}

// A ramp rising toward +z at `degrees`, its foot on the ground along z = 2.
void ramp(PhysicsScene& scene, float degrees) {
    Quat tilt = Quat::euler({-degrees, 0, 0});
    Vec3 foot{0, 0, 2};
    // The offset (0, 0.5, -15) is the middle of the box's top near edge in its own space.
    // Subtracting it after rotation places that edge on the foot whatever the angle.
    scene.box("Ramp", foot - tilt * Vec3{0, 0.5f, -15}, {10, 1, 30}, tilt);
}

// Clamped at 0 for the flat ground before z = 2. At 30 degrees, z = 7 gives 5 * 0.577 = 2.89 m.
float rampHeight(float z, float degrees) { return std::max(0.0f, (z - 2) * std::tan(degrees * kDegrees)); }

TEST(CharacterMover, WalksUpAndStandsStillOnGentleSlopesButNotOnSteepOnes) {
    struct SlopeCase {
        float degrees;
        bool walkable;
    };
    for (SlopeCase c : {SlopeCase{30, true}, SlopeCase{60, false}}) {
        SCOPED_TRACE(c.degrees);
        PhysicsScene scene;
        scene.ground();
        ramp(scene, c.degrees);
        CharacterMover& walker = player(scene, {0, 0.05f, 0});
        walker.walkVelocity = {0, 0, 3};
        scene.steps(150);
        Vec3 reached = walker.transform().position();
        if (c.walkable) {
            EXPECT_GT(reached.z, 7);
            EXPECT_NEAR(reached.y, rampHeight(reached.z, c.degrees), 0.1f) << "on the surface of the ramp";
            EXPECT_TRUE(walker.isGrounded());
        } else {
            EXPECT_LT(reached.y, 0.35f) << "no higher than a step";
            EXPECT_LT(reached.z, 2.5f);
        }

        // Put down on the ramp 4 m up its foot and left alone.
        walker.walkVelocity = {};
        // The 4 m is height, not distance along the slope: 30 degrees gives z = 8.93 and 60
        // degrees gives z = 4.31.
        float z = 2 + 4 / std::tan(c.degrees * kDegrees);
        walker.transform().setPosition({0, rampHeight(z, c.degrees) + 0.05f, z});
        // The steep case uses short spans, 0.1 s and then 0.5 s, so that the drop is measured
        // while the character is still on the ramp.
        scene.steps(c.walkable ? 50 : 5);
        Vec3 settled = walker.transform().position();
        scene.steps(c.walkable ? 100 : 25);
        Vec3 later = walker.transform().position();
        if (c.walkable) {
            EXPECT_LT(distance(settled, later), 1e-3f) << "no sliding down a walkable slope";
        } else {
            EXPECT_LT(later.y, settled.y - 1) << "slides down a slope too steep to stand on";
        }
    }
}

TEST(CharacterMover, ClimbsStepsUpToItsStepOffset) {
    struct StepCase {
        float height;
        bool climbs;
    };
    for (StepCase c : {StepCase{0.15f, true}, StepCase{0.28f, true}, StepCase{0.45f, false}}) {
        SCOPED_TRACE(c.height);
        PhysicsScene scene;
        scene.ground();
        // Centred at z = 7 and 10 m deep, so the face is at z = 2 and the top is at the step's
        // height.
        scene.box("Step", {0, c.height / 2, 7}, {10, c.height, 10});
        CharacterMover& walker = player(scene, {0, 0.05f, 0});
        walker.walkVelocity = {0, 0, 3};
        scene.steps(100);
        Vec3 reached = walker.transform().position();
        if (c.climbs) {
            EXPECT_NEAR(reached.y, c.height, 0.03f);
            EXPECT_GT(reached.z, 4);
        } else {
            EXPECT_NEAR(reached.y, 0, 0.03f);
            EXPECT_LT(reached.z, 2 - 0.39f) << "stopped by the step's face at z = 2";
        }
    }
}

TEST(CharacterMover, JumpsOnlyFromTheGroundNeverAgainAtTheTopOfAJump) {
    PhysicsScene scene;
    scene.ground();
    CharacterMover& jumper = player(scene, {0, 0.05f, 0});
    // Lets the character settle from its 0.05 m starting gap, since a jump needs ground contact.
    scene.steps(10);
    ASSERT_TRUE(jumper.isGrounded());
    ASSERT_TRUE(jumper.jump(5));
    EXPECT_FALSE(jumper.jump(5)) << "not twice before it leaves";

    float peak = 0;
    int airborne = 0;
    bool passedApex = false;
    float previousSpeed = jumper.verticalSpeed();
    // At least one step must run before landing can end the loop, because the character may still
    // count as grounded just after jump. The flight lasts about 2 * 5 / 9.81 = 1.02 s, or 51
    // steps, so 200 is just a bound.
    for (int i = 0; i < 200 && !(airborne > 0 && jumper.isGrounded()); ++i) {
        scene.steps(1);
        ++airborne;
        peak = std::max(peak, jumper.transform().position().y);
        // The sign change marks the apex, where a vertical speed near zero could be mistaken for
        // standing. The jump tried below on each airborne step covers that moment too.
        if (previousSpeed > 0 && jumper.verticalSpeed() <= 0) passedApex = true;
        previousSpeed = jumper.verticalSpeed();
        if (!jumper.isGrounded()) {
            EXPECT_FALSE(jumper.jump(5)) << "asked again " << i << " steps in";
        }
    }
    EXPECT_TRUE(passedApex);
    // v^2 / 2g = 25 / 19.62 = 1.274 m, less a little from stepping gravity before moving.
    EXPECT_NEAR(peak, 1.274f, 0.06f);
    EXPECT_NEAR(jumper.transform().position().y, 0, 0.03f) << "landed";
    EXPECT_TRUE(jumper.jump(5)) << "and can jump again from the ground";
}

TEST(CharacterMover, StopsInACornerWithoutJitterAndSlidesAlongAWall) {
    PhysicsScene scene;
    scene.ground();
    scene.box("East", {3.5f, 1.5f, 0}, {1, 3, 20});
    scene.box("North", {0, 1.5f, 3.5f}, {20, 3, 1});
    CharacterMover& walker = player(scene, {0, 0.05f, 0});
    walker.walkVelocity = {2, 0, 2};
    scene.steps(150);
    Vec3 low = walker.transform().position(), high = low;
    // Records the box that encloses the positions over one second; its diagonal exposes jitter
    // that comparing just the first and last positions could miss.
    for (int i = 0; i < 50; ++i) {
        scene.steps(1);
        Vec3 p = walker.transform().position();
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    EXPECT_LT(distance(low, high), 5e-4f) << "still in the corner";
    // The walls' inner faces are at 3 m, so a capsule of radius 0.4 stops with its centre at 2.6.
    EXPECT_NEAR(high.x, 3 - 0.4f, 0.03f);
    EXPECT_NEAR(high.z, 3 - 0.4f, 0.03f);
    EXPECT_LE(high.x, 3 - 0.4f + 1e-3f) << "never inside the wall";

    walker.transform().setPosition({-5, 0.05f, 0});
    walker.walkVelocity = {3, 0, 3};
    // In 1.2 s the free x travel is 3.6 m, to about x = -1.4, so the east wall is not reached.
    scene.steps(60);
    Vec3 p = walker.transform().position();
    EXPECT_LE(p.z, 3 - 0.4f + 1e-3f);
    EXPECT_GT(p.x, -5 + 2.5f) << "kept going along the north wall";
}

TEST(CharacterMover, DoesNotSlipThroughAThinWallAtSpeed) {
    PhysicsScene scene;
    scene.ground();
    scene.box("Sheet", {0, 1.5f, 5}, {20, 3, 0.05f});
    CharacterMover& runner = player(scene, {0, 0.05f, 0});
    // This is 1.2 m per step, 24 times the sheet's thickness, so checking end positions alone
    // would miss the wall.
    runner.walkVelocity = {0, 0, 60};
    scene.steps(30);
    EXPECT_LT(runner.transform().position().z, 5 - 0.025f - 0.4f + 1e-3f);
}

TEST(CharacterMover, ANonFiniteMoveIsLoggedOnceAndLeavesItWhereItWas) {
    PhysicsScene scene;
    scene.ground();
    CharacterMover& walker = player(scene, {0, 0.05f, 0});
    scene.steps(5);
    Vec3 before = walker.transform().position();
    for (int i = 0; i < 3; ++i) walker.move({std::nanf(""), 0, 0});
    EXPECT_EQ(walker.transform().position(), before);
    EXPECT_EQ(PhysicsScene::logLinesContaining("/Player"), 1u);
    walker.walkVelocity = {0, 0, 1};
    scene.steps(50);
    EXPECT_NEAR(walker.transform().position().z, 1, 0.05f) << "and walks on afterwards";
}

}  // namespace
}  // namespace zandor
