/*
 * Drives the game frame by frame without a window, in one of three ways: a plain run of a given
 * number of frames, a run steered by the autoplay bot, or a script handed to ScenarioRunner. The
 * first two load a scene, step the game by kFrameTime and print a closing line. A script is read
 * whole before the game is touched, then parsed and run. Each way returns 1 at once when its scene
 * cannot be loaded.
 */
#include "app/headless/HeadlessRunner.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "app/Game.h"
#include "app/headless/Autoplay.h"
#include "app/headless/Scenario.h"
#include "app/headless/ScenarioRunner.h"
#include "platform/core/Log.h"
#include "platform/host/StandInHost.h"

namespace zandor {

int HeadlessRunner::play(const std::optional<std::string>& scene, long long frames, std::ostream& out) {
    auto start = std::chrono::steady_clock::now();
    std::string first = scene.value_or("0");
    if (!m_game.world().loadScene(first)) return 1;
    for (long long i = 0; i < frames; ++i) m_game.step(kFrameTime);
    std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    const World& world = m_game.world();
    char line[256];
    std::snprintf(line, sizeof line, "%lld frames, %.2f s of game time, %.3f s wall time", frames,
                  world.time().time(), wall.count());
    out << "headless run ended in scene " << world.activeSceneName() << ": " << line << "\n";
    return 0;
}

int HeadlessRunner::autoplay(const AutoplayPlan& plan, std::ostream& out, AutoplaySummary* summary,
                             const std::function<void()>& afterFrame) {
    auto start = std::chrono::steady_clock::now();
    Log::setKeptLines(kAutoplayLogLines);
    World& world = m_game.world();
    // Before the first load: the ad manager asks the host on its creation. A run after another
    // in the same game keeps the stand-in it has, with its overlays kept across loads.
    if (!dynamic_cast<StandInHost*>(&m_game.bridge()))
        m_game.setBridge(std::make_unique<StandInHost>(world, m_game.hostSettings()));
    if (!world.loadScene("0")) return 1;
    AutoplayBot bot(m_game, plan, out);
    const int levels = plan.lastLevel > 0 ? plan.lastLevel : 15;
    // One level's time is added on top of the levels played. With no last level in the plan that
    // is 16 * 900 s at 60 frames a second, about 864,000 frames.
    const long long limit = static_cast<long long>((levels + 1) * kMaxAutoplaySecondsPerLevel / kFrameTime);
    long long frames = 0;
    // The bot acts before the frame that sees its input. It is asked whether it has finished
    // before the step, so no frame and no afterFrame() call follow its last decision.
    for (; frames < limit; ++frames) {
        bot.beforeFrame();
        if (bot.finished()) break;
        m_game.step(kFrameTime);
        if (afterFrame) afterFrame();
    }
    if (!bot.finished()) bot.stop("the run took longer than " + std::to_string(limit) + " frames");
    std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    char line[160];
    std::snprintf(line, sizeof line, "autoplay run: %lld frames, %.1f s of game time, %.2f s wall time\n", frames,
                  world.time().time(), wall.count());
    out << line;
    // Filled after a possible stop(), so that the figures include it. When the first scene fails
    // to load, `summary` is left as the caller passed it.
    if (summary) *summary = bot.summary();
    return bot.exitStatus();
}

std::optional<std::string> HeadlessRunner::readScript(const std::string& file, std::string& error) {
    // With an error code the check does not throw: a missing file counts as no folder here and is
    // reported by the failed open below.
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
        error = "is a folder, not a script";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return std::nullopt;
    }
    // Read in pieces, so that an endless file (a device, say) stops at the limit.
    std::string text;
    char piece[64 * 1024];
    // The last read usually comes up short and fails, yet its bytes count, hence the look at
    // gcount(). A file of 100,000 bytes comes as 65,536, then 34,464, then nothing.
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        text.append(piece, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxScriptBytes) {
            error = "is larger than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MiB; a script is not that long";
            return std::nullopt;
        }
    }
    if (in.bad()) {
        error = std::string("cannot be read: ") + std::strerror(errno);
        return std::nullopt;
    }
    return text;
}

int HeadlessRunner::runScript(const std::string& file, const std::optional<std::string>& scene, std::ostream& out) {
    std::string error;
    std::optional<std::string> text = readScript(file, error);
    if (!text) {
        out << file << ": " << error << "\n0 passed, 1 failed\n";
        return 1;
    }
    if (scene && !m_game.world().loadScene(*scene)) {
        out << file << ": the scene " << *scene << " given with --scene could not be loaded\n0 passed, 1 failed\n";
        return 1;
    }
    // Lines that do not parse are kept in the scenario as errors, so the runner gets them along
    // with the commands.
    Scenario scenario = parseScenario(*text, file);
    return ScenarioRunner(m_game, out).run(scenario);
}

}  // namespace zandor
