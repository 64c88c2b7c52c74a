#include "app/desktop/DesktopGame.h"

#include "app/desktop/AnimatorBridge.h"
#include "app/desktop/FrameOverlay.h"
#include "app/desktop/FramePacer.h"
#include "app/desktop/GraphicsSettings.h"
#include "app/desktop/InputMapper.h"
#include "app/desktop/MutingMixer.h"
#include "app/desktop/Painter2D.h"
#include "app/desktop/SceneRenderer.h"
#include "app/desktop/SceneTarget.h"
#include "app/desktop/Screenshot.h"
#include "app/desktop/SdlInput.h"
#include "app/desktop/TextRenderer.h"
#include "app/desktop/TextureCache.h"
#include "app/desktop/UiRenderer.h"
#include "app/desktop/Window.h"
#include "app/replay/ReplayPlayer.h"
#include "app/replay/ReplayRecorder.h"
#include "app/replay/StateHash.h"
#include "game/options/OptionsPanel.h"
#include "platform/core/Log.h"
#include "platform/host/StandInHost.h"
#include "platform/data/Resources.h"
#include "platform/prefs/Preferences.h"
#include "platform/render/DrawList.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <thread>

namespace zandor {

namespace {

using Clock = std::chrono::steady_clock;

// Counts from a to b, so the earlier moment goes first; swapped arguments give a negative time.
double secondsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// What the frames of a run cost, for the log line at the end (docs/performance.md quotes it).
struct FrameTotals {
    long long frames = 0;
    // Sums in seconds over all frames; report divides them by the frame count and turns them into
    // milliseconds.
    double simulation = 0, rendering = 0, presenting = 0;
    double screenshots = 0;   // writing them is left out of the run's time too

    void add(double sim, double render, double present) {
        ++frames;
        simulation += sim, rendering += render, presenting += present;
    }
    void report(double seconds) const {
        // With 600 frames in a run of 12 s, 2 s of it spent on screenshots, this leaves 10 s and
        // the line says 60 fps. The test below keeps a run that ended before its first frame from
        // dividing by zero.
        seconds -= screenshots;
        if (frames == 0 || seconds <= 0) return;
        char line[200];
        const double n = static_cast<double>(frames);
        std::snprintf(
            line, sizeof line,
            "Desktop: %lld frames in %.1f s (%.2f fps); per frame: simulation %.2f ms, rendering %.2f ms, "
            "presenting %.2f ms",
            frames, seconds, n / seconds, simulation / n * 1000, rendering / n * 1000, presenting / n * 1000);
        Log::write(line);
    }
};

// The front end's state for one run: window, GL renderers, input and sound, around the game.
// Members are declared in the order they must be built; they go in reverse.
class DesktopGame {
public:
    DesktopGame(const Game::Settings& settings, const DesktopOptions& options)
        : m_settings(settings), m_options(options), m_graphics(options.shadows) {}
    ~DesktopGame();

    int run();

private:
    bool openWindow();
    bool startGame();
    void pollEvents();
    // The Graphics page's settings, read again each frame.
    void applyGraphicsSettings();
    // The front end's own keys (F3, F4, F11, Alt+Enter, F12); true when the event was one of them.
    bool handleFrontEndKey(const SDL_Event& event);
    void renderFrame(int width, int height);
    void takeScreenshot(const std::filesystem::path& file, bool quitAfter);
    void sleepToFrameCap();
    bool startRecording(const std::string& firstScene);
    void saveReplay();
    void finishRecording();

    const Game::Settings& m_settings;
    const DesktopOptions& m_options;

    std::unique_ptr<Window> m_window;
    std::unique_ptr<TextureCache> m_textures;
    std::unique_ptr<SceneRenderer> m_scene;
    SceneTarget m_sceneTarget;   // the 3D scene's, below full resolution
    DrawList m_drawList;   // refilled every frame
    std::unique_ptr<Painter2D> m_painter;
    std::unique_ptr<TextRenderer> m_text;
    std::unique_ptr<UiRenderer> m_ui;
    std::unique_ptr<SdlInput> m_sdlInput;

