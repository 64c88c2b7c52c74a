// One frame of a busy scene: 10,000 components with a frame step, 1,000 timed calls pending and
// 1,000 step routines waiting. Budget on one core: under 1 ms per frame, and the dispatch of one
// component's frame step under 50 ns.
#include <benchmark/benchmark.h>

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
    for (auto _ : state) world.step(1.0 / 60);
    state.counters["per_component_ns"] =
        benchmark::Counter(10000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);

// The frame step dispatch alone: no timed calls, no routines.
void BM_FrameDispatchPerComponent(benchmark::State& state) {
    World world;
    buildBusyScene(world, static_cast<int>(state.range(0)), 0, 0);
    for (auto _ : state) world.step(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameDispatchPerComponent)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zandor

BENCHMARK_MAIN();
