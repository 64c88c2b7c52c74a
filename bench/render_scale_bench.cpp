// The 3D scene of the busiest level (the harbour) drawn by the desktop's renderer at render scales
// of 100, 75 and 50 %, with the shadows off and on: the scene into the off-screen target and its
// scaled blit into the frame (at 100 % straight into the frame, as the game does), each frame
// waited for with glFinish so that the GL work is in the figure. The window is SDL's off-screen
// driver unless SDL_VIDEODRIVER names another (x11 under xvfb-run).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

#include "app/Game.h"
#include "app/desktop/AnimatorBridge.h"
#include "app/desktop/GraphicsSettings.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/SceneTarget.h"
#include "app/desktop/TextureCache.h"
#include "app/desktop/Window.h"
#include "platform/core/Log.h"
#include "platform/prefs/MemoryPreferences.h"
#include "platform/render/DrawList.h"

namespace zandor {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Harbour {
    std::unique_ptr<Window> window;
    std::unique_ptr<Game> game;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<SceneRenderer> renderer;
    DrawList list;

    bool open() {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Log::setEcho(false);
        std::string error;
        window = Window::open({kWidth, kHeight, "bench"}, error);
        if (!window) return false;
        window->setVsync(false);
        installPreferences(std::make_unique<MemoryPreferences>());
        preferences().setInt("SelectedLevel", 12);
        game = std::make_unique<Game>(Game::Settings{ZANDOR_CONTENT_DIR, std::nullopt});
        if (!game->ready() || !game->world().loadScene("ZandorGame")) return false;
        for (int frame = 0; frame < 60; ++frame) game->step(1.0 / 60);
        textures = std::make_unique<TextureCache>();
        renderer = SceneRenderer::create(*textures, error);
        if (!renderer) return false;
        AnimatorBridge animators;
        animators.update(game->world());
        buildDrawList(game->world(), static_cast<float>(kWidth) / kHeight, list);
        return list.hasCamera;
    }
};

Harbour& harbour() {
    static Harbour* shared = [] {
        auto* h = new Harbour();
        if (!h->open()) {
            delete h;
            return static_cast<Harbour*>(nullptr);
        }
        return h;
    }();
    return *shared;
}

void BM_HarbourSceneAtRenderScale(benchmark::State& state) {
    Harbour* h = &harbour();
    if (!h) {
        state.SkipWithError("no window, GL 3.3 or harbour level");
        return;
    }
    const float percent = static_cast<float>(state.range(0));
    h->renderer->setShadows(state.range(1) != 0);
    const PixelSize frame = h->window->drawableSize(), scene = sceneTargetSize(frame, percent);
    SceneTarget target;
    for (auto _ : state) {
        const bool offscreen = scene != frame && target.bind(scene);
        h->renderer->draw(h->list, offscreen ? scene.width : frame.width, offscreen ? scene.height : frame.height);
        if (offscreen) target.present(frame);
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HarbourSceneAtRenderScale)
    ->ArgsProduct({{100, 75, 50}, {0, 1}})
    ->ArgNames({"percent", "shadows"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace zandor

BENCHMARK_MAIN();
