// The UI's costs per frame: hit-testing one pointer event against a canvas of 500 elements
// (budget 20 us), laying that canvas out again after the screen changed size (budget 200 us), and
// a frame of its 250 buttons showing their state under the panels' canvas groups, on one core.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEvents.h"

namespace zandor {
namespace {

constexpr int kPanels = 25;
constexpr int kItemsPerPanel = 19;   // 25 panels + 25 x 19 items = 500 elements

// A menu-like canvas: a 5 x 5 grid of panels, each a canvas group with a background and a 4 x 5
// grid of buttons and labels, so that events go through groups, parents and siblings.
struct MenuCanvas {
    World world;
    UiEvents ui{world};
    std::vector<Vec2> probes;   // points over buttons, labels, panel backgrounds and nothing

    MenuCanvas() {
        Log::setEcho(false);
        SceneObject& root = world.createObject("Canvas");
        root.addComponent<Canvas>().matchWidthOrHeight = 1;
        for (int p = 0; p < kPanels; ++p) {
            SceneObject& panel = world.createObject("Panel" + std::to_string(p), &root);
            RectLayout& layout = panel.addComponent<RectLayout>();
            float px = static_cast<float>(p % 5) * 0.2f;
            float py = static_cast<float>(p / 5) * 0.2f;
            layout.setAnchors({px, py}, {px + 0.2f, py + 0.2f});
            layout.setSizeDelta({-8, -8});
            panel.addComponent<Image>();
            panel.addComponent<CanvasGroup>();
            for (int i = 0; i < kItemsPerPanel; ++i) {
                SceneObject& item = world.createObject("Item" + std::to_string(i), &panel);
                RectLayout& itemLayout = item.addComponent<RectLayout>();
                float ix = static_cast<float>(i % 4) * 0.25f;
                float iy = static_cast<float>(i / 4) * 0.2f;
                itemLayout.setAnchors({ix, iy}, {ix + 0.25f, iy + 0.2f});
                itemLayout.setSizeDelta({-4, -4});
                if (i % 2 == 0) {
                    item.addComponent<Image>();
                    item.addComponent<Button>();
                } else {
                    item.addComponent<Text>().text = "Label";
                }
            }
        }
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) probes.push_back({37.0f + static_cast<float>(x) * 241, 23.0f + static_cast<float>(y) * 137});
        probes.push_back({-10, -10});
    }

    std::size_t elements() { return ui.drawList().size() - 1; }   // less the canvas's own
};

void BM_HitTestOneEvent(benchmark::State& state) {
    MenuCanvas menu;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(menu.ui.hitTest(menu.probes[i]));
        i = (i + 1) % menu.probes.size();
    }
    state.counters["elements"] = static_cast<double>(menu.elements());
}
BENCHMARK(BM_HitTestOneEvent);

// A whole event: hit test, leaving and entering the elements it passes, and routing to listeners.
void BM_RouteOnePointerMove(benchmark::State& state) {
    MenuCanvas menu;
    std::size_t i = 0;
    for (auto _ : state) {
        menu.ui.pointerMove(UiEvents::kMousePointer, menu.probes[i]);
        i = (i + 1) % menu.probes.size();
    }
    state.counters["elements"] = static_cast<double>(menu.elements());
}
BENCHMARK(BM_RouteOnePointerMove);

void BM_LayOutAfterAScreenResize(benchmark::State& state) {
    MenuCanvas menu;
    const Vec2 screens[] = {{1920, 1080}, {2400, 1080}};
    int i = 0;
    for (auto _ : state) {
        menu.ui.setScreenSize(screens[i]);
        benchmark::DoNotOptimize(menu.ui.drawList().data());
        i ^= 1;
    }
    state.counters["elements"] = static_cast<double>(menu.elements());
}
BENCHMARK(BM_LayOutAfterAScreenResize);

// A frame in which nothing changes: every live button checks its state against the canvas
// groups above it. The argument is how many plain objects stand between each panel and its
// items, which is what the check walks through.
void BM_ButtonsFrameUnderCanvasGroups(benchmark::State& state) {
    MenuCanvas menu;
    const auto extraDepth = static_cast<int>(state.range(0));
    std::vector<SceneObject*> items;
    menu.world.forEachObject([&](SceneObject& o) {
        if (o.getComponent<Button>()) items.push_back(&o);
        return true;
    });
    for (SceneObject* item : items) {
        SceneObject* parent = item->parent();
        for (int d = 0; d < extraDepth; ++d) parent = &menu.world.createObject("Wrapper", parent);
        item->setParent(parent);
    }
    menu.world.step(1.0 / 60);
    for (auto _ : state) menu.world.step(1.0 / 60);
    state.counters["buttons"] = static_cast<double>(items.size());
}
BENCHMARK(BM_ButtonsFrameUnderCanvasGroups)->Arg(0)->Arg(6);

}  // namespace
}  // namespace zandor

BENCHMARK_MAIN();
