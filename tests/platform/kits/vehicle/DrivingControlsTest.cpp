/*
 * Opens and closes the driving controls around a buggy and a rider on foot, and checks who is in
 * charge of what. Opening the canvas takes the manager's active vehicle, seats the rider and
 * switches off his own mover, capsule and body; the pedals then feed the car. Closing it, or
 * losing the car, undoes this. Opening and closing act at once, while a change of vehicle under
 * open controls is checked after a step.
 */
#include <gtest/gtest.h>

#include "platform/kits/vehicle/DriveButton.h"
#include "platform/kits/vehicle/DrivingControls.h"
#include "platform/kits/vehicle/VehicleManager.h"
#include "platform/physics/CharacterMover.h"
#include "platform/render/MeshRenderer.h"
#include "tests/platform/kits/vehicle/VehicleScene.h"

namespace zandor {
namespace {

using testing::Buggy;
using testing::PhysicsScene;

// A buggy, a walking rider beside it (capsule, mover, a body mesh and a trigger volume below
// him) and the driving controls, closed, with their pedals.
struct DrivingScene {
    explicit DrivingScene(bool withManager = true) : buggy(scene, 0, {0, 0, 0}) {
        if (withManager) manager = &scene.object("VehicleManager", {}).addComponent<VehicleManager>();
        SceneObject& who = scene.object("FPS Player", {4, 1, 0});
        capsule = &who.addComponent<CapsuleCollider>();
        capsule->radius = 0.35f;
        capsule->height = 1.8f;
        mover = &who.addComponent<CharacterMover>();
        body = &scene.object("Body", {4, 1, 0}, {}, &who).addComponent<MeshRenderer>();
        SceneObject& volumeObject = scene.object("VehicleVolume", {4, 1, 0}, {}, &who);
        volume = &volumeObject.addComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = {3, 2, 5};
        rider = &who;

        canvas = &scene.object("DrivingControls", {});
        // Switched off before the controls join it, so that rider and pedals are all assigned
        // before the first opening.
        canvas->setActive(false);
        controls = &canvas->addComponent<DrivingControls>();
        controls->rider = rider;
        throttle = &scene.object("Throttle", {}, {}, canvas).addComponent<DriveButton>();
        brake = &scene.object("Brake", {}, {}, canvas).addComponent<DriveButton>();
        controls->throttle = throttle;
        controls->brake = brake;
        scene.steps(50);
    }

    // Sends the press straight to the button, without going through any UI. The finger stays down
    // until the same id is passed to onPointerUp or the button drops it.
    static void hold(DriveButton& button, int finger = 1) {
        PointerEvent e;
        e.pointerId = finger;
        button.onPointerDown(e);
    }

