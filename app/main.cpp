#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/headless/Autoplay.h"
#include "app/headless/HeadlessRunner.h"
#include "app/replay/ReplayPlayer.h"
#include "app/replay/ReplayRecorder.h"
#include "app/replay/StateHash.h"
#ifdef ZANDOR_HAS_DESKTOP
#include "app/desktop/DesktopGame.h"
#endif
#include "platform/core/Log.h"
#ifdef ZANDOR_HAS_JVM_HOST
#include "platform/host/JvmHost.h"
#endif
#include "platform/core/Random.h"
#include "platform/prefs/Preferences.h"

using namespace zandor;

namespace {

AutoplayPlan planFor(const Options& options) {
    AutoplayPlan plan;
    plan.firstLevel = options.firstLevel.value_or(1);
    plan.lastLevel = options.lastLevel.value_or(0);
    return plan;
}

Game::Settings settingsFor(const Options& options) {
    Game::Settings settings;
    settings.contentDir = Game::findContent(options.contentDir);
    settings.host = options.host;
    settings.localDate = options.date;
    // Scripts are tests, and the bot must not play over a player's saved game: both start from
    // an empty store unless a folder is named.
    if (options.dataDir)
        settings.dataDir = *options.dataDir;
    else if (!options.script && !options.autoplay)
        settings.dataDir = defaultDataFolder();
    return settings;
}

// --host jvm: the Java test host on a JVM this run starts, made on the calling thread (the one
// that runs the frames); none when there is no JVM to start, said on standard error. Its
// activity answers what the command line gives for the ad level and the language code.
std::unique_ptr<NativeBridge> startJavaHost([[maybe_unused]] const Options& options) {
#ifdef ZANDOR_HAS_JVM_HOST
    JvmHostOptions jvm;
    jvm.classPath = ZANDOR_JVM_CLASS_PATH;
    jvm.activityClass = "com.game.common.TestActivity";
    jvm.jvmOptions = {"-Dzandor.adLevel=" + std::to_string(options.host.adLevel),
                      "-Dzandor.languageCode=" + std::to_string(options.host.languageCode)};
    std::string error;
    auto host = startJvmHost(jvm, error);
    if (!host) std::cerr << "zandor: --host jvm: " << error << "\n";
    return host;
#else
    std::cerr << "zandor: --host jvm: this build has no JVM host (there was no JDK when it was built)\n";
    return nullptr;
#endif
}

// What a recording of this run starts from, besides what the recorder reads from the game.
ReplayHeader replayStart(const Options& options, bool standIn) {
    ReplayHeader start;
    start.seed = options.seed.value_or(1);
    start.startScene = options.autoplay ? "0" : options.scene.value_or("0");
    start.host = standIn ? ReplayHost::StandIn : ReplayHost::Recording;
    return start;
}

int runHeadless(const Options& options) {
    if (options.script || options.autoplay || options.replay) Log::setEcho(options.verbose);
    if (options.replay) return playReplayHeadless(*options.replay, Game::findContent(options.contentDir), std::cout);
    Game game(settingsFor(options));
    if (!game.ready()) return 1;
    std::unique_ptr<ReplayRecorder> recorder;
    if (options.record) {
        recorder = std::make_unique<ReplayRecorder>(game, replayStart(options, options.autoplay));
        std::string error;
        if (!recorder->recordTo(*options.record, error)) {
            std::cerr << "zandor: --record: " << error << "\n";
            return 1;
        }
    }
    // Behind the recording host, so scripts still see every call that reached Java.
    if (options.jvmHost) {
        auto host = startJavaHost(options);
        if (!host) return 1;
        game.recordingHost()->passTo(std::move(host));
    }
    HeadlessRunner runner(game);
    if (options.script) return runner.runScript(*options.script, options.scene, std::cout);
    const int status = options.autoplay
                           ? runner.autoplay(planFor(options), std::cout)
                           : runner.play(options.scene, options.frames.value_or(HeadlessRunner::kDefaultFrames), std::cout);
    const std::uint64_t hash = game.stateHash();
    std::cout << "state hash " << formatStateHash(hash) << "\n";
    std::string error;
    if (recorder && !recorder->finish(hash, error)) {
        std::cerr << "zandor: --record: " << error << "\n";
        return status == 0 ? 1 : status;
    }
    return status;
}

#ifdef ZANDOR_HAS_DESKTOP
int runWindowed(const Options& options, std::chrono::steady_clock::time_point processStart) {
    Log::setEcho(options.verbose);
    Game::Settings settings = settingsFor(options);
    settings.headless = false;
    DesktopOptions desktop;
    if (options.replay) {
        // Refused before the window opens: a refused file runs nothing.
        std::string refusal;
        std::optional<ReplayFile> file = openReplay(*options.replay, refusal);
        if (!file) {
            std::cout << refusal << "\n";
            return 1;
        }
        // Silent, and with the device's effects recorded but not made.
        settings = replaySettings(*file, settings.contentDir);
        desktop.replay = std::make_shared<const ReplayFile>(std::move(*file));
    }
    desktop.width = options.windowWidth.value_or(desktop.width);
    desktop.height = options.windowHeight.value_or(desktop.height);
    desktop.scene = options.scene;
    desktop.screenshotAfter = options.screenshotAfter;
    if (options.screenshotFile) desktop.screenshotFile = *options.screenshotFile;
    desktop.shadows = options.shadows;
    desktop.screenshotFolder = settings.dataDir ? *settings.dataDir / "screenshots" : std::filesystem::path(".");
    desktop.processStart = processStart;
    desktop.seed = options.seed.value_or(1);
    if (options.record) desktop.recordFile = *options.record;
    desktop.replayFolder = settings.dataDir ? *settings.dataDir / "replays" : std::filesystem::path(".");
    if (options.jvmHost) desktop.makeHost = [&options] { return startJavaHost(options); };
    if (options.autoplay) desktop.autoplay = planFor(options);
    return runDesktop(settings, desktop);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    const auto processStart = std::chrono::steady_clock::now();
    ParsedCommandLine parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::cerr << "zandor: " << parsed.error << "\n\n" << usage();
        return 2;
    }
    const Options& options = parsed.options;
    if (options.help) {
        std::cout << usage();
        return 0;
    }
    Random::seed(options.seed.value_or(1));
    if (!options.headless) {
#ifdef ZANDOR_HAS_DESKTOP
        return runWindowed(options, processStart);
#else
        (void)processStart;
        if (options.screenshotAfter) {
            std::cerr << "zandor: this build has no window (ZANDOR_DESKTOP=OFF), so --screenshot-after cannot be used\n";
            return 2;
        }
        std::cerr << "zandor: this build has no desktop window (ZANDOR_DESKTOP=OFF); running headless (use --headless to skip this note)\n";
#endif
    }
    return runHeadless(options);
}