    std::unique_ptr<Game> m_game;
    StandInHost* m_host = nullptr;   // the game's bridge when it is the stand-in, owned by the game
    std::unique_ptr<MutingMixer> m_mixer;
    std::unique_ptr<InputMapper> m_input;
    std::unique_ptr<AutoplayBot> m_bot;
    std::unique_ptr<ReplayRecorder> m_recorder;
    std::unique_ptr<ReplayPlayer> m_player;
    AnimatorBridge m_animators;
    FrameOverlay m_overlay;
    FrameTotals m_totals;
    FramePacer m_pacer;
    GraphicsSettings m_graphics;
    GraphicsState m_shown;   // what this frame applies

    bool m_running = true;
    bool m_minimised = false;
    bool m_screenshotPending = false;
    int m_exitStatus = 0;
    // Drawable pixels per unit of window size, worked out once when the window opens and used to
    // scale the overlay.
    float m_uiScale = 1;
};

DesktopGame::~DesktopGame() {
    // The game's objects may still stop their sounds on their way out: the world goes while the
    // mixer is there, and before the GL context.
    m_input.reset();
    m_recorder.reset();   // it hears the game: it goes first
    m_player.reset();
    if (m_game) m_game->world().setService<Mixer>(&m_game->mixer());
    m_game.reset();
}

bool DesktopGame::openWindow() {
    std::string error;
    m_window = Window::open({m_options.width, m_options.height, "Zandor"}, error);
    if (!m_window) {
        std::cerr << "zandor: " << error << "\n";
        return false;
    }
    m_textures = std::make_unique<TextureCache>();
    m_scene = SceneRenderer::create(*m_textures, error);
    m_painter = std::make_unique<Painter2D>();
    if (!m_scene || !m_painter->init(error)) {
        std::cerr << "zandor: the renderer cannot start (" << error
                  << "); update the graphics driver or use --headless\n";
        return false;
    }
    m_text = std::make_unique<TextRenderer>();
    if (!m_text->init(error)) std::cerr << "zandor: " << error << "\n";  // plays on without text
    m_ui = std::make_unique<UiRenderer>(*m_painter, *m_text, *m_textures);
    m_sdlInput = std::make_unique<SdlInput>();
    PixelSize drawable = m_window->drawableSize(), window = m_window->windowSize();
    m_uiScale = window.width > 0 ? static_cast<float>(drawable.width) / static_cast<float>(window.width) : 1;
    return true;
}

bool DesktopGame::startGame() {
    m_game = std::make_unique<Game>(m_settings);
    if (!m_game->ready()) {
        std::cerr << "zandor: no scenes to play in " << m_settings.contentDir.string()
                  << " (see --content)\n";
        return false;
    }
    World& world = m_game->world();
    const Clock::time_point start = m_options.processStart;
    m_game->setRealtimeClock([start] { return secondsBetween(start, Clock::now()); });
    const ReplayFile* replay = m_options.replay.get();
    if (replay) prepareReplay(*m_game, *replay);
    // Before the first load: the ad manager asks the host on its creation. A replay has the host
    // it was recorded with: the stand-in, or the recording host its answers stand in for.
    const bool standIn = !replay || replay->header.host == ReplayHost::StandIn;
    if (m_options.makeHost && !replay) {
        auto host = m_options.makeHost();
        if (!host) return false;
        m_game->setBridge(std::move(host));
    } else if (standIn) {
        auto host = std::make_unique<StandInHost>(world, m_game->hostSettings());
        m_host = host.get();
        m_game->setBridge(std::move(host));
    }
    if (m_game->mixer().backendName() != "sdl" && !replay)
        std::cerr << "zandor: no sound device; playing on without sound\n";
    m_mixer = std::make_unique<MutingMixer>(m_game->mixer());
    world.setService<Mixer>(m_mixer.get());
    m_input = std::make_unique<InputMapper>(m_game->input(), m_game->ui());
    m_input->loadBindings(Resources::global().contentRoot() / "input" / "bindings.json");

    if (m_options.autoplay) m_bot = std::make_unique<AutoplayBot>(*m_game, *m_options.autoplay, std::cout);
    std::string first = m_bot ? "0" : m_options.scene.value_or("0");
    if (replay) {
        m_player = std::make_unique<ReplayPlayer>(*m_game, *replay);
        first = replay->header.startScene;
        if (replay->watchFrom > 0)
            Log::write("Desktop: the replay's first " + std::to_string(replay->watchFrom) +
                       " frames lead up to its last scene load: they play undrawn, as fast as they step");
    } else {
        // The screen the first frame has, so that the recording starts from it.
        const PixelSize size = m_window->drawableSize();
        m_game->input().setScreenSize(size.width, size.height);
        if (!startRecording(first)) return false;
    }
    if (!world.loadScene(first)) {
        std::cerr << "zandor: the scene " << first << " cannot be loaded\n";
        return false;
    }
    return true;
}

bool DesktopGame::handleFrontEndKey(const SDL_Event& e) {
    if (e.type != SDL_KEYDOWN) return false;
    const SDL_Keycode key = e.key.keysym.sym;
    const bool fullscreen = key == SDLK_F11 || (key == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT));
    if (key != SDLK_F3 && key != SDLK_F4 && key != SDLK_F9 && key != SDLK_F12 && !fullscreen) return false;
    if (e.key.repeat) return true;
    // A replay in the window takes none of the keys that write the store: it plays as recorded.
    if (m_player && key != SDLK_F12) return true;
    if (key == SDLK_F9) saveReplay();
    // The keys switch what the Graphics page stores; the frame applies it as it applies the page.
    if (key == SDLK_F3) m_graphics.switchFrameOverlay();
    if (key == SDLK_F4) {
        m_graphics.switchShadows();
        Log::write(std::string("Desktop: shadows ") + (m_graphics.read().shadows ? "on" : "off"));
    }
    if (key == SDLK_F12) m_screenshotPending = true;
    if (fullscreen) m_graphics.switchFullscreen();
    if (key == SDLK_F3 || key == SDLK_F4 || fullscreen)
        m_game->world().forEach<OptionsPanel>([](OptionsPanel& panel) { panel.refresh(); });
    return true;
}

void DesktopGame::pollEvents() {
    const PixelSize window = m_window->windowSize(), drawable = m_window->drawableSize();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) m_running = false;
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) m_minimised = true;
            if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                e.window.event == SDL_WINDOWEVENT_MAXIMIZED)
                m_minimised = false;
        }
        // Alt+Enter must not also press what Enter is bound to.
        if (handleFrontEndKey(e)) continue;
        if (m_player) continue;   // a replay plays its own input
        for (const DeviceEvent& event : m_sdlInput->translate(e, window, drawable)) m_input->handle(event);
    }
}

