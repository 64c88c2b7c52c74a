// The world's frame, measured two ways. A busy scene: 10,000 components with a frame step, 1,000
// timed calls pending and 1,000 step routines waiting (budget: under 1 ms a frame). A scaled scene
// of 1,000 to 100,000 objects with a few components each, a tenth of them with a frame step and
// half of them under inactive roots: the cost of a frame should follow the active stepping
// components, not the size of the scene, and a steady frame allocates nothing.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "bench/AllocationCounter.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"


namespace zandor {
namespace {

class Spinner : public Component {
public:
    float angle = 0;
    void Tick() { angle += 1; }
    Routine idle() {
        for (;;) co_await waitSeconds(1000.0f);
    }
    static void describe(TypeBuilder<Spinner>& type) { type.named("Spinner").method("Tick", &Spinner::Tick); }

protected:
    void onFrame() override { angle += world().time().deltaTime(); }
};

// A component without any step, as most are (markers, data holders, colliders).
class Marker : public Component {
public:
    int value = 0;
    static void describe(TypeBuilder<Marker>& type) { type.named("Marker"); }
};

// What soldiers look for; one in the scene, after everything else.
class Player : public Component {
public:
    static void describe(TypeBuilder<Player>& type) { type.named("Player"); }
};

void buildBusyScene(World& world, int components, int timedCalls, int routines) {
    Log::setEcho(false);
    std::vector<Spinner*> all;
    for (int i = 0; i < components / 10; ++i) {
        SceneObject& parent = world.createObject("Group" + std::to_string(i));
        for (int j = 0; j < 10; ++j) all.push_back(&world.createObject("Spinner", &parent).addComponent<Spinner>());
    }
    for (int i = 0; i < timedCalls; ++i) all[static_cast<std::size_t>(i)]->callLater("Tick", 1000.0f + static_cast<float>(i));
    for (int i = 0; i < routines; ++i) all[static_cast<std::size_t>(i)]->startRoutine(all[static_cast<std::size_t>(i)]->idle());
    world.step(1.0 / 60);   // every start step runs once here
}

void BM_BusyFrame(benchmark::State& state) {
    World world;
    buildBusyScene(world, 10000, 1000, 1000);
    long long before = bench::allocationsSoFar();
    for (auto _ : state) world.step(1.0 / 60);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocationsSoFar() - before) / static_cast<double>(state.iterations());
    state.counters["per_component_ns"] =
        benchmark::Counter(10000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);

// Roots of 100 objects each, every other root inactive; each object has a transform and a
// marker, every tenth a spinner too. So a twentieth of the objects has an active frame step.
void buildScaledScene(World& world, int objects) {
    Log::setEcho(false);
    for (int r = 0; r < objects / 100; ++r) {
        SceneObject& root = world.createObject("Root" + std::to_string(r));
        for (int i = 0; i < 99; ++i) {
            SceneObject& o = world.createObject("Item", &root);
            o.addComponent<Marker>();
            if (i % 10 == 0) o.addComponent<Spinner>();
        }
        root.addComponent<Marker>();
        if (r % 2 == 1) root.setActive(false);
    }
    for (int i = 0; i < 3; ++i) world.step(1.0 / 60);   // start steps, then steady frames
}

void BM_ScaledFrame(benchmark::State& state) {
    World world;
    int objects = static_cast<int>(state.range(0));
    buildScaledScene(world, objects);
    long long before = bench::allocationsSoFar();
    for (auto _ : state) world.step(1.0 / 60);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocationsSoFar() - before) / static_cast<double>(state.iterations());
    int activeStepping = objects / 100 / 2 * 10;
    state.counters["per_active_step_ns"] =
        benchmark::Counter(activeStepping, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}
BENCHMARK(BM_ScaledFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A by-type lookup, as forty soldiers looking for the player each frame do.
void BM_FindByType(benchmark::State& state) {
    World world;
    buildScaledScene(world, static_cast<int>(state.range(0)));
    world.createObject("Player").addComponent<Player>();
    for (auto _ : state) {
        for (int i = 0; i < 40; ++i) benchmark::DoNotOptimize(world.find(typeOf<Player>()));
    }
}
BENCHMARK(BM_FindByType)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Tearing a scene down: linear in its roots (it once searched the roots from the front while
// freeing them from the back). The fitted complexity says which.
void BM_TearDown(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        for (int i = 0; i < state.range(0); ++i) world->createObject("Root").addComponent<Marker>();
        state.ResumeTiming();
        world.reset();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TearDown)->RangeMultiplier(4)->Range(10000, 160000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
}  // namespace zandor

BENCHMARK_MAIN();
