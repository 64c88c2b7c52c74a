#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "app/headless/HeadlessRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/Preferences.h"

using namespace zandor;

namespace {

Game::Settings settingsFor(const Options& options) {
    Game::Settings settings;
    settings.contentDir = Game::findContent(options.contentDir);
    // Scripts are tests: they start from an empty store unless a folder is named.
    if (options.dataDir)
        settings.dataDir = *options.dataDir;
    else if (!options.script)
        settings.dataDir = defaultDataFolder();
    return settings;
}

int runHeadless(const Options& options) {
    if (options.script) Log::setEcho(options.verbose);
    Game game(settingsFor(options));
    if (!game.ready()) return 1;
    HeadlessRunner runner(game);
    if (options.script) return runner.runScript(*options.script, options.scene, std::cout);
    return runner.play(options.scene, options.frames.value_or(HeadlessRunner::kDefaultFrames));
}

}  // namespace

int main(int argc, char** argv) {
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
        // The window comes with the desktop front end; until this build has one, play headless.
        std::cerr << "zandor: this build has no desktop window yet; running headless (use --headless to skip this note)\n";
    }
    return runHeadless(options);
}
