// Loading the game scene headless, with its fifteen level roots, HUD and panels: a load reads and
// checks the file (building it once into a scratch world), then builds it for real. Budget: under
// 100 ms on one core.
#include <benchmark/benchmark.h>

#include "app/Game.h"
#include "platform/core/Log.h"

namespace zandor {
namespace {

void BM_LoadGameScene(benchmark::State& state) {
    Log::setEcho(false);
    Game game({Game::findContent(std::nullopt), std::nullopt});
    for (auto _ : state) {
        game.world().loadScene("ZandorGame");
        game.step(1.0 / 60);
    }
}
BENCHMARK(BM_LoadGameScene)->Unit(benchmark::kMillisecond);

// One frame of the game scene once it runs (the HUD, the selected level, the panels).
void BM_GameSceneFrame(benchmark::State& state) {
    Log::setEcho(false);
    Game game({Game::findContent(std::nullopt), std::nullopt});
    game.world().loadScene("ZandorGame");
    game.step(1.0 / 60);
    for (auto _ : state) game.step(1.0 / 60);
}
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zandor

BENCHMARK_MAIN();
