#include <gtest/gtest.h>

#include <cmath>

#include "game/cutscene/HelicopterWingsRotation.h"
#include "platform/core/World.h"

namespace zandor {
namespace {

float degreesBetween(Vec3 a, Vec3 b) {
    return std::acos(std::clamp(dot(normalized(a), normalized(b)), -1.0f, 1.0f)) * 180.0f / 3.14159265f;
}

// The rotors turn by a fixed step per frame, whatever the frame lasted: 10 degrees a frame over
// fast and slow frames alike, each about its own axis (the main rotor lies tipped on its mast).
TEST(HelicopterWingsRotation, EachRotorTurnsAFixedStepPerFrameAboutItsOwnAxis) {
    World world;
    HelicopterWingsRotation* spin = nullptr;
    SceneObject* main = nullptr;
    SceneObject* tail = nullptr;
    world.build([&] {
        SceneObject& heli = world.createObject("Heli");
        main = &world.createObject("MainRotor", &heli);
        main->transform().localRotation = Quat::euler({-90, 0, 0});
        tail = &world.createObject("TailRotor", &heli);
        spin = &heli.addComponent<HelicopterWingsRotation>();
        spin->HeliCopterWing1 = main;
        spin->HeliCopterWing2 = tail;
        spin->yAxisSpeed = 10;
        spin->xAxisSpeed = 10;
        return std::vector<SceneObject*>{&heli};
    });
    Vec3 mainAxis = main->transform().rotation() * Vec3{0, 0, 1};
    world.step(1.0 / 60);   // the start step; the first frame turns them too
    Vec3 mainBlade = main->transform().right();
    Vec3 tailBlade = tail->transform().up();
    const double frameTimes[] = {1.0 / 120, 1.0 / 15, 1.0 / 60};
    for (double seconds : frameTimes) world.step(seconds);

    EXPECT_NEAR(degreesBetween(main->transform().right(), mainBlade), 30, 0.05);
    EXPECT_NEAR(degreesBetween(tail->transform().up(), tailBlade), 30, 0.05);
    // The main rotor's axis stays upright; the tail rotor's axis is its own x.
    Vec3 up = main->transform().rotation() * Vec3{0, 0, 1};
    EXPECT_NEAR(degreesBetween(up, mainAxis), 0, 0.05);
    EXPECT_NEAR(degreesBetween(up, {0, 1, 0}), 0, 0.05);
    EXPECT_NEAR(degreesBetween(tail->transform().right(), {1, 0, 0}), 0, 0.05);
}

}  // namespace
}  // namespace zandor
