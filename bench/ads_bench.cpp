// The native ad's data: reading the host's string, and a widget taking an answer (parse, label,
// hiding the other widgets' ads) with a run's worth of widgets in `allAd`. Neither runs per frame;
// the figures say what an answer costs the frame it lands in.
#include <benchmark/benchmark.h>

#include <string>

#include "game/ads/ADManager.h"
#include "game/ads/NativeAdData.h"
#include "game/ads/Native_Selfad.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zandor {
namespace {

const std::string kAnswer =
    "clickBnText,Install now;logo,https://cdn.example.com/ads/logo_64.png;img,https://cdn.example.com/ads/"
    "main_1280x720.jpg;icon,https://cdn.example.com/ads/icon_128.png;title,A game;desc,Play it";

void BM_ParseTypicalAnswer(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(parseNativeAdData(kAnswer));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kAnswer.size()));
}
BENCHMARK(BM_ParseTypicalAnswer);

// A megabyte of one repeated key: the worst a host could send in one string.
void BM_ParseAMegabyte(benchmark::State& state) {
    std::string big;
    while (big.size() < (1u << 20)) big += "img,https://cdn.example.com/a.png;";
    for (auto _ : state) benchmark::DoNotOptimize(parseNativeAdData(big));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * big.size()));
}
BENCHMARK(BM_ParseAMegabyte)->Unit(benchmark::kMillisecond);

// An answer without pictures to fetch, to one widget among `range(0)` in `allAd`.
void BM_WidgetTakesAnAnswer(benchmark::State& state) {
    Log::setEcho(false);
    World world;
    std::vector<Native_Selfad*> widgets;
    world.build([&] {
        std::vector<SceneObject*> roots;
        for (int i = 0; i < state.range(0); ++i) {
            SceneObject& root = world.createObject("Ad" + std::to_string(i));
            Native_Selfad& ad = root.addComponent<Native_Selfad>();
            ad.bg = &world.createObject("bg", &root).addComponent<Image>();
            ad.adtext = &world.createObject("adtext", &root).addComponent<Text>();
            widgets.push_back(&ad);
            roots.push_back(&root);
        }
        return roots;
    });
    const std::optional<std::string> answer = "clickBnText,Install now;logo,;img,;icon,";
    for (auto _ : state) {
        widgets.front()->onNativeData(answer);
        Log::clear();
    }
    ADManager::_instance.reset();
}
BENCHMARK(BM_WidgetTakesAnAnswer)->Arg(4)->Arg(100);

}  // namespace
}  // namespace zandor

BENCHMARK_MAIN();