    // Must stay ahead of buggy, which is built in it during the constructor's initialisation.
    PhysicsScene scene;
    Buggy buggy;
    VehicleManager* manager = nullptr;
    SceneObject* rider = nullptr;
    CapsuleCollider* capsule = nullptr;
    CharacterMover* mover = nullptr;
    MeshRenderer* body = nullptr;
    BoxCollider* volume = nullptr;
    SceneObject* canvas = nullptr;
    DrivingControls* controls = nullptr;
    DriveButton* throttle = nullptr;
    DriveButton* brake = nullptr;
};

TEST(DrivingControls, WithoutAnActiveVehicleTheyDriveNothingAndTheRiderStaysOnFoot) {
    for (bool withManager : {true, false}) {
        SCOPED_TRACE(withManager ? "a manager with no vehicle" : "no manager");
        DrivingScene s(withManager);
        Vec3 carAt = s.buggy.position();
        Vec3 riderAt = s.rider->transform().position();
        s.canvas->setActive(true);
        DrivingScene::hold(*s.throttle);
        s.scene.steps(60);
        EXPECT_EQ(s.controls->drivenVehicle(), nullptr);
        EXPECT_FALSE(s.controls->isCarryingRider());
        EXPECT_LT(distance(s.buggy.position(), carAt), 1e-3f) << "the car stays parked";
        EXPECT_LT(std::fabs(s.rider->transform().position().x - riderAt.x), 1e-3f);
        EXPECT_TRUE(s.mover->enabled());
        EXPECT_TRUE(s.capsule->enabled());
        EXPECT_TRUE(s.body->enabled());
        // Sixty steps without a manager leave a single line in the log, not one per step.
        EXPECT_EQ(PhysicsScene::logLinesContaining("no VehicleManager"), withManager ? 0u : 1u);
    }
}

TEST(DrivingControls, TheyDriveTheActiveVehicleWithTheRiderInTheSeatAndGiveEverythingBack) {
    DrivingScene s;
    // Chosen before the canvas opens, so the car is taken at once, with no step in between.
    s.manager->setActivePlayerVehicle(s.buggy.car);
    s.canvas->setActive(true);
    EXPECT_EQ(s.controls->drivenVehicle(), s.buggy.car);
    EXPECT_TRUE(s.buggy.car->engineRunning);
    // Riding: mover, capsule and body off; the trigger volume below him travels on.
    EXPECT_FALSE(s.mover->enabled());
    EXPECT_FALSE(s.capsule->enabled());
    EXPECT_FALSE(s.body->enabled());
    EXPECT_TRUE(s.volume->enabled());

    DrivingScene::hold(*s.throttle);
    s.scene.steps(100);
    EXPECT_GT(s.buggy.car->speed(), 3);
    // The seat is an offset in the car's own frame: it is turned with the car before being added
    // to its position, so it stays in place when the car tilts or turns.
    Vec3 seat = s.buggy.position() + s.buggy.car->transform().rotation() * s.controls->seat;
    EXPECT_LT(distance(s.rider->transform().position(), seat), 1e-3f);
    // The volume was created at the rider's own spot as his child, so it must arrive at the same
    // seat.
    EXPECT_LT(distance(s.volume->transform().position(), seat), 1e-3f);

    s.canvas->setActive(false);
    EXPECT_EQ(s.controls->drivenVehicle(), nullptr);
    EXPECT_TRUE(s.mover->enabled());
    EXPECT_TRUE(s.capsule->enabled());
    EXPECT_TRUE(s.body->enabled());
    EXPECT_TRUE(s.buggy.car->handbrakeInput()) << "left with its handbrake on";
    EXPECT_FALSE(s.buggy.car->engineRunning);
    s.scene.steps(150);
    EXPECT_LT(std::fabs(s.buggy.car->speed()), 0.05f);

    // Opened again, the pedal released while they were closed does not hold on.
    s.canvas->setActive(true);
    // No pointer-up was ever sent for finger 1, so closing and reopening must have cleared it.
    EXPECT_FALSE(s.throttle->isHeld());
}

TEST(DrivingControls, ACarThatGoesAwayLetsTheRiderGoAndAnotherOneIsTakenOver) {
    DrivingScene s;
    s.manager->setActivePlayerVehicle(s.buggy.car);
    s.canvas->setActive(true);
    // From here the pointers in s.buggy lead to destroyed components, so nothing below reads them.
    s.scene.world.destroy(s.buggy.object());
    s.scene.steps(2);
    EXPECT_EQ(s.controls->drivenVehicle(), nullptr);
    EXPECT_FALSE(s.controls->isCarryingRider());
    EXPECT_TRUE(s.mover->enabled());
    EXPECT_TRUE(s.capsule->enabled());

    // No second ground: the first slab is 400 m wide and already reaches x = 20.
    Buggy second(s.scene, 0, {20, 0, 0}, false);
    s.manager->setActivePlayerVehicle(second.car);
    // The controls stayed open, so a step is enough for them to pick up the new vehicle.
    s.scene.steps(1);
    EXPECT_EQ(s.controls->drivenVehicle(), second.car);
    EXPECT_TRUE(s.controls->isCarryingRider());
    EXPECT_FALSE(s.mover->enabled());
}

TEST(DriveButton, HeldWhileAnyOfItsFingersIsDown) {
    PhysicsScene scene;
    auto& button = scene.object("Pedal", {}).addComponent<DriveButton>();
    DrivingScene::hold(button, 1);
    DrivingScene::hold(button, 2);
    PointerEvent up;
    up.pointerId = 1;
    button.onPointerUp(up);
    // Finger 2 is still down; a plain flag would have been cleared by the first lift.
    EXPECT_TRUE(button.isHeld());
    up.pointerId = 2;
    button.onPointerUp(up);
    EXPECT_FALSE(button.isHeld());
}

}  // namespace
}  // namespace zandor
