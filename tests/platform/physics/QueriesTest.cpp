#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/MeshCollider.h"
#include "tests/platform/physics/PhysicsScene.h"

namespace zandor {
namespace {

using testing::PhysicsScene;

void expectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// One scene holding a shape of every kind, far enough apart that each ray below meets the one it
// is aimed at first. Every expected point is worked out by hand in the comment beside it.
class RayScene : public PhysicsScene {
public:
    RayScene() {
        box("Crate", {0, 0, 0}, {2, 2, 2});
        box("Turned", {10, 0, 0}, {2, 1, 2}, Quat::euler({0, 45, 0}));
        SceneObject& ball = object("Ball", {0, 0, 20});
        ball.transform().localScale = {2, 2, 2};
        ball.addComponent<SphereCollider>().radius = 0.5f;
        auto& upright = object("Upright", {0, 0, -10}).addComponent<CapsuleCollider>();
        upright.radius = 0.5f;
        upright.height = 2;
        auto& lying = object("Lying", {20, 0, 0}).addComponent<CapsuleCollider>();
        lying.radius = 0.5f;
        lying.height = 3;
        lying.direction = 2;
        auto& floor = object("Floor", {0, -20, 0}).addComponent<MeshCollider>();
        floor.setMesh({{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}}, {0, 2, 1, 0, 3, 2});
        auto& zone = box("Zone", {-10, 0, 0}, {2, 2, 2});
        zone.isTrigger = true;
    }
};

struct RayCase {
    const char* name;
    Vec3 origin, direction;
    float maxDistance;
    const char* hit;   // nullptr: a miss
    Vec3 point, normal;
    float distance;
};

TEST(Raycast, HitsEachShapeAtTheHandWorkedPoint) {
    const float kRoot2 = std::sqrt(2.0f) / 2;
    const RayCase cases[] = {
        // Face x = -1 of the 2 m crate, 4 m from the origin.
        {"box face", {-5, 0.5f, 0.25f}, {1, 0, 0}, 100, "Crate", {-1, 0.5f, 0.25f}, {-1, 0, 0}, 4},
        // Turned 45 degrees: its local +x face satisfies 0.7071 (x - 10) - 0.7071 z = 1; at x = 10.5
        // that is z = -0.91421, 4.08579 m from z = -5.
        {"turned box", {10.5f, 0, -5}, {0, 0, 1}, 100, "Turned", {10.5f, 0, -0.914214f}, {kRoot2, 0, -kRoot2}, 4.085786f},
        // Radius 0.5 scaled by 2: x^2 + 0.6^2 + (z - 20)^2 = 1 gives z = 19.2.
        {"scaled sphere", {0, 0.6f, 10}, {0, 0, 1}, 100, "Ball", {0, 0.6f, 19.2f}, {0, 0.6f, -0.8f}, 9.2f},
        // Lower cap centred at y = -0.5: 0.3^2 + (z + 10)^2 = 0.25 gives z = -10.4.
        {"capsule cap", {0, -0.8f, -15}, {0, 0, 1}, 100, "Upright", {0, -0.8f, -10.4f}, {0, -0.6f, -0.8f}, 4.6f},
        {"capsule side", {3, 0.2f, -10}, {-1, 0, 0}, 100, "Upright", {0.5f, 0.2f, -10}, {1, 0, 0}, 2.5f},
        // Along z with half segment 1: the end of the cap at z = 1.5.
        {"capsule along z", {20, 0, 5}, {0, 0, -1}, 100, "Lying", {20, 0, 1.5f}, {0, 0, 1}, 3.5f},
        {"mesh", {30, 10, 30}, {0, -2, 0}, 100, "Floor", {30, -20, 30}, {0, 1, 0}, 30},
        // Down at 45 degrees onto the crate's top (y = 1), reached at x = 0 after 4 * sqrt(2) m.
        {"slanted", {-4, 5, 0.5f}, {1, -1, 0}, 100, "Crate", {0, 1, 0.5f}, {0, 1, 0}, 5.656854f},
        {"too short", {-5, 0.5f, 0.25f}, {1, 0, 0}, 3.9f, nullptr, {}, {}, 0},
        {"beside the ball", {1.01f, 0, 10}, {0, 0, 1}, 100, nullptr, {}, {}, 0},
        {"trigger not seen", {-10, 0, 5}, {0, 0, -1}, 100, nullptr, {}, {}, 0},
        {"from inside the crate", {0, 0, 0}, {0, 0, 1}, 100, "Ball", {0, 0, 19}, {0, 0, -1}, 19},
    };
    RayScene scene;
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<RayHit> hit = scene.physics.raycast(c.origin, c.direction, c.maxDistance);
        if (!c.hit) {
            EXPECT_FALSE(hit) << "hit " << hit->collider->object().name();
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->object().name(), c.hit);
        expectNear(hit->point, c.point, 1e-4f);
        expectNear(hit->normal, c.normal, 1e-4f);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
    }
}

TEST(Raycast, SeesTriggersOnlyWhenAskedAndOnlyTheLayersInItsMask) {
    RayScene scene;
    scene.world.findObject("Crate")->getComponent<BoxCollider>()->layer = 3;
    scene.steps(1);
    QueryFilter triggers;
    triggers.includeTriggers = true;
    auto zone = scene.physics.raycast({-10, 0, 5}, {0, 0, -1}, 100, triggers);
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->collider->object().name(), "Zone");

