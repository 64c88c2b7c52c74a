// What recording costs the main thread: a frame's record and a busy frame's input events (the
// stick and the look pad dragged, a key), into the buffers the recorder reserved at its start,
// with the file written each time its buffer fills. Budget: under 1 us a frame, no allocation.
// And the state hash a run ends with.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "AllocationCounter.h"
#include "app/Game.h"
#include "app/replay/ReplayRecorder.h"
#include "app/replay/StateHash.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"

namespace zandor {
namespace {

void BM_RecordingABusyFrame(benchmark::State& state) {
    Log::setEcho(false);
    Game game({Game::findContent(std::nullopt), std::nullopt});
    ReplayRecorder recorder(game, ReplayHeader{});
    const auto file = std::filesystem::temp_directory_path() / "zandor-replay-bench.zrpl";
    std::string error;
    if (!recorder.recordTo(file, error)) state.SkipWithError(error.c_str());
    InputEvent stick = InputEvent::of(InputEvent::Kind::TouchMove, 7001, {200, 180});
    InputEvent look = InputEvent::of(InputEvent::Kind::TouchMove, 7002, {1000, 400});
    InputEvent key = InputEvent::of(InputEvent::Kind::Key);
    key.key = "w";
    double realTime = 0;
    long long frames = 0;
    const long long allocationsBefore = bench::allocationsSoFar();
    for (auto _ : state) {
        // A window's frame: its own length and the clock.
        const double seconds = (frames & 1) ? 1.0 / 60 : 1.0 / 59;
        realTime += seconds;
        recorder.frameStarting(seconds, realTime);
        stick.position.x += 0.5f;
        look.position.y += 0.25f;
        key.held = !key.held;
        recorder.heard(stick);
        recorder.heard(look);
        recorder.heard(key);
        ++frames;
    }
    state.counters["allocations/frame"] =
        static_cast<double>(bench::allocationsSoFar() - allocationsBefore) / static_cast<double>(std::max(frames, 1LL));
    state.counters["bytes/frame"] = static_cast<double>(recorder.bytesRecorded()) / static_cast<double>(std::max(frames, 1LL));
    std::filesystem::remove(file);
}
BENCHMARK(BM_RecordingABusyFrame)->Unit(benchmark::kNanosecond);

// The state hash of the game scene once it runs: made once at the end of a run.
void BM_StateHashOfTheGameScene(benchmark::State& state) {
    Log::setEcho(false);
    Game game({Game::findContent(std::nullopt), std::nullopt});
    game.world().loadScene("ZandorGame");
    game.step(1.0 / 60);
    for (auto _ : state) benchmark::DoNotOptimize(stateHash(game.world(), preferences()));
}
BENCHMARK(BM_StateHashOfTheGameScene)->Unit(benchmark::kMicrosecond);

// A checkpoint of the run's trail: the world's part of the hash, every StateTrail::kCheckpointFrames
// frames, without the store, so that it allocates nothing.
void BM_StateTrailCheckpointOfTheGameScene(benchmark::State& state) {
    Log::setEcho(false);
    Game game({Game::findContent(std::nullopt), std::nullopt});
    game.world().loadScene("ZandorGame");
    while (game.world().time().frameCount() < StateTrail::kCheckpointFrames) game.step(1.0 / 60);
    StateTrail trail;
    long long checkpoints = 0;
    const long long allocationsBefore = bench::allocationsSoFar();
    for (auto _ : state) {
        trail.endOfFrame(game.world());
        ++checkpoints;
    }
    state.counters["allocations/checkpoint"] =
        static_cast<double>(bench::allocationsSoFar() - allocationsBefore) / static_cast<double>(std::max(checkpoints, 1LL));
}
BENCHMARK(BM_StateTrailCheckpointOfTheGameScene)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zandor

BENCHMARK_MAIN();
