// The desktop's GL side in this process, on SDL's off-screen driver: the window's sizes through a
// fullscreen switch, and what drawing the game's UI allocates. Allocations are counted by
// replacing the global operator new of this test program (hence a program of its own), per
// thread; SDL and the GL driver are C libraries that allocate through malloc, so what is counted
// is our code and the C++ library it calls.
#include "app/Game.h"
#include "app/desktop/AnimatorBridge.h"
#include "app/desktop/GraphicsSettings.h"
#include "app/desktop/Painter2D.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/SceneTarget.h"
#include "app/desktop/TextRenderer.h"
#include "app/desktop/TextureCache.h"
#include "app/desktop/UiRenderer.h"
#include "app/desktop/Window.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/DrawList.h"
#include "platform/render/Model.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

// Under AddressSanitizer the sanitizer owns operator new (memory it hands out in its libraries
// must come back to it), so there is nothing to count there and the count's test is skipped.
#define ZANDOR_COUNTS_ALLOCATIONS 1
#if defined(__SANITIZE_ADDRESS__)
#undef ZANDOR_COUNTS_ALLOCATIONS
#define ZANDOR_COUNTS_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#undef ZANDOR_COUNTS_ALLOCATIONS
#define ZANDOR_COUNTS_ALLOCATIONS 0
#endif
#endif

#if !ZANDOR_COUNTS_ALLOCATIONS
// The GL driver's own allocations, made in a library that is unloaded when SDL quits, read as
// leaks with no frame to match a suppression against (as for the screenshot test's game process);
// our code's leaks are caught by the in-process tests of the other programs.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
#endif

