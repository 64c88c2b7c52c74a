// The language switch at home: one rewrite of the main menu's canvas (the busiest of the game:
// every panel, the store's seven items, inactive objects included, each text looked up in the
// table), and the manager's creation with its four folders of Chinese sprites read from disk.
#include <benchmark/benchmark.h>

#include "app/Game.h"
#include "game/localisation/LanguageManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/data/Resources.h"

namespace zandor {
namespace {

Game::Settings domestic() {
    Game::Settings settings{Game::findContent(std::nullopt), std::nullopt};
    settings.host.market = HostMarket::Domestic;
    return settings;
}

int countObjects(const SceneObject& object) {
    int n = 1;
    for (const auto& child : object.children()) n += countObjects(*child);
    return n;
}

// The canvas was rewritten once on start; later rewrites find no English left, so every text
// scans the whole table: the dearest case.
void BM_ChangeTextPartOverTheMenuCanvas(benchmark::State& state) {
    Log::setEcho(false);
    Game game(domestic());
    game.world().loadScene("Loading");
    game.step(1.0 / 60);
    game.world().loadScene("MainMenu");
    for (int i = 0; i < 3; ++i) game.step(1.0 / 60);
    LanguageManager* manager = LanguageManager::_instance.get();
    SceneObject* canvas = game.world().findObject("MenuCanvas");
    if (!manager || !canvas) {
        state.SkipWithError("no language manager or no menu canvas");
        return;
    }
    for (auto _ : state) {
        manager->changeTextPart(canvas);
        Log::clear();   // the "1+2" line of each rewrite
    }
    state.counters["objects"] = countObjects(*canvas);
}
BENCHMARK(BM_ChangeTextPartOverTheMenuCanvas)->Unit(benchmark::kMicrosecond);

// A fresh opening scene each time, with the sprite cache emptied, so the folders are read and
// the sprites decoded as on a real start.
void BM_CreationLoadsTheFourFolders(benchmark::State& state) {
    Log::setEcho(false);
    Game game(domestic());
    game.world().loadScene("Loading");
    game.step(1.0 / 60);
    std::size_t sprites = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (LanguageManager* old = LanguageManager::_instance.get()) {
            World::Guard guard(game.world());
            game.world().destroy(old->object());
        }
        game.step(1.0 / 60);
        Resources::global().clear();
        state.ResumeTiming();
        game.world().build([&] {
            SceneObject& root = game.world().createObject("LanguageManager");
            root.addComponent<LanguageManager>().font = "Chinese";
            return std::vector<SceneObject*>{&root};
        });
        sprites = LanguageManager::_instance ? LanguageManager::_instance->ht.size() : 0;
    }
    state.counters["sprites"] = static_cast<double>(sprites);
}
BENCHMARK(BM_CreationLoadsTheFourFolders)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zandor

BENCHMARK_MAIN();