void DesktopGame::applyGraphicsSettings() {
    m_shown = m_graphics.read();
    m_graphics.applyToWindow(m_shown, *m_window);
    m_scene->setShadows(m_shown.shadows);
    m_overlay.visible = m_shown.frameOverlay;
}

void DesktopGame::renderFrame(int width, int height) {
    World& world = m_game->world();
    m_animators.update(world);
    buildDrawList(world, static_cast<float>(width) / static_cast<float>(std::max(height, 1)), m_drawList);
    // Below full resolution the scene goes through its own target, scaled up before the UI.
    const PixelSize frame{width, height}, scene = sceneTargetSize(frame, m_shown.renderScale);
    const bool offscreen = scene != frame && m_sceneTarget.bind(scene);
    if (offscreen) {
        m_scene->draw(m_drawList, scene.width, scene.height);
        m_sceneTarget.present(frame);
    } else {
        m_scene->draw(m_drawList, width, height);
    }
    // A replay lays its UI out on the screen it was recorded on, which is painted over the window.
    const Vec2 uiSpace = m_player ? m_game->input().screenSize() : Vec2{static_cast<float>(width), static_cast<float>(height)};
    m_painter->begin(width, height, uiSpace.x, uiSpace.y);
    m_ui->draw(m_game->ui());
    m_overlay.draw(*m_painter, *m_text, static_cast<int>(uiSpace.y), m_uiScale);
    m_painter->end();
}

