// Physics budgets, on one core, in a level like the game's: a 200 m x 200 m ground with 500
// colliders (buildings, crates, posts, barrels).
//   1,000 ray casts                                  < 1 ms
//   one fixed step with 20 moving bodies             < 0.5 ms
// Props stand in blocks of ten under a parent object, as scene files place them. A larger level
// (2,000 fixed colliders) shows what the fixed step costs per collider that does not move.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"

namespace zandor {
namespace {

struct Level {
    std::unique_ptr<World> world = std::make_unique<World>();
    std::unique_ptr<PhysicsWorld> physics = std::make_unique<PhysicsWorld>(*world);
    std::vector<RigidBody*> bodies;
    std::mt19937 random{7};

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }

    explicit Level(int movingBodies, int props = 499) {
        Log::setEcho(false);
        SceneObject& ground = world->createObject("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>().size = {200, 1, 200};
        // Props come in blocks of ten under one parent, as a level's scene files place them.
        SceneObject* block = nullptr;
        for (int i = 0; i < props; ++i) {
            if (i % 10 == 0) block = &world->createObject("Block");
            SceneObject& o = world->createObject("Prop", block);
            Vec3 at{uniform(-95, 95), 0, uniform(-95, 95)};
            switch (i % 4) {
                case 0: {   // a building
                    Vec3 size{uniform(4, 12), uniform(3, 15), uniform(4, 12)};
                    o.transform().setPosition({at.x, size.y / 2, at.z});
                    o.transform().setRotation(Quat::euler({0, uniform(0, 90), 0}));
                    o.addComponent<BoxCollider>().size = size;
                    break;
                }
                case 1: {   // a crate
                    o.transform().setPosition({at.x, 0.5f, at.z});
                    o.addComponent<BoxCollider>().size = {1, 1, 1};
                    break;
                }
                case 2: {   // a post
                    o.transform().setPosition({at.x, 1.5f, at.z});
                    auto& c = o.addComponent<CapsuleCollider>();
                    c.radius = 0.2f;
                    c.height = 3;
                    break;
                }
                default: {   // a barrel top, a boulder
                    o.transform().setPosition({at.x, 0.6f, at.z});
                    o.addComponent<SphereCollider>().radius = 0.6f;
                }
            }
        }
        for (int i = 0; i < movingBodies; ++i) {
            SceneObject& o = world->createObject("Body");
            o.transform().setPosition({uniform(-90, 90), uniform(2, 10), uniform(-90, 90)});
            if (i % 2)
                o.addComponent<BoxCollider>().size = {0.8f, 0.8f, 0.8f};
            else
                o.addComponent<SphereCollider>().radius = 0.4f;
            bodies.push_back(&o.addComponent<RigidBody>());
        }
    }
};

void raycasts(benchmark::State& state) {
    Level level(0);
    std::vector<std::pair<Vec3, Vec3>> rays;
    for (int i = 0; i < 1000; ++i) {
        float angle = level.uniform(0, 6.2831853f);
        rays.push_back({{level.uniform(-95, 95), 1.5f, level.uniform(-95, 95)},
                        {std::cos(angle), level.uniform(-0.1f, 0.05f), std::sin(angle)}});
    }
    int hits = 0;
    for (auto _ : state) {
        for (const auto& [origin, direction] : rays) hits += level.physics->raycast(origin, direction, 100).has_value();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hit share"] = static_cast<double>(hits) / (1000.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(raycasts)->Name("1000 ray casts, 500 colliders")->Unit(benchmark::kMillisecond);

void sphereOverlaps(benchmark::State& state) {
    Level level(0);
    std::vector<Vec3> centers;
    for (int i = 0; i < 1000; ++i) centers.push_back({level.uniform(-95, 95), 1, level.uniform(-95, 95)});
    std::size_t found = 0;
    for (auto _ : state) {
        for (Vec3 c : centers) found += level.physics->overlapSphere(c, 10).size();
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(sphereOverlaps)->Name("1000 sphere overlaps of 10 m, 500 colliders")->Unit(benchmark::kMillisecond);

void fixedStep(benchmark::State& state) {
    Level level(20);
    int step = 0;
    for (auto _ : state) {
        // Kept moving: every body gets a new push twice a second, so none sleeps.
        if (step++ % 25 == 0)
            for (RigidBody* b : level.bodies) b->setVelocity({level.uniform(-6, 6), level.uniform(2, 6), level.uniform(-6, 6)});
        level.physics->fixedStep(*level.world, 0.02f);
    }
}
BENCHMARK(fixedStep)->Name("fixed step, 500 colliders and 20 moving bodies")->Unit(benchmark::kMicrosecond);

void fixedStepLargeLevel(benchmark::State& state) {
    Level level(20, 1999);
    int step = 0;
    for (auto _ : state) {
        if (step++ % 25 == 0)
            for (RigidBody* b : level.bodies) b->setVelocity({level.uniform(-6, 6), level.uniform(2, 6), level.uniform(-6, 6)});
        level.physics->fixedStep(*level.world, 0.02f);
    }
}
BENCHMARK(fixedStepLargeLevel)->Name("fixed step, 2000 colliders and 20 moving bodies")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zandor

BENCHMARK_MAIN();
