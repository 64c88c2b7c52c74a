// From start to the main menu headless: the game assembled, the opening loading scene, the
// splash's 90 frames, the pretend steps and the asynchronous load of the menu, with the consent
// given before (no popup). Headless frames do not wait, so the figure is the work of the whole
// flow: the 6 s of pretend loading and the splash cost only their frames. Budget: under 300 ms.
#include <benchmark/benchmark.h>

#include "app/Game.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"

namespace zandor {
namespace {

void BM_StartToMainMenu(benchmark::State& state) {
    Log::setEcho(false);
    int frames = 0;
    for (auto _ : state) {
        Game game({Game::findContent(std::nullopt), std::nullopt});
        preferences().setInt("npa", 0);
        game.world().loadScene(0);
        frames = 0;
        while (game.world().activeSceneName() != "MainMenu" && frames < 2000) {
            game.step(1.0 / 60);
            ++frames;
        }
        game.step(1.0 / 60);   // the menu's first frame
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_StartToMainMenu)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zandor

BENCHMARK_MAIN();
