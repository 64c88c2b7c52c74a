// One fixed step of level 1 of the game scene with the player driving the buggy round in circles
// among 20 run-over enemies, the chase camera following: a frame of 0.02 s, which holds exactly
// one fixed step. The kit's share is the difference to the same frame with the car controller,
// the driving controls and the chase camera switched off and the wheeled vehicle held at the
// forces the kit gave it (the rider kept in the seat by the benchmark). Budget for the kit's
// share: under 0.1 ms on one core, and no heap allocation in a frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "app/Game.h"
#include "bench/AllocationCounter.h"
#include "game/player/PlayerControlsController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/kits/vehicle/CarController.h"
#include "platform/kits/vehicle/ChaseCamera.h"
#include "platform/kits/vehicle/DriveButton.h"
#include "platform/kits/vehicle/DrivingControls.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/WheeledVehicle.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/Model.h"

namespace zandor {
namespace {

constexpr double kStep = 0.02;   // one fixed step a frame
constexpr int kEnemies = 20;

struct Drive {
    Game game{{Game::findContent(std::nullopt), std::nullopt}};
    World& world = game.world();
    CarController* car = nullptr;
    DrivingControls* controls = nullptr;
    SceneObject* rider = nullptr;

    Drive() {
        Log::setEcho(false);
        preferences().setInt("SelectedLevel", 0);
        world.loadScene("ZandorGame");
        frames(5);
        rider = world.objectAtPath("/FPS Player");
        rider->transform().setPosition({1, 1, -36});
        frames(5);
        world.find<PlayerControlsController>()->EnableZeltControls();
        car = world.objectAtPath("/Level01/Vehicles/Buggy")->getComponent<CarController>();
        controls = world.findIncludingInactive<DrivingControls>();
        // Round in circles at full lock: hold the throttle and the right arrow's finger.
        PointerEvent finger;
        finger.pointerId = 1;
        controls->throttle->onPointerDown(finger);
        finger.pointerId = 2;
        finger.position = {345, 130};   // the right arrow's centre on the 1280 x 720 screen
        controls->steering->onPointerDown(finger);
        frames(200);
        Vec3 centre = circleCentre();
        SceneObject& group = *world.objectAtPath("/Level01/Vehicles");
        for (int i = 0; i < kEnemies; ++i) {
            float angle = 6.2831853f * static_cast<float>(i) / kEnemies;
            SceneObject& e = world.createObject("Guard" + std::to_string(i), &group);
            e.setTag("enimiDead");
            e.transform().setPosition(centre + Vec3{std::cos(angle), 0, std::sin(angle)} * 13.0f - Vec3{0, centre.y, 0});
            auto& box = e.addComponent<BoxCollider>();
            box.size = {0.7f, 1.8f, 0.6f};
            box.center = {0, 0.9f, 0};
            SceneObject& body = world.createObject("Soldier", &e);
            body.addComponent<Model>().model = "Soldier";
            body.addComponent<Animator>().setGraphPath("animators/Terrorist.json");
        }
        frames(100);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game.step(kStep);
    }
    // The middle of the circle it drives, from its position and heading (full lock to the right).
    Vec3 circleCentre() {
        Vec3 sum{};
        for (int i = 0; i < 150; ++i) {
            frames(1);
            sum = sum + car->transform().position();
        }
        return sum * (1.0f / 150);
    }
};

constexpr int kFrames = 3000;   // a minute of driving, the same frames in both benchmarks

// What the kit gave the wheeled vehicle in each frame of the first benchmark, replayed by the
// second: both start from the same scene, so both drive the same minute.
struct Forces {
    float engine, brake, steering;
};
std::vector<Forces> recorded;

void BM_DrivingAmongRunOverEnemies(benchmark::State& state) {
    Drive d;
    WheeledVehicle& v = *d.car->vehicle();
    recorded.clear();
    recorded.reserve(kFrames);
    long long before = bench::allocationsSoFar();
    for (auto _ : state) {
        d.game.step(kStep);
        recorded.push_back({v.engineForce, v.brakeForce, v.steering});
    }
    state.counters["allocations/frame"] =
        static_cast<double>(bench::allocationsSoFar() - before) / static_cast<double>(recorded.size());
    state.counters["enemies run over"] = kEnemies + 2 - static_cast<double>(d.world.objectAtPath("/Level01/Vehicles")->children().size() - 1);
    state.counters["ends at x"] = d.car->transform().position().x;
}
BENCHMARK(BM_DrivingAmongRunOverEnemies)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

// The same minute without the kit: the car controller, the driving controls and the chase camera
// off, the vehicle given the recorded forces and the rider put in the seat by the benchmark.
void BM_DrivingWithoutTheKit(benchmark::State& state) {
    Drive d;
    WheeledVehicle& v = *d.car->vehicle();
    Vec3 seat = d.controls->seat;
    d.controls->setEnabled(false);
    d.car->setEnabled(false);
    d.world.findIncludingInactive<ChaseCamera>()->setEnabled(false);
    d.rider->getComponent<CharacterMover>()->setEnabled(false);
    d.rider->getComponent<CapsuleCollider>()->setEnabled(false);
    std::size_t frame = 0;
    for (auto _ : state) {
        const Forces& f = recorded[frame++ % recorded.size()];
        v.engineForce = f.engine;
        v.brakeForce = f.brake;
        v.steering = f.steering;
        const Transform& body = d.car->transform();
        d.rider->transform().setPosition(body.position() + body.rotation() * seat);
        d.game.step(kStep);
    }
    state.counters["enemies run over"] = kEnemies + 2 - static_cast<double>(d.world.objectAtPath("/Level01/Vehicles")->children().size() - 1);
    state.counters["ends at x"] = d.car->transform().position().x;   // the same as with the kit: the same path
}
BENCHMARK(BM_DrivingWithoutTheKit)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

}  // namespace
}  // namespace zandor

BENCHMARK_MAIN();
