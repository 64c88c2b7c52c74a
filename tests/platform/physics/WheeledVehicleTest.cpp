#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/WheeledVehicle.h"
#include "tests/platform/physics/PhysicsScene.h"

namespace zandor {
namespace {

using testing::PhysicsScene;

// A 1,000 kg car, 4 m long, rear-wheel drive, standing on ground tilted by `pitch` degrees
// (uphill ahead), dropped from a few centimetres above its resting height.
struct Car {
    explicit Car(PhysicsScene& scene, float pitch = 0) {
        Quat tilt = Quat::euler({-pitch, 0, 0});
        scene.box("Ground", tilt * Vec3{0, -0.5f, 0}, {200, 1, 200}, tilt);
        SceneObject& o = scene.object("Car", tilt * Vec3{0, 0.8f, 0}, tilt);
        o.addComponent<BoxCollider>().size = {1.8f, 0.6f, 4};
        body = &o.addComponent<RigidBody>();
        body->mass = 1000;
        vehicle = &o.addComponent<WheeledVehicle>();
        for (float x : {-0.85f, 0.85f})
            for (float z : {-1.4f, 1.4f}) {
                Wheel w;
                w.position = {x, -0.2f, z};
                w.steered = z > 0;
                w.driven = z < 0;
                vehicle->wheels.push_back(w);
            }
    }
    Vec3 position() const { return body->transform().position(); }

    RigidBody* body = nullptr;
    WheeledVehicle* vehicle = nullptr;
};

struct Wander {
    float horizontal = 0;   // furthest from the start across the ground (m)
    float vertical = 0;     // spread of the height (m)
};

Wander watch(PhysicsScene& scene, const Car& car, int steps) {
    Vec3 start = car.position();
    float low = start.y, high = start.y;
    Wander w;
    for (int i = 0; i < steps; ++i) {
        scene.steps(1);
        Vec3 p = car.position();
        w.horizontal = std::max(w.horizontal, std::hypot(p.x - start.x, p.z - start.z));
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    w.vertical = high - low;
    return w;
}

// Watched from the moment it has settled on its springs (0.8 s after the drop) for six seconds,
// so the time before it falls asleep counts too: Bullet's vehicle rolls down a 5 degree slope
// at 2.5 cm/s then, brake or not.
TEST(WheeledVehicle, AtRestItNeitherShakesNorCreepsOnFlatOrSlopingGround) {
    for (float pitch : {0.0f, 5.0f}) {
        SCOPED_TRACE(pitch);
        PhysicsScene scene;
        Car car(scene, pitch);
        scene.steps(40);
        for (int wheel = 0; wheel < 4; ++wheel) ASSERT_TRUE(car.vehicle->isWheelGrounded(wheel)) << wheel;
        Wander w = watch(scene, car, 300);
        EXPECT_LT(w.horizontal, 1e-3f);
        EXPECT_LT(w.vertical, 1e-3f);
        EXPECT_TRUE(car.vehicle->isParked());
    }
}

TEST(WheeledVehicle, BrakingAtAStandstillNeitherJittersNorSlips) {
    for (float pitch : {0.0f, 5.0f}) {
        SCOPED_TRACE(pitch);
        PhysicsScene scene;
        Car car(scene, pitch);
        car.vehicle->brakeForce = 8000;
        scene.steps(40);
        float fastest = 0;
        Vec3 start = car.position();
        for (int i = 0; i < 300; ++i) {
            scene.steps(1);
            fastest = std::max(fastest, length(car.body->velocity()));
        }
        EXPECT_LT(fastest, 0.01f);
        EXPECT_LT(distance(car.position(), start), 1e-3f);
    }
}

TEST(WheeledVehicle, StartingOffFromRestGivesJustTheEnginesPush) {
    PhysicsScene scene;
    Car car(scene);
    scene.steps(250);
    ASSERT_TRUE(car.body->isSleeping()) << "parked long enough to sleep";
    float restingHeight = car.position().y;
    car.vehicle->engineForce = 2000;   // 2 m/s^2 on 1,000 kg
    scene.steps(1);
    float first = car.vehicle->speed();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 2 * 2.0f * PhysicsScene::kStep) << "no kick on letting go";
    float highest = 0;
    for (int i = 0; i < 49; ++i) {
        scene.steps(1);
        highest = std::max(highest, std::fabs(car.position().y - restingHeight));
        EXPECT_GE(car.vehicle->speed(), -1e-3f) << "never backwards";
    }
    EXPECT_GT(car.vehicle->speed(), 1.0f);
    EXPECT_LT(car.vehicle->speed(), 2.1f) << "no more than the engine gives in a second";
    EXPECT_LT(highest, 0.05f) << "the chassis does not leap";
    EXPECT_FALSE(car.vehicle->isParked());
}

TEST(WheeledVehicle, ATriggerVolumeUnderItsWheelsIsNeitherGroundNorAGap) {
    // The player's trigger volume meets vehicles; Bullet's own wheel caster stops at a trigger and
    // then finds no ground at all.
    PhysicsScene scene;
    Car car(scene);
    BoxCollider& zone = scene.box("Zone", {0, 0.15f, 0}, {6, 0.3f, 8});
    zone.isTrigger = true;
    scene.steps(100);
    for (int wheel = 0; wheel < 4; ++wheel) EXPECT_TRUE(car.vehicle->isWheelGrounded(wheel)) << wheel;
    EXPECT_NEAR(car.position().y, 0.768f, 0.01f) << "on its springs, where it stands without the zone";
}

TEST(WheeledVehicle, WithoutARigidBodyItLogsOnceAndTheWorldRuns) {
    PhysicsScene scene;
    scene.ground();
    SceneObject& cart = scene.object("Cart", {0, 1, 0});
    cart.addComponent<WheeledVehicle>().wheels.push_back(Wheel{});
    scene.steps(20);
    EXPECT_EQ(PhysicsScene::logLinesContaining("/Cart"), 1u);
}

}  // namespace
}  // namespace zandor