void DesktopGame::takeScreenshot(const std::filesystem::path& file, bool quitAfter) {
    PixelSize size = m_window->drawableSize();
    std::string error;
    // A timed screenshot is the purpose of its run, so a failure there makes the exit status 1. A
    // failed F12 screenshot is only reported, and play goes on.
    if (writeScreenshot(file, size.width, size.height, error)) {
        Log::write("Desktop: screenshot written to " + file.string());
        if (!quitAfter) std::cerr << "zandor: screenshot " << file.string() << "\n";
    } else {
        std::cerr << "zandor: the screenshot was not written: " << error << "\n";
        if (quitAfter) m_exitStatus = 1;
    }
    // Ends the loop after the current frame, which is still shown and counted.
    if (quitAfter) m_running = false;
}

bool DesktopGame::startRecording(const std::string& firstScene) {
    ReplayHeader start;
    start.seed = m_options.seed;
    start.startScene = firstScene;
    // Another host (--host jvm) is recorded as the recording host it answers for.
    start.host = m_host ? ReplayHost::StandIn : ReplayHost::Recording;
    m_recorder = std::make_unique<ReplayRecorder>(*m_game, start);
    if (!m_options.recordFile) return true;
    std::string error;
    if (m_recorder->recordTo(*m_options.recordFile, error)) return true;
    std::cerr << "zandor: --record: " << error << "\n";
    return false;
}

// F9: the run so far as a replay a player can send with a bug, watched from the last scene load.
// Each press writes a file of its own.
void DesktopGame::saveReplay() {
    if (!m_recorder) return;
    std::error_code ec;
    std::filesystem::create_directories(m_options.replayFolder, ec);
    char stamp[64];
    const std::time_t now = std::time(nullptr);
    std::strftime(stamp, sizeof stamp, "replay-%Y%m%d-%H%M%S", std::localtime(&now));
    std::filesystem::path file = m_options.replayFolder / (std::string(stamp) + ".zrpl");
    for (int n = 2; std::filesystem::exists(file, ec); ++n)
        file = m_options.replayFolder / (std::string(stamp) + "-" + std::to_string(n) + ".zrpl");
    const std::uint64_t hash = m_game->stateHash();
    std::string error;
    if (!m_recorder->save(file, hash, error)) {
        Log::write("Desktop: no replay written: " + error);
        std::cerr << "zandor: no replay written: " << error << "\n";
        return;
    }
    const std::string what = m_recorder->wholeRun()
                                 ? "the run, watched from the last scene load,"
                                 : "the play since the last scene load (the run was too long to keep: it may not play back exactly)";
    Log::write("Desktop: replay of " + what + " written to " + file.string() + ", state hash " + formatStateHash(hash));
    std::cerr << "zandor: replay " << file.string() << " (state hash " << formatStateHash(hash) << ")\n";
}

void DesktopGame::finishRecording() {
    if (!m_recorder || !m_options.recordFile) return;
    const std::uint64_t hash = m_game->stateHash();
    std::cout << "state hash " << formatStateHash(hash) << "\n";
    std::string error;
    if (!m_recorder->finish(hash, error)) {
        std::cerr << "zandor: --record: " << error << "\n";
        m_exitStatus = 1;
    }
}

void DesktopGame::sleepToFrameCap() {
    // With vsync the swap waits for the display; without it (Xvfb, some drivers) this keeps the
    // game from spinning hundreds of frames a second for nothing. With no cap only the swap paces.
    const auto period = framePeriod(m_shown.frameCap, m_window->refreshRate());
    if (!period) {
        m_pacer.restart();
        return;
    }
    const auto due = m_pacer.nextDue(Clock::now(), *period);
    if (Clock::now() < due) std::this_thread::sleep_until(due);
}

