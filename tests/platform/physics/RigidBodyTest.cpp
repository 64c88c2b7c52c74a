/*
 * Drops, pushes, puts to sleep and breaks bodies in small scenes, then checks where they end up
 * and what they report. Each test builds its own PhysicsScene, gives a collider's object a
 * RigidBody, advances the world in fixed steps and reads back poses, velocities, ray hits or the
 * journal. A collider writes to the journal after it is passed to listen, as
 * "listener<other:event", so it has to be listened to before the steps whose contacts matter.
 * Tests with several phases clear the journal between them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/physics/PhysicsScene.h"

namespace zandor {
namespace {

using testing::ContactJournal;
using testing::PhysicsScene;
using Journal = std::vector<std::string>;

// The cutscene's falling figure: a capsule that gets its body at run time, with a given drag.
RigidBody& figure(PhysicsScene& scene, const std::string& name, Vec3 at, float drag) {
    auto& capsule = scene.listen(scene.object(name, at).addComponent<CapsuleCollider>());
    capsule.height = 1.8f;
    capsule.radius = 0.3f;
    RigidBody& body = capsule.object().addComponent<RigidBody>();
    body.drag = drag;
    body.mass = 80;
    return body;
}

TEST(RigidBodies, AFigureWithDragOneLandsLaterThanWithDragPointThree) {
    struct Fall {
        float drag;
        int landedAfter = 0;
        float speedBeforeLanding = 0;
    };
    // Each initializer sets only the drag; the other two members keep their zero defaults until
    // the run fills them in.
    Fall falls[] = {{0.3f}, {1.0f}};
    for (Fall& fall : falls) {
        SCOPED_TRACE(fall.drag);
        PhysicsScene scene;
        scene.ground();
        RigidBody& body = figure(scene, "Figure", {0, 300, 0}, fall.drag);
        // The speed is overwritten while the journal is still empty, so what remains is the last
        // value before the hit. Reading it after landing would give a speed the ground has already
        // changed.
        fall.landedAfter = scene.stepsUntil([&] {
            if (scene.journal.empty()) fall.speedBeforeLanding = length(body.velocity());
            return !scene.journal.empty();
        }, 5000);
        EXPECT_EQ(scene.journal.front(), "Figure<Ground:hit");
        // Falling long enough, a body tends to g / drag.
        EXPECT_NEAR(fall.speedBeforeLanding, 9.81f / fall.drag, 0.03f * 9.81f / fall.drag);
    }
    // At drag 1 the figure tends to 9.81 m/s and needs about 31 s for the 300 m; at 0.3 it tends
    // to 32.7 m/s and needs about 12.5 s. That ratio of roughly 2.5 leaves room above the factor
    // of 2.
    EXPECT_GT(falls[1].landedAfter, falls[0].landedAfter * 2);
}

TEST(RigidBodies, ABodyAddedAtRunTimeTakesItsObjectsColliderAlongAndOneRemovedLeavesItWhereItIs) {
    PhysicsScene scene;
    scene.ground();
    BoxCollider& crate = scene.box("Crate", {0, 3, 0}, {1, 1, 1});
    scene.steps(10);
    EXPECT_FLOAT_EQ(crate.transform().position().y, 3) << "a collider alone stays put";

    RigidBody& body = crate.object().addComponent<RigidBody>();
    scene.steps(150);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f) << "resting on the ground";
    // The ray comes down from y = 5 onto the crate's top, half a metre above its centre at 0.5. It
    // asks the physics world rather than the transform, so it would catch a collider left behind
    // at y = 3.
    EXPECT_NEAR(scene.physics.raycast({0, 5, 0}, {0, -1, 0})->point.y, 1.0f, 0.02f) << "the collider went along";

    crate.transform().setPosition({0, 6, 0});
    scene.world.destroy(body);
    scene.steps(1);
    // The height is read after the step that follows the removal instead of being taken as 6, so
    // only movement after that step counts as falling.
    float left = crate.transform().position().y;
    scene.steps(50);
    EXPECT_FLOAT_EQ(crate.transform().position().y, left) << "no body, no fall";
    EXPECT_NEAR(scene.physics.raycast({0, 10, 0}, {0, -1, 0})->point.y, left + 0.5f, 1e-4f);
}

TEST(RigidBodies, ABodyHearsOneCollisionWithTheGroundAndTheGroundHearsItToo) {
    PhysicsScene scene;
    scene.listen(scene.ground());
    BoxCollider& crate = scene.listen(scene.box("Crate", {0, 2, 0}, {1, 1, 1}));
    crate.object().addComponent<RigidBody>();
    scene.steps(200);
    // The whole journal is compared after 200 steps, so a crate that goes on resting on the ground
    // must not report further hits.
    EXPECT_EQ(scene.journal, (Journal{"Ground<Crate:hit", "Crate<Ground:hit"}));
}

TEST(RigidBodies, ACollisionCarriesTheOtherSideAndTheImpactVelocity) {
    PhysicsScene scene;
    scene.ground();
    // Keeps copies of the collisions, because the journal's strings hold only names and events and
    // this test needs the collider, body, normal and velocity.
    struct Catcher : Component, ContactListener {
        std::vector<Collision> seen;
        void onCollisionEnter(const Collision& c) override { seen.push_back(c); }
        static void describe(TypeBuilder<Catcher>& t) { t.named("Catcher"); }
    };
    BoxCollider& crate = scene.box("Crate", {0, 5.5f, 0}, {1, 1, 1});
    auto& catcher = crate.object().addComponent<Catcher>();
    crate.object().addComponent<RigidBody>();
    scene.steps(100);
    // An assertion rather than an expectation, since front() below needs an element.
    ASSERT_EQ(catcher.seen.size(), 1u);
    const Collision& c = catcher.seen.front();
    EXPECT_EQ(c.object().tag(), "Terrain");
    EXPECT_EQ(c.thisCollider, &crate);
    EXPECT_EQ(c.rigidBody, nullptr) << "the ground is fixed";
    // The normal points up, from the ground towards the crate that receives the report, while the
    // relative velocity below is negative in y: it is the crate's motion as seen from the ground.
    EXPECT_NEAR(c.normal.y, 1, 1e-3f);
    // Dropped from 5 m above contact: sqrt(2 g h) = 9.9 m/s, give or take the last step.
    EXPECT_NEAR(c.relativeVelocity.y, -9.9f, 0.3f);
}

TEST(RigidBodies, ASleepingBodyStillMeetsZonesAndBodiesAndFallsWhenItsGroundGoes) {
    PhysicsScene scene;
    BoxCollider& ground = scene.ground();
    BoxCollider& crate = scene.listen(scene.box("Crate", {0, 0.6f, 0}, {1, 1, 1}));
    RigidBody& body = crate.object().addComponent<RigidBody>();
    scene.steps(200);
    ASSERT_TRUE(body.isSleeping());
    scene.journal.clear();

    // Carried in above the ground, so that it meets only the crate.
    BoxCollider& sweep = scene.listen(scene.box("Sweep", {-5, 0.7f, 0}, {1, 1, 1}));
    sweep.isTrigger = true;
    // The sweep goes from x = -5 to -0.5. Both boxes are 1 m wide, so they overlap once their
    // centres are less than 1 m apart, which here happens at the last position.
    for (int i = 0; i < 10; ++i) {
        sweep.transform().setPosition({-5 + static_cast<float>(i) * 0.5f, 0.7f, 0});
        scene.steps(1);
    }
    EXPECT_EQ(scene.journal, (Journal{"Crate<Sweep:enter", "Sweep<Crate:enter"}));

    scene.world.destroy(sweep.object());
    // Lets the exit caused by destroying the sweep arrive before the journal is cleared; otherwise
    // it could turn up among the entries of the next phase.
    scene.steps(1);
    scene.journal.clear();
    BoxCollider& second = scene.listen(scene.box("Second", {0, 3, 0}, {1, 1, 1}));
    second.object().addComponent<RigidBody>();
    scene.steps(60);
    // The second box falls 1.5 m onto the crate in about 0.55 s, well inside the 60 steps. The
    // crate must not report the ground again, although it was struck while resting on it.
    EXPECT_EQ(scene.journal, (Journal{"Crate<Second:hit", "Second<Crate:hit"}));

    scene.steps(300);
    ASSERT_TRUE(body.isSleeping());
    ground.setEnabled(false);
    // 30 steps are 0.6 s, enough for a free fall of about 1.8 m from y = 0.5, so a crate that
    // stayed asleep is easily told apart.
    scene.steps(30);
    EXPECT_LT(crate.transform().position().y, -0.5f) << "woken when the ground left";
}

TEST(RigidBodies, AKinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    PhysicsScene scene;
    scene.ground();
    BoxCollider& pusher = scene.box("Pusher", {-3, 0.5f, 0}, {1, 1, 1});
    RigidBody& kinematic = pusher.object().addComponent<RigidBody>();
    kinematic.isKinematic = true;
    BoxCollider& crate = scene.box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    crate.object().addComponent<RigidBody>();
    scene.steps(20);
    for (int i = 0; i < 100; ++i) {
        // 0.04 m in each 0.02 s step makes 2 m/s. The last move, i = 99, ends at -3 + 3.96 = 0.96.
        pusher.transform().setPosition({-3 + 0.04f * static_cast<float>(i), 0.5f, 0});
        scene.steps(1);
    }
    EXPECT_FLOAT_EQ(pusher.transform().position().x, 0.96f) << "gravity does not move it";
    EXPECT_NEAR(kinematic.velocity().x, 2.0f, 0.05f) << "its speed comes from its moves";
    EXPECT_GT(crate.transform().position().x, 1.5f) << "the crate was pushed ahead";
}

TEST(RigidBodies, VelocityImpulseAndGravitySwitchDoWhatTheySay) {
    PhysicsScene scene;
    RigidBody& a = scene.sphere("A", {0, 10, 0}, 0.5f).object().addComponent<RigidBody>();
    a.useGravity = false;
    a.setVelocity({2, 0, 0});
    RigidBody& b = scene.sphere("B", {0, 10, 10}, 0.5f).object().addComponent<RigidBody>();
    b.mass = 4;
    b.useGravity = false;
    b.addImpulse({0, 0, 8});
    scene.steps(50);
    // 50 steps of 0.02 s at 2 m/s make 2 m, which also shows that no drag applies unless it is
    // set.
    EXPECT_NEAR(a.transform().position().x, 2, 1e-3f);
    EXPECT_NEAR(a.transform().position().y, 10, 1e-4f);
    EXPECT_NEAR(b.velocity().z, 2, 1e-4f) << "8 N*s on 4 kg";
}

TEST(RigidBodies, DegenerateShapesAndPositionsAreLoggedOnceAndTheRestOfTheLevelRuns) {
    PhysicsScene scene;
    scene.ground();
    BoxCollider& flat = scene.box("Flat", {5, 1, 0}, {0, 1, 1});
    auto& hollow = scene.sphere("Hollow", {8, 1, 0}, -1);
    BoxCollider& lost = scene.box("Lost", {0, 5, 5}, {1, 1, 1});
    RigidBody& lostBody = lost.object().addComponent<RigidBody>();
    BoxCollider& crate = scene.box("Crate", {0, 3, 0}, {1, 1, 1});
    crate.object().addComponent<RigidBody>();
    // The first steps run with a valid pose, so the NaN below reaches a body that is already being
    // simulated.
    scene.steps(5);
    const float nan = std::nanf("");
    lost.transform().setPosition({nan, 5, 5});
    lostBody.setVelocity({nan, 0, 0});
    scene.steps(200);

    EXPECT_EQ(PhysicsScene::logLinesContaining("/Flat"), 1u);
    EXPECT_EQ(PhysicsScene::logLinesContaining("/Hollow"), 1u);
    // The ray must go past the flat box and meet the ground beneath it.
    EXPECT_FALSE(scene.physics.raycast({5, 5, 0}, {0, -1, 0})->collider == &flat);
    EXPECT_TRUE(scene.physics.overlapSphere({8, 1, 0}, 0.1f).empty());
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f) << "the crate fell and landed as ever";
    EXPECT_TRUE(isFinite(lost.transform().position())) << "the body wrote a finite pose back";

    hollow.radius = 0.5f;
    scene.steps(1);
    EXPECT_EQ(scene.physics.overlapSphere({8, 1, 0}, 0.1f).size(), 1u) << "a fixed shape takes part again";
}

TEST(RigidBodies, IgnoringTwoCollidersLetsOnePassThroughTheOther) {
    PhysicsScene scene;
    BoxCollider& shelf = scene.box("Shelf", {0, 0, 0}, {4, 0.2f, 4});
    BoxCollider& crate = scene.box("Crate", {0, 2, 0}, {1, 1, 1});
    crate.object().addComponent<RigidBody>();
    scene.physics.ignoreCollision(shelf, crate);
    // Asked with the two colliders swapped, since the ignored pair has no order.
    EXPECT_TRUE(scene.physics.isIgnoringCollision(crate, shelf));
    scene.steps(100);
    EXPECT_LT(crate.transform().position().y, -3) << "fell through the shelf";
}

}  // namespace
}  // namespace zandor
