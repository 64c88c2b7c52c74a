/*
 * Checks where a chase camera puts itself relative to its target: behind and above a standing car,
 * trailing a moving one, in front of a wall that stands in its place, and unmoved with no target.
 * The camera eases towards its place step by step. Enabling it with a target set jumps there at
 * once.
 */
#include <gtest/gtest.h>

#include "platform/kits/vehicle/ChaseCamera.h"
#include "platform/render/Camera.h"
#include "tests/platform/kits/vehicle/VehicleScene.h"

namespace zandor {
namespace {

using testing::Buggy;
using testing::PhysicsScene;

// Three levels: the chase component on the root, an Arm below it and the camera below that, which
// rigCamera finds from the root. All start 20 m up, away from the place the camera should take.
// The scene owns the objects, so the rig must not outlive it.
struct Rig {
    explicit Rig(PhysicsScene& scene) {
        SceneObject& root = scene.object("ZeltCamera", {0, 20, 0});
        chase = &root.addComponent<ChaseCamera>();
        SceneObject& arm = scene.object("Arm", {0, 20, 0}, {}, &root);
        camera = &scene.object("Camera", {0, 20, 0}, {}, &arm).addComponent<Camera>();
    }
    Vec3 position() const { return chase->transform().position(); }
    ChaseCamera* chase = nullptr;
    Camera* camera = nullptr;
};

TEST(ChaseCamera, FollowsBehindAndAboveLookingAtTheCar) {
    PhysicsScene scene;
    Buggy buggy(scene);
    Rig rig(scene);
    rig.chase->target = buggy.car;
    rig.chase->setEnabled(false);
    rig.chase->setEnabled(true);   // an enabling jumps to the place at once
    scene.steps(1);
    Vec3 car = buggy.position();
    EXPECT_NEAR(rig.position().z, car.z - rig.chase->distance, 0.3f);
    EXPECT_NEAR(rig.position().y, car.y + rig.chase->height, 0.3f);
    Vec3 toCar = normalized(car + Vec3{0, rig.chase->lookHeight, 0} - rig.position());
    EXPECT_GT(dot(rig.chase->transform().forward(), toCar), 0.999f);
    EXPECT_EQ(ChaseCamera::rigCamera(rig.chase->object()), rig.camera);

    // Driving off, it lags behind and then catches up with its place.
    buggy.car->setInput(1, 0, 0, false);
    scene.steps(60);
    float lag = buggy.position().z - rig.position().z;
    EXPECT_GT(lag, rig.chase->distance + 0.3f) << "smoothed, not nailed to the car";
    buggy.car->setInput(0, 1, 0, false);
    scene.stepsUntil([&] { return buggy.car->speed() < 0.3f; }, 400);
    // The handbrake takes over near standstill, since a brake still held would send the car into
    // reverse.
    buggy.car->releaseInput();
    scene.steps(200);
    EXPECT_NEAR(buggy.position().z - rig.position().z, rig.chase->distance, 0.1f);
}

TEST(ChaseCamera, AWallBehindTheCarBringsTheCameraInFrontOfIt) {
    PhysicsScene scene;
    Buggy buggy(scene);
    scene.box("Wall", {0, 2, -4}, {10, 4, 0.4f});
    Rig rig(scene);
    rig.chase->target = buggy.car;
    rig.chase->setEnabled(false);
    rig.chase->setEnabled(true);
    scene.steps(5);
    // The wall is 0.4 thick about z = -4, so its near face is at -3.8.
    EXPECT_GT(rig.position().z, -4 + 0.2f) << "on the car's side of the wall";
    EXPECT_LT(rig.position().z, buggy.position().z);
}

TEST(ChaseCamera, WithoutATargetOrARigItStaysPutAndFindsNoCamera) {
    PhysicsScene scene;
    Rig rig(scene);
    Vec3 start = rig.position();
    scene.steps(10);
    EXPECT_EQ(rig.position(), start);
    SceneObject& bare = scene.object("Bare", {});
    EXPECT_EQ(ChaseCamera::rigCamera(bare), nullptr);
    // An Arm with no camera below it is not enough.
    scene.object("Arm", {}, {}, &bare);
    EXPECT_EQ(ChaseCamera::rigCamera(bare), nullptr);
}

}  // namespace
}  // namespace zandor