int DesktopGame::run() {
    if (!openWindow()) return 1;
    const Clock::time_point windowOpen = Clock::now();
    if (!startGame()) return 1;
    const Clock::time_point gameStarted = Clock::now();
    World& world = m_game->world();
    Clock::time_point last = Clock::now();
    const Clock::time_point runStart = last;
    bool firstFrame = true;
    while (m_running) {
        const Clock::time_point frameStart = Clock::now();
        pollEvents();
        if (!m_running) break;
        applyGraphicsSettings();
        m_mixer->setMuted(m_minimised);
        if (m_minimised) {
            // Paused: the world does not step (its time scale stays as the game set it).
            SDL_WaitEventTimeout(nullptr, 100);
            last = Clock::now();
            m_pacer.restart();
            continue;
        }
        const PixelSize size = m_window->drawableSize();
        if (!m_player) {
            m_game->input().setScreenSize(size.width, size.height);
            m_input->update(static_cast<float>(secondsBetween(last, frameStart)));
            m_sdlInput->setMouseCaptured(m_input->mouseCaptured());
        }

        double frameSeconds = secondsBetween(last, frameStart);
        if (m_player) {
            const std::optional<double> recorded = m_player->nextFrame();
            if (!recorded) break;
            frameSeconds = *recorded;
        }
        last = frameStart;
        const Clock::time_point stepStart = Clock::now();
        if (m_bot) {
            m_bot->beforeFrame();
            if (m_bot->finished()) {
                m_exitStatus = m_bot->exitStatus();
                m_running = false;
                break;
            }
        }
        m_game->step(frameSeconds);
        // The player left through the host's exit dialog, and the game has heard of it.
        if (m_host && m_host->quitRequested() && !m_player) m_running = false;
        // What leads up to the part a replay is watched from plays as fast as it steps, undrawn.
        if (m_player && m_player->leadingUp()) continue;
        const Clock::time_point simulated = Clock::now();
        renderFrame(size.width, size.height);
        const Clock::time_point shotStart = Clock::now();
        if (m_options.screenshotAfter && world.time().unscaledTime() >= *m_options.screenshotAfter)
            takeScreenshot(m_options.screenshotFile, true);
        if (m_screenshotPending) {
            m_screenshotPending = false;
            takeScreenshot(screenshotFileIn(m_options.screenshotFolder), false);
        }
        // Writing a PNG takes longer than drawing the frame: it counts in no figure.
        const Clock::duration shotTime = Clock::now() - shotStart;
        m_totals.screenshots += std::chrono::duration<double>(shotTime).count();
        // The frame's GL work is waited for only while someone reads the figures, so that the
        // split between rendering and presenting is true (drivers queue the work otherwise).
        if (m_overlay.visible) glFinish();
        const Clock::time_point rendered = Clock::now();
        m_window->swap();
        const Clock::time_point presented = Clock::now();
        if (firstFrame) {
            firstFrame = false;
            auto ms = [](Clock::time_point a, Clock::time_point b) {
                return std::to_string(static_cast<int>(secondsBetween(a, b) * 1000));
            };
            const Clock::time_point shown = Clock::now() - shotTime;
            Log::write("Desktop: first frame on screen " + ms(m_options.processStart, shown) +
                       " ms after start (window and GL " + ms(m_options.processStart, windowOpen) +
                       " ms, game and scene " + ms(windowOpen, gameStarted) + " ms, first frame " +
                       ms(gameStarted, shown) + " ms; " + m_window->videoDriver() + ", " +
                       m_window->glVersion() + ", " + std::to_string(size.width) + "x" +
                       std::to_string(size.height) + ")");
        }
        const double simulation = secondsBetween(stepStart, simulated);
        const double rendering =
            secondsBetween(simulated, rendered) - std::chrono::duration<double>(shotTime).count();
        m_overlay.record(frameSeconds, simulation, rendering);
        m_totals.add(simulation, rendering, secondsBetween(rendered, presented));
        sleepToFrameCap();
    }
    m_totals.report(secondsBetween(runStart, Clock::now()));
    finishRecording();
    if (m_player) m_exitStatus = reportReplayEnd(*m_game, *m_options.replay, *m_player, secondsBetween(runStart, Clock::now()), std::cout);
    return m_exitStatus;
}

}  // namespace

int runDesktop(const Game::Settings& settings, const DesktopOptions& options) {
    int status = 0;
    {
        // The inner block destroys the game, its renderers and the window before SDL_Quit shuts
        // down the library they use.
        DesktopGame game(settings, options);
        status = game.run();
    }
    SDL_Quit();
    return status;
}

}  // namespace zandor