    QueryFilter notThree;
    notThree.layerMask = ~(1u << 3);
    auto past = scene.physics.raycast({0, 0, -1.5f}, {0, 0, 1}, 100, notThree);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->collider->object().name(), "Ball") << "the crate on layer 3 is passed through";
}

TEST(Raycast, AllHitsComeNearestFirstAndTheIgnoredColliderIsPassed) {
    PhysicsScene scene;
    BoxCollider& near = scene.box("Near", {0, 0, 5}, {1, 1, 1});
    scene.box("Far", {0, 0, 10}, {1, 1, 1});
    scene.box("Middle", {0, 0, 7}, {1, 1, 1});
    std::vector<std::string> names;
    for (const RayHit& hit : scene.physics.raycastAll({0, 0, 0}, {0, 0, 1}, 50)) names.push_back(hit.collider->object().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Near", "Middle", "Far"}));
    // Into a caller's buffer, emptied first: only the two within 8 m this time.
    std::vector<RayHit> hits(5);
    scene.physics.raycastAll({0, 0, 0}, {0, 0, 1}, 8, hits);
    names.clear();
    for (const RayHit& hit : hits) names.push_back(hit.collider->object().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Near", "Middle"}));

    QueryFilter skipNear;
    skipNear.ignore = &near;
    EXPECT_EQ(scene.physics.raycast({0, 0, 0}, {0, 0, 1}, 50, skipNear)->collider->object().name(), "Middle");
}

TEST(Raycast, ADisabledColliderIsMissedAtOnceAndADestroyedOneEmptiesTheHit) {
    PhysicsScene scene;
    BoxCollider& wall = scene.box("Wall", {0, 0, 5}, {4, 4, 1});
    scene.box("Back", {0, 0, 10}, {4, 4, 1});
    std::optional<RayHit> kept = scene.physics.raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(kept);
    wall.setEnabled(false);
    EXPECT_EQ(scene.physics.raycast({0, 0, 0}, {0, 0, 1})->collider->object().name(), "Back");
    wall.setEnabled(true);
    EXPECT_EQ(scene.physics.raycast({0, 0, 0}, {0, 0, 1})->collider->object().name(), "Wall");

    scene.world.destroy(wall.object());
    scene.steps(1);
    EXPECT_FALSE(kept->collider) << "a kept hit reads empty once its collider is gone";
    EXPECT_EQ(scene.physics.raycast({0, 0, 0}, {0, 0, 1})->collider->object().name(), "Back");
}

TEST(Raycast, ADegenerateRayMissesAndIsLoggedOnce) {
    PhysicsScene scene;
    scene.box("Crate", {0, 0, 5}, {1, 1, 1});
    const float nan = std::nanf("");
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(scene.physics.raycast({nan, 0, 0}, {0, 0, 1}));
        EXPECT_FALSE(scene.physics.raycast({0, 0, 0}, {0, 0, 0}));
        EXPECT_FALSE(scene.physics.raycast({0, 0, 0}, {0, 0, 1}, nan));
    }
    EXPECT_EQ(PhysicsScene::logLinesContaining("PhysicsWorld::raycast"), 1u);
    EXPECT_TRUE(scene.physics.raycast({0, 0, 0}, {0, 0, 1})) << "later rays still work";
}

struct OverlapCase {
    const char* name;
    Vec3 center;
    float radius;
    std::vector<std::string> expected;
};

TEST(OverlapSphere, FindsWhatTheSphereTouchesExactlyInTheOrderTheCollidersJoined) {
    PhysicsScene scene;
    scene.box("Crate", {0, 0, 0}, {2, 2, 2});                     // joins first
    scene.sphere("Ball", {3, 0, 0}, 0.5f);
    auto& post = scene.object("Post", {0, 0, 3}).addComponent<CapsuleCollider>();
    post.radius = 0.25f;
    post.height = 4;
    scene.box("Zone", {0, 0, -3}, {2, 2, 2}).isTrigger = true;
    const OverlapCase cases[] = {
        // The crate's edge x = z = 1 is 0.7071 m from (1.5, 0, 1.5): it needs a radius of that.
        {"past the crate's edge", {1.5f, 0, 1.5f}, 0.70f, {}},
        {"on the crate's edge", {1.5f, 0, 1.5f}, 0.71f, {"Crate"}},
        // Ball surface at x = 2.5 and the crate's face at x = 1: 0.75 from 1.75 reaches both.
        {"between crate and ball", {1.75f, 0, 0}, 0.75f, {"Crate", "Ball"}},
        {"far from all", {50, 50, 50}, 5, {}},
        // Post axis at x = z = 0 from z = 3; its top cap ends at y = 2.
        {"over the post's cap", {0, 2.3f, 3}, 0.29f, {}},
        {"touching the post's cap", {0, 2.3f, 3}, 0.31f, {"Post"}},
        {"a big blast, joining order", {1, 0, 1}, 4, {"Crate", "Ball", "Post"}},
        {"the trigger is not reported", {0, 0, -3}, 0.5f, {}},
    };
    // The form that fills a caller's buffer gives the same, the buffer reused from case to case.
    std::vector<Collider*> buffer;
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> names, fromBuffer;
        for (Collider* collider : scene.physics.overlapSphere(c.center, c.radius)) names.push_back(collider->object().name());
        EXPECT_EQ(names, c.expected);
        scene.physics.overlapSphere(c.center, c.radius, buffer);
        for (Collider* collider : buffer) fromBuffer.push_back(collider->object().name());
        EXPECT_EQ(fromBuffer, c.expected);
    }
    QueryFilter triggers;
    triggers.includeTriggers = true;
    ASSERT_EQ(scene.physics.overlapSphere({0, 0, -3}, 0.5f, triggers).size(), 1u);
}

TEST(OverlapSphere, ACollidersShapeFollowsItsFieldsAndTransformAtTheNextFixedStep) {
    PhysicsScene scene;
    BoxCollider& crate = scene.box("Crate", {0, 0, 0}, {1, 1, 1});
    EXPECT_TRUE(scene.physics.overlapSphere({2, 0, 0}, 0.1f).empty());
    crate.size = {4.2f, 1, 1};
    scene.steps(1);
    EXPECT_EQ(scene.physics.overlapSphere({2, 0, 0}, 0.1f).size(), 1u) << "grown to reach x = 2.1";
    crate.transform().setPosition({0, 10, 0});
    scene.steps(1);
    EXPECT_TRUE(scene.physics.overlapSphere({2, 0, 0}, 0.1f).empty());
    EXPECT_EQ(scene.physics.overlapSphere({2, 10, 0}, 0.1f).size(), 1u) << "moved with its object";
}

}  // namespace
}  // namespace zandor
