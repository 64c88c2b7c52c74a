// One frame of the main menu with its store open, headless: the menu, the store's balance shown
// every frame and the seven items' buttons under two canvas groups. Steady play allocates nothing;
// the balance's text is rebuilt only when the balance moves.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "app/Game.h"
#include "game/menus/UIManager.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"

namespace zandor {
namespace {

void BM_MainMenuFrameWithTheStoreOpen(benchmark::State& state) {
    Log::setEcho(false);
    Game game({Game::findContent(std::nullopt), std::nullopt});
    game.world().loadScene("MainMenu");
    game.step(1.0 / 60);
    game.world().find<UIManager>()->OpenMenu("Store");
    for (int i = 0; i < 120; ++i) game.step(1.0 / 60);   // both fades over
    long long frames = 0;
    long long before = bench::allocationsSoFar();
    for (auto _ : state) {
        game.step(1.0 / 60);
        ++frames;
    }
    state.counters["allocations/frame"] =
        static_cast<double>(bench::allocationsSoFar() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_MainMenuFrameWithTheStoreOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zandor

BENCHMARK_MAIN();