namespace {

thread_local long long t_allocations = 0;

#if ZANDOR_COUNTS_ALLOCATIONS

void* allocate(std::size_t size) {
    ++t_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
#endif

}  // namespace

#if ZANDOR_COUNTS_ALLOCATIONS

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace zandor {

void PrintTo(const PixelSize& size, std::ostream* out) { *out << size.width << " x " << size.height; }

namespace {

class DesktopGl : public ::testing::Test {
protected:
    // The off-screen driver unless another is named (SDL_VIDEODRIVER=x11 under xvfb-run).
    static void SetUpTestSuite() { ::setenv("SDL_VIDEODRIVER", "offscreen", 0); }
    void SetUp() override {
        Log::setEcho(false);
        std::string error;
        window = Window::open({640, 360, "test"}, error);
        ASSERT_TRUE(window) << error;
    }
    void TearDown() override {
        window.reset();
        SDL_Quit();
    }

    // Lets SDL deliver what the last change caused, as the front end's event loop does.
    static void pumpEvents() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
    }

    // Whether a frame drawn at the drawable size fills the surface to its far corner: clears it
    // red and reads the top-right pixel back (a pixel outside the surface reads as nothing).
    bool drawsToTheFarCorner() const {
        const PixelSize size = window->drawableSize();
        glViewport(0, 0, size.width, size.height);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        unsigned char pixel[4] = {0, 0, 0, 0};
        glReadPixels(size.width - 1, size.height - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        return pixel[0] == 255 && pixel[1] == 0;
    }

    std::unique_ptr<Window> window;
};

// A window smaller than the default, to fullscreen and back: every frame on the way draws the
// whole picture into the surface, and the sizes come back to the window's.
TEST_F(DesktopGl, AFullscreenSwitchAndBackKeepsTheWholePicture) {
    const PixelSize windowed = window->windowSize();
    ASSERT_EQ(windowed, (PixelSize{640, 360}));
    ASSERT_TRUE(drawsToTheFarCorner());
    window->toggleFullscreen();
    for (int frame = 0; frame < 3; ++frame) {
        pumpEvents();
        window->swap();
        SCOPED_TRACE("fullscreen, frame " + std::to_string(frame));
        EXPECT_TRUE(window->fullscreen());
        EXPECT_TRUE(drawsToTheFarCorner());
        const PixelSize drawable = window->drawableSize(), pointer = window->windowSize();
        EXPECT_EQ(pointer, drawable) << "no high-DPI scaling here: a mouse position is a pixel";
    }
    window->toggleFullscreen();
    for (int frame = 0; frame < 3; ++frame) {
        pumpEvents();
        window->swap();
        SCOPED_TRACE("back, frame " + std::to_string(frame));
        EXPECT_FALSE(window->fullscreen());
        EXPECT_TRUE(drawsToTheFarCorner());
        EXPECT_EQ(window->windowSize(), windowed);
        EXPECT_EQ(window->drawableSize(), windowed);
    }
}

// At half the render scale the scene is drawn into a target of half the frame's sides, and scaled
// up it fills the whole frame: the far corner shows the scene, the frame's framebuffer is bound
// again for the UI.
TEST_F(DesktopGl, ASceneDrawnAtHalfScaleFillsTheFrame) {
    const PixelSize frame = window->drawableSize();
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SceneTarget target;
    const PixelSize half = sceneTargetSize(frame, 50);
    ASSERT_TRUE(target.bind(half));
    EXPECT_EQ(target.size(), (PixelSize{320, 180}));
    glViewport(0, 0, half.width, half.height);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    target.present(frame);
    GLint bound = -1;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    for (PixelSize at : {PixelSize{0, 0}, PixelSize{frame.width - 1, frame.height - 1}}) {
        unsigned char pixel[4] = {0, 0, 0, 0};
        glReadPixels(at.width, at.height, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 255) << at.width << ", " << at.height;
        EXPECT_EQ(pixel[2], 0) << at.width << ", " << at.height;
    }
}

// The UI's drawing, set up as the front end sets it up.
struct UiDrawing {
    TextureCache textures;
    Painter2D painter;
    TextRenderer text;
    UiRenderer ui{painter, text, textures};

    bool init(std::string& error) { return painter.init(error) && text.init(error); }
    void draw(UiEvents& events, PixelSize size) {
        painter.begin(size.width, size.height);
        ui.draw(events);
        painter.end();
    }
};

TEST_F(DesktopGl, DrawingTheGameSceneUiInSteadyPlayAllocatesNothing) {
    if (!ZANDOR_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the sanitizer";
    Game game({ZANDOR_CONTENT_DIR, std::nullopt});
    ASSERT_TRUE(game.ready());
    ASSERT_TRUE(game.world().loadScene("ZandorGame"));
    UiDrawing drawing;
    std::string error;
    ASSERT_TRUE(drawing.init(error)) << error;
    const PixelSize size = window->drawableSize();
    game.input().setScreenSize(size.width, size.height);

    // The first frames fill the caches (glyphs, textures, buffers' capacity).
    long long steady = 0;
    std::size_t drawn = 0;
    for (int frame = 0; frame < 180; ++frame) {
        game.step(1.0 / 60);
        game.ui().drawList();   // laid out as the frame left it: the layout is not counted here
        const long long before = t_allocations;
        drawing.draw(game.ui(), size);
        if (frame >= 60) steady += t_allocations - before;
        drawn = game.ui().drawList().size();
    }
    ASSERT_GT(drawn, 5u) << "the HUD is there to draw";
    EXPECT_EQ(steady, 0) << "allocations in 120 steady frames";
}

// A whole steady frame of the game scene as the front end runs it: the Graphics page's keys read,
// the step, the models following their animators, the 3D draw list refilled from the world and
// drawn (every other frame at half the render scale, through the off-screen target), the UI laid
// out and drawn, the swap.
TEST_F(DesktopGl, AWholeSteadyFrameOfTheGameSceneAllocatesNothing) {
    if (!ZANDOR_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the sanitizer";
    Game game({ZANDOR_CONTENT_DIR, std::nullopt});
    ASSERT_TRUE(game.ready());
    ASSERT_TRUE(game.world().loadScene("ZandorGame"));
    UiDrawing drawing;
    std::string error;
    ASSERT_TRUE(drawing.init(error)) << error;
    std::unique_ptr<SceneRenderer> renderer = SceneRenderer::create(drawing.textures, error);
    ASSERT_TRUE(renderer) << error;
    AnimatorBridge animators;
    DrawList list;
    GraphicsSettings graphics;
    SceneTarget target;
    const PixelSize size = window->drawableSize();
    const float aspect = static_cast<float>(size.width) / static_cast<float>(size.height);
    game.input().setScreenSize(size.width, size.height);

    // Past 3 s, so that the timed call handing out the bought weapons falls due among the counted frames.
    long long steady = 0;
    for (int frame = 0; frame < 240; ++frame) {
        preferences().setFloat("opt.renderScale", frame % 2 == 0 ? 100.0f : 50.0f);
        const long long before = t_allocations;
        pumpEvents();
        const GraphicsState shown = graphics.read();
        game.step(1.0 / 60);
        animators.update(game.world());
        buildDrawList(game.world(), aspect, list);
        const PixelSize scene = sceneTargetSize(size, shown.renderScale);
        const bool offscreen = scene != size && target.bind(scene);
        const PixelSize drawn = offscreen ? scene : size;
        renderer->draw(list, drawn.width, drawn.height);
        if (offscreen) target.present(size);
        drawing.draw(game.ui(), size);
        window->swap();
        if (frame >= 60) steady += t_allocations - before;
    }
    ASSERT_TRUE(list.hasCamera);
    ASSERT_GT(list.opaque.size(), 20u) << "the level and its figures are there to draw";
    ASSERT_TRUE(game.world().find<Model>()) << "composite models are part of what is drawn";
    EXPECT_EQ(steady, 0) << "allocations in 180 steady frames";
}

// With subtitles on, lines coming and going in steady play (the same two, already drawn once
// each), and the colour-blind-safe palette chosen halfway, a whole frame still allocates nothing.
// Frames are counted from 200: by then the recording mixer's list of voices has grown to what
// these sounds need, and the level's own start-up is over.
TEST_F(DesktopGl, SubtitlesAndThePaletteInSteadyPlayAllocateNothing) {
    if (!ZANDOR_COUNTS_ALLOCATIONS) GTEST_SKIP() << "allocations are not counted under the sanitizer";
    Game game({ZANDOR_CONTENT_DIR, std::nullopt});
    ASSERT_TRUE(game.ready());
    preferences().setInt("opt.subtitles", 1);
    preferences().setInt("opt.hudPalette", 0);   // stored before: a new key is the store's allocation, not play's
    ASSERT_TRUE(game.world().loadScene("ZandorGame"));
    UiDrawing drawing;
    std::string error;
    ASSERT_TRUE(drawing.init(error)) << error;
    const PixelSize size = window->drawableSize();
    game.input().setScreenSize(size.width, size.height);
    Mixer* mixer = game.world().service<Mixer>();
    ASSERT_NE(mixer, nullptr);
    const PlayRequest shout{ClipLibrary::global().clip("voices/alert_1"), 1.0f, false, true, "/Terrorist"};
    const PlayRequest call{ClipLibrary::global().clip("voices/pilot_2"), 1.0f, false, true, "/Pilot"};
    ASSERT_TRUE(shout.clip && call.clip);

    long long steady = 0;
    int shown = 0;
    for (int frame = 0; frame < 420; ++frame) {
        const long long before = t_allocations;
        if (frame % 40 == 0) mixer->play(frame % 80 == 0 ? shout : call);
        if (frame == 250) preferences().setInt("opt.hudPalette", 1);
        pumpEvents();
        game.step(1.0 / 60);
        drawing.draw(game.ui(), size);
        window->swap();
        if (SceneObject* line = game.world().findObject("/Canvas/Subtitles/Line")) shown += line->activeInTree();
        if (frame >= 200) steady += t_allocations - before;
    }
    EXPECT_GT(shown, 350) << "the lines were on screen";
    EXPECT_EQ(steady, 0) << "allocations in 220 steady frames";
}

}  // namespace
}  // namespace zandor
