/*
 * Drives a simulated car through its controller with set pedal and steering values and checks the
 * motion and sound that come out. The driving tests build a fresh physics scene, let the car
 * settle from its small drop, set the input and then step the physics while recording speeds and
 * positions. Input stays in force until the next call, so one setInput covers many steps. Fifty
 * steps make a second, which the time limits rely on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/RecordingMixer.h"
#include "platform/kits/vehicle/CarController.h"
#include "tests/platform/kits/vehicle/VehicleScene.h"

namespace zandor {
namespace {

using testing::Buggy;
using testing::PhysicsScene;

// Steps until the buggy has settled on its springs after the drop.
void settle(PhysicsScene& scene) { scene.steps(50); }

TEST(CarController, ABuggyAtRestNeitherCreepsNorShakesWithOrWithoutADriver) {
    struct Case {
        const char* name;
        float pitch;
        bool driverIdle;    // a driver holding no pedal, rather than nobody (the handbrake)
    };
    for (const Case& c : {Case{"parked, flat", 0, false}, Case{"parked, slope", 6, false},
                          Case{"driver idle, flat", 0, true}, Case{"driver idle, slope", 6, true}}) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        Buggy buggy(scene, c.pitch);
        // A call with all zeros counts as a driver: the handbrake is off and the car must hold
        // still by itself. Without a call nobody drives and the handbrake is on.
        if (c.driverIdle) buggy.car->setInput(0, 0, 0, false);
        settle(scene);
        Vec3 start = buggy.position();
        // The extremes are kept over 300 steps, since a car that shakes and ends where it started
        // would pass a check of the end position alone.
        float lowest = start.y, highest = start.y, furthest = 0;
        for (int i = 0; i < 300; ++i) {
            scene.steps(1);
            Vec3 p = buggy.position();
            furthest = std::max(furthest, std::hypot(p.x - start.x, p.z - start.z));
            lowest = std::min(lowest, p.y);
            highest = std::max(highest, p.y);
        }
        EXPECT_LT(furthest, 1e-3f);
        EXPECT_LT(highest - lowest, 1e-3f);
    }
}

TEST(CarController, BrakingToAStandstillStopsWithoutJitterThenReversesUpToItsTopReverseSpeed) {
    PhysicsScene scene;
    Buggy buggy(scene);
    settle(scene);
    buggy.car->setInput(1, 0, 0, false);
    scene.stepsUntil([&] { return buggy.car->speed() > 6; }, 400);
    ASSERT_GT(buggy.car->speed(), 6);

    buggy.car->setInput(0, 1, 0, false);
    float previous = buggy.car->speed();
    int risesWhileBraking = 0, stepsToStop = 0;
    // The step limit ends the loop if the car never stops. At 9000 N / 900 kg = 10 m/s^2, 6 m/s
    // are gone in 0.6 s or about 30 steps, well under the 100 allowed below.
    while (buggy.car->speed() > buggy.car->standstillSpeed && stepsToStop < 500) {
        scene.steps(1);
        ++stepsToStop;
        if (buggy.car->speed() > previous + 1e-3f) ++risesWhileBraking;
        previous = buggy.car->speed();
    }
    EXPECT_EQ(risesWhileBraking, 0) << "the brake only ever slows it";
    EXPECT_LT(stepsToStop, 100) << "9 kN stop 900 kg from 6 m/s within two seconds";

    // From there on it reverses: never forwards again, and never faster than its top reverse speed.
    float fastestForwards = -1e9f, slowest = 1e9f;
    // The brake pedal is still held, and from standstill it means reverse.
    for (int i = 0; i < 500; ++i) {
        scene.steps(1);
        // The first steps are left out because the car may still be rolling forwards out of the
        // braking.
        if (i > 10) fastestForwards = std::max(fastestForwards, buggy.car->speed());
        slowest = std::min(slowest, buggy.car->speed());
    }
    EXPECT_LT(fastestForwards, 0) << "reversing";
    EXPECT_GT(slowest, -buggy.car->topReverseSpeed - 0.3f);
    EXPECT_LT(buggy.car->speed(), -0.8f * buggy.car->topReverseSpeed) << "it gets near its top reverse speed";
}

TEST(CarController, StartingOffFromRestGivesAPushThatMatchesTheEngineAndNoLeap) {
    PhysicsScene scene;
    Buggy buggy(scene);
    // Longer than settle, so that the height taken next is one of rest and later differences come
    // from the throttle.
    scene.steps(250);
    float restingHeight = buggy.position().y;
    buggy.car->setInput(1, 0, 0, false);
    scene.steps(1);
    float first = buggy.car->speed();
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 0.5f) << "no kick on letting go";
    float highest = 0;
    for (int i = 0; i < 49; ++i) {
        scene.steps(1);
        highest = std::max(highest, std::fabs(buggy.position().y - restingHeight));
    }
    // The single step and the 49 after it make one second, so the speed in m/s should come near
    // this acceleration in m/s^2; the bounds leave room for losses and noise.
    float push = buggy.car->motorForce / buggy.body->mass;   // m/s^2
    EXPECT_GT(buggy.car->speed(), 0.6f * push) << "a second of full throttle";
    EXPECT_LT(buggy.car->speed(), 1.05f * push);
    EXPECT_LT(highest, 0.08f) << "the chassis does not leap";
}

TEST(CarController, TheThrottleStopsPushingAtTheTopSpeed) {
    PhysicsScene scene;
    Buggy buggy(scene);
    // Set low enough that 600 steps, twelve seconds, reach it. The peak is recorded as well,
    // because a car that overshoots and falls back could still end at a good speed.
    buggy.car->topSpeed = 12;
    settle(scene);
    buggy.car->setInput(1, 0, 0, false);
    float fastest = 0;
    for (int i = 0; i < 600; ++i) {
        scene.steps(1);
        fastest = std::max(fastest, buggy.car->speed());
    }
    EXPECT_GT(buggy.car->speed(), 11);
    EXPECT_LT(fastest, 12.2f);
}

TEST(CarController, SteeringTurnsTheWayAsked) {
    struct Case {
        const char* name;
        float steer;
        int side;   // the side of the start line it ends on: +1 right (+x), -1 left, 0 straight on
    };
    for (const Case& c : {Case{"right", 1, 1}, Case{"left", -1, -1}, Case{"half right", 0.5f, 1}, Case{"straight", 0, 0}}) {
        SCOPED_TRACE(c.name);
        PhysicsScene scene;
        Buggy buggy(scene);
        settle(scene);
        buggy.car->setInput(0.6f, 0, c.steer, false);
        scene.steps(75);
        Vec3 p = buggy.position();
        EXPECT_GT(p.z, 1) << "it drove ahead";
        // Zero cannot serve as a sign, so straight on has its own check. For the turns,
        // multiplying by the side makes one test serve both: x = -1.5 with side -1 gives 1.5, past
        // the limit of 1.
        if (c.side == 0) {
            EXPECT_NEAR(p.x, 0, 0.05f);
        } else {
            EXPECT_GT(p.x * static_cast<float>(c.side), 1.0f);
            EXPECT_GT(buggy.car->steeringAngle() * static_cast<float>(c.side), 0);
            // Facing round the way it turned.
            EXPECT_GT(buggy.car->transform().forward().x * static_cast<float>(c.side), 0.1f);
        }
    }
}

TEST(CarController, TheWheelModelsSitAtTheWheelsAndSpinAsItRolls) {
    PhysicsScene scene;
    Buggy buggy(scene);
    settle(scene);
    for (int i = 0; i < 4; ++i) EXPECT_LT(distance(buggy.wheelModels[i]->position(), buggy.vehicle->wheelPosition(i)), 1e-4f);
    Quat before = buggy.wheelModels[2]->rotation();
    buggy.car->setInput(1, 0, 0, false);
    scene.steps(30);
    Quat after = buggy.wheelModels[2]->rotation();
    // The absolute dot product of two unit quaternions is the cosine of half the angle between
    // them, taken without sign because q and -q are the same rotation. Below 0.999 the wheel has
    // turned by more than about 5 degrees.
    float alike = std::fabs(before.x * after.x + before.y * after.y + before.z * after.z + before.w * after.w);
    EXPECT_LT(alike, 0.999f) << "the rear wheel turned";
    for (int i = 0; i < 4; ++i) EXPECT_LT(distance(buggy.wheelModels[i]->position(), buggy.vehicle->wheelPosition(i)), 1e-4f);
    // Its axle stays the car's x axis while it goes straight on.
    Vec3 axle = buggy.wheelModels[2]->rotation() * Vec3{1, 0, 0};
    // Spinning about the axle leaves its direction alone; the sign is dropped, so the model may
    // point either way along it.
    EXPECT_GT(std::fabs(dot(axle, buggy.car->transform().right())), 0.999f);
}

TEST(CarController, InputOutOfRangeIsClampedAndNotANumberReadsNothing) {
    PhysicsScene scene;
    Buggy buggy(scene);
    // 3 is cut to 1, -2 to 0, and the NaN steering reads 0.
    buggy.car->setInput(3, -2, std::nanf(""), false);
    EXPECT_EQ(buggy.car->throttleInput(), 1);
    EXPECT_EQ(buggy.car->brakeInput(), 0);
    EXPECT_EQ(buggy.car->steerInput(), 0);
    buggy.car->releaseInput();
    EXPECT_TRUE(buggy.car->handbrakeInput());
}

TEST(CarController, TheEngineSoundsOnlyWhileItRunsAndRisesWithTheSpeed) {
    ClipLibrary::global().setContentRoot(ZANDOR_SOURCE_DIR "/content");
    RecordingMixer mixer;   // outlives the scene, whose sources stop their voices on the way out
    PhysicsScene scene;
    scene.world.setService<Mixer>(&mixer);
    // Built by hand because Buggy adds its controller to an active object, which would be too late
    // to set the engine sounds.
    scene.box("Ground", {0, -0.5f, 0}, {400, 1, 400});
    SceneObject& o = scene.object("Car", {0, 0.85f, 0});
    o.addComponent<BoxCollider>().size = {1.7f, 0.7f, 3.4f};
    o.addComponent<RigidBody>().mass = 900;
    auto& vehicle = o.addComponent<WheeledVehicle>();
    for (float x : {-0.82f, 0.82f})
        for (float z : {1.15f, -1.15f}) {
            Wheel w;
            w.position = {x, -0.1f, z};
            w.radius = 0.42f;
            w.driven = z < 0;
            vehicle.wheels.push_back(w);
        }
    // Made on creation, so the field is set before the component joins an object that is off.
    o.setActive(false);
    auto& car = o.addComponent<CarController>();
    car.engineSounds = {"sounds/engine_low", "sounds/engine_mid", "sounds/engine_high"};
    o.setActive(true);
    // One child per engine sound; the lambdas below index them, so a wrong count must end the test
    // here.
    ASSERT_EQ(o.children().size(), 3u);
    auto volume = [&](int i) { return o.children()[static_cast<std::size_t>(i)]->getComponent<AudioSource>()->volume(); };
    auto loudest = [&] {
        int best = 0;
        for (int i = 1; i < 3; ++i)
            if (volume(i) > volume(best)) best = i;
        return best;
    };
    scene.steps(50);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(o.children()[static_cast<std::size_t>(i)]->getComponent<AudioSource>()->isPlaying());

    car.engineRunning = true;
    car.setInput(0, 0, 0, false);
    scene.steps(60);
    EXPECT_TRUE(o.children()[0]->getComponent<AudioSource>()->isPlaying());
    EXPECT_EQ(loudest(), 0) << "idling";
    car.setInput(1, 0, 0, false);
    scene.stepsUntil([&] { return car.speed() > 0.9f * car.topSpeed; }, 1000);
    scene.steps(30);
    EXPECT_EQ(loudest(), 2) << "near the top speed";
    car.engineRunning = false;
    scene.steps(1);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(o.children()[static_cast<std::size_t>(i)]->getComponent<AudioSource>()->isPlaying());
}

}  // namespace
}  // namespace zandor
