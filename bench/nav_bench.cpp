// Navigation budgets, on one core, for a 200 m x 200 m level with 100 box buildings:
//   bake                                 < 150 ms
//   load of the cached bake              < 5 ms
//   one frame of 100 agents              < 1 ms   (Detour's own guide: 25 agents per 0.5 ms)
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BoxCollider.h"

namespace zandor {
namespace {

// Buildings on a 10 x 10 grid of 20 m plots, each turned and sized at random, with streets between.
struct Town {
    std::unique_ptr<World> world = std::make_unique<World>();
    std::unique_ptr<Navigation> navigation = std::make_unique<Navigation>(*world);
    std::mt19937 random{11};
    std::filesystem::path cache = std::filesystem::temp_directory_path() / "zandor-nav-bench";

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }

    Town() {
        Log::setEcho(false);
        box({0, -0.5f, 0}, {200, 1, 200}, {});
        for (int gx = 0; gx < 10; ++gx)
            for (int gz = 0; gz < 10; ++gz) {
                Vec3 size{uniform(6, 12), uniform(3, 12), uniform(6, 12)};
                Vec3 at{-90 + 20.0f * static_cast<float>(gx) + uniform(-2, 2), size.y / 2,
                        -90 + 20.0f * static_cast<float>(gz) + uniform(-2, 2)};
                box(at, size, Quat::euler({0, uniform(0, 90), 0}));
            }
    }
    ~Town() {
        std::error_code ignored;
        std::filesystem::remove_all(cache, ignored);
    }

    void box(Vec3 at, Vec3 size, Quat rotation) {
        SceneObject& o = world->createObject("Box");
        o.transform().setPosition(at);
        o.transform().setRotation(rotation);
        o.addComponent<BoxCollider>().size = size;
    }

    // A point in a street: the middle of a plot's edge.
    Vec3 street() {
        int gx = static_cast<int>(uniform(0, 9.99f)), gz = static_cast<int>(uniform(0, 9.99f));
        return {-80 + 20.0f * static_cast<float>(gx), 0, -90 + 20.0f * static_cast<float>(gz)};
    }
};

void bake(benchmark::State& state) {
    Town town;
    NavGeometry geometry = NavGeometry::fromStaticColliders(*town.world);
    int polygons = 0;
    for (auto _ : state) {
        auto mesh = NavMesh::bake(geometry);
        polygons = mesh ? mesh->polygonCount() : 0;
    }
    state.counters["polygons"] = polygons;
}
BENCHMARK(bake)->Name("bake 200 m x 200 m, 100 buildings")->Unit(benchmark::kMillisecond);

void cachedLoad(benchmark::State& state) {
    Town town;
    town.navigation->bakeLevel(nullptr, {}, town.cache);   // fills the cache
    bool fromCache = false;
    for (auto _ : state) town.navigation->bakeLevel(nullptr, {}, town.cache, &fromCache);
    if (!fromCache) state.SkipWithError("the cache was not used");
}
BENCHMARK(cachedLoad)->Name("cached load, geometry gathering and hash included")->Unit(benchmark::kMillisecond);

void crowdFrame(benchmark::State& state) {
    Town town;
    town.navigation->bakeLevel(nullptr, {}, town.cache);
    bool readRemaining = state.range(0) != 0;
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 100; ++i) {
        SceneObject& o = town.world->createObject("Agent");
        o.transform().setPosition(town.street());
        auto& a = o.addComponent<NavAgent>();
        a.setDestination(town.street());
        agents.push_back(&a);
    }
    town.world->step(1.0 / 60);
    double remaining = 0;
    for (auto _ : state) {
        // Every agent kept walking: a new street once it is there. With the argument set each one
        // also reads how far it has left, as the soldiers do every frame.
        for (NavAgent* a : agents) {
            if (readRemaining) remaining += a->remainingDistance();
            Vec3 gap = a->destination() - a->transform().position();
            if (std::hypot(gap.x, gap.z) < 1) a->setDestination(town.street());
        }
        town.world->step(1.0 / 60);
    }
    benchmark::DoNotOptimize(remaining);
    int placed = 0, moving = 0;
    for (NavAgent* a : agents) {
        placed += a->isOnNavMesh();
        moving += length(a->velocity()) > 0.5f;
    }
    state.counters["on the mesh"] = placed;
    state.counters["moving"] = moving;
}
BENCHMARK(crowdFrame)->Name("frame of 100 agents")->Arg(0)->Arg(1)->ArgName("reading remaining distance")
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zandor

BENCHMARK_MAIN();
