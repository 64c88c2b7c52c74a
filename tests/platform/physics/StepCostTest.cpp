#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "tests/platform/physics/PhysicsScene.h"

// Every heap allocation of this test program is counted, so that a test can show that a stretch
// of steady play allocates nothing.
namespace {
std::atomic<std::size_t> g_allocations{0};
}

// The program's own operator new takes from malloc, so its delete gives back with free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace zandor {
namespace {

using testing::PhysicsScene;

// Blocks of props under parent objects, as scene files place them, on a ground.
struct BlockScene : PhysicsScene {
    std::vector<SceneObject*> blocks;

    BlockScene() {
        ground();
        for (int b = 0; b < 10; ++b) {
            SceneObject& block = object("Block", {static_cast<float>(b) * 10, 0, 0});
            blocks.push_back(&block);
            for (int i = 0; i < 5; ++i) {
                auto& crate = object("Crate", {static_cast<float>(b) * 10, 0.5f, static_cast<float>(i) * 3}, {}, &block)
                                  .addComponent<BoxCollider>();
                crate.size = {1, 1, 1};
            }
        }
    }

    // What a level ray at crate height along +z from behind the first crate of block `b` meets.
    std::optional<RayHit> rayAlongBlock(float x) { return physics.raycast({x, 0.5f, -5}, {0, 0, 1}, 50); }
};

TEST(StepCost, MovingAParentMovesTheCollidersBelowIt) {
    struct Case {
        const char* what;
        std::function<void(SceneObject& block, SceneObject& crate)> move;
        float hitX;   // where a ray along the block now meets the first crate
        float hitZ;
    };
    const Case cases[] = {
        {"local position of the block", [](auto& block, auto&) { block.transform().localPosition = {3, 0, 0}; }, 3, -0.5f},
        {"world position of the block", [](auto& block, auto&) { block.transform().setPosition({3, 0, 1}); }, 3, 0.5f},
        {"scale of the block", [](auto& block, auto&) { block.transform().localScale = {1, 1, 2}; }, 0, -1},
        {"the crate to another parent",
         [](auto& block, auto& crate) {
             SceneObject& shelf = block.world().createObject("Shelf");
             shelf.transform().localPosition = {-30, 0, 0};
             crate.setParent(&shelf);
         },
         -30, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlockScene scene;
        scene.steps(2);
        SceneObject& block = *scene.blocks[0];
        SceneObject& crate = *block.children()[0];
        ASSERT_TRUE(scene.rayAlongBlock(0));
        c.move(block, crate);
        scene.steps(1);
        auto hit = scene.rayAlongBlock(c.hitX);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider.get(), crate.getComponent<BoxCollider>());
        EXPECT_NEAR(hit->point.z, c.hitZ, 1e-4f);
    }
}

TEST(StepCost, AStandingSceneComputesNoPoseInItsSteps) {
    BlockScene scene;
    auto& body = scene.sphere("Ball", {50, 0.5f, 30}, 0.5f).object().addComponent<RigidBody>();
    scene.steps(3);
    ASSERT_FALSE(body.isSleeping());
    std::uint64_t refreshes = Transform::poseRefreshes();
    scene.steps(20);
    // Of 61 transforms only the ball's is worked out again: it writes its pose while awake.
    EXPECT_LE(Transform::poseRefreshes() - refreshes, 20u);

    // Once it sleeps nothing at all is.
    scene.stepsUntil([&] { return body.isSleeping(); }, 500);
    ASSERT_TRUE(body.isSleeping());
    refreshes = Transform::poseRefreshes();
    scene.steps(20);
    EXPECT_EQ(Transform::poseRefreshes(), refreshes);
}

TEST(StepCost, SteadyPlayAllocatesNothingInTheFixedStep) {
    BlockScene scene;
    // A crate resting on the ground (a contact that lasts), a kinematic body going to and fro
    // inside a trigger volume (a moving collider, a trigger pair that lasts) and its listener.
    scene.box("Resting", {-10, 0.5f, 0}, {1, 1, 1}).object().addComponent<RigidBody>();
    auto& zone = scene.listen(scene.box("Zone", {-20, 1, 0}, {6, 2, 6}));
    zone.isTrigger = true;
    auto& mover = scene.sphere("Mover", {-20, 1, 0}, 0.5f);
    mover.object().addComponent<RigidBody>().isKinematic = true;
    auto sway = [&](int step) {
        mover.transform().localPosition = {-20 + std::sin(static_cast<float>(step) * 0.1f), 1, 0};
    };
    for (int i = 0; i < 60; ++i) {
        sway(i);
        scene.physics.fixedStep(scene.world, PhysicsScene::kStep);
        scene.physics.frame(scene.world);
    }
    ASSERT_EQ(scene.journal, (std::vector<std::string>{"Zone<Mover:enter"}));

    std::size_t before = g_allocations;
    for (int i = 60; i < 160; ++i) {
        sway(i);
        scene.physics.fixedStep(scene.world, PhysicsScene::kStep);
        scene.physics.frame(scene.world);
    }
    EXPECT_EQ(g_allocations - before, 0u);
}

}  // namespace
}  // namespace zandor
