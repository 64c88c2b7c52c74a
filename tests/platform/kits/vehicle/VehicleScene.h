/*
 * Builds the car that the vehicle tests share. Chassis, wheels and models come first, then the
 * controller, which gets the models in the same order as the vehicle's wheels. The scene owns the
 * objects, so the pointers kept here hold only while the scene and the car exist.
 */
#pragma once

#include "platform/kits/vehicle/CarController.h"
#include "platform/physics/WheeledVehicle.h"
#include "tests/platform/physics/PhysicsScene.h"

namespace zandor::testing {

// A 900 kg buggy, 3.4 m long, rear-wheel drive, with a car controller and four wheel models,
// dropped a few centimetres onto ground tilted by `pitch` degrees (uphill ahead) at `at`.
struct Buggy {
    explicit Buggy(PhysicsScene& scene, float pitch = 0, Vec3 at = {}, bool withGround = true) {
        Quat tilt = Quat::euler({-pitch, 0, 0});
        // The slab is 1 m thick and sunk by half of that along its own normal, so its top passes
        // through the origin; it does not follow `at`.
        if (withGround) scene.box("Ground", tilt * Vec3{0, -0.5f, 0}, {400, 1, 400}, tilt);
        SceneObject& o = scene.object("Buggy", at + tilt * Vec3{0, 0.85f, 0}, tilt);
        o.addComponent<BoxCollider>().size = {1.7f, 0.7f, 3.4f};
        body = &o.addComponent<RigidBody>();
        body->mass = 900;
        vehicle = &o.addComponent<WheeledVehicle>();
        // Order of the wheels: front left, rear left, front right, rear right.
        for (float x : {-0.82f, 0.82f})
            for (float z : {1.15f, -1.15f}) {
                Wheel w;
                w.position = {x, -0.1f, z};
                w.radius = 0.42f;
                w.steered = z > 0;
                w.driven = z < 0;
                w.frictionSlip = 6;
                vehicle->wheels.push_back(w);
                SceneObject& model = scene.object("Wheel", o.transform().position(), {}, &o);
                wheelModels.push_back(&model.transform());
            }
        car = &o.addComponent<CarController>();
        for (Transform* t : wheelModels) car->wheelModels.emplace_back(t);
    }
    SceneObject& object() const { return car->object(); }
    Vec3 position() const { return body->transform().position(); }

    RigidBody* body = nullptr;
    WheeledVehicle* vehicle = nullptr;
    CarController* car = nullptr;
    std::vector<Transform*> wheelModels;
};

}  // namespace zandor::testing
