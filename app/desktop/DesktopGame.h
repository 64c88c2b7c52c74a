#pragma once

#include "app/Game.h"
#include "app/headless/Autoplay.h"
#include "app/replay/ReplayFile.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zandor {

// What the command line asks of the desktop game.
struct DesktopOptions {
    int width = 1280;  // window size in screen coordinates
    int height = 720;
    std::optional<std::string> scene;  // build index 0 when none
    // Write a screenshot after this much game time, then quit (tests).
    std::optional<double> screenshotAfter;
    std::filesystem::path screenshotFile;
    // Sun shadows for the run (--shadows), over the Graphics page's key until F4 switches them;
    // none: the key's, off when it is missing, as they cost more than a 60 Hz frame has on
    // software GL (docs/performance.md).
    std::optional<bool> shadows;
    // Where F12 writes its screenshots.
    std::filesystem::path screenshotFolder = ".";
    // The bot plays in the window (a demo a player can watch); the window closes when it is done.
    std::optional<AutoplayPlan> autoplay;
    // When the process started, for the start-to-first-frame figure in the log.
    std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
    // The run's seed, for its replays; --record FILE writes the whole run there, and F9 saves the
    // run so far in `replayFolder`, shown from the last scene load.
    std::uint64_t seed = 1;
    std::optional<std::filesystem::path> recordFile;
    std::filesystem::path replayFolder = ".";
    // --replay FILE: the window plays this checked replay instead of the player's input (the
    // game's settings come from replaySettings()), then prints its state hash and closes.
    std::shared_ptr<const ReplayFile> replay;
    // Makes the host instead of the desktop's stand-in (--host jvm); none from it ends the run.
    std::function<std::unique_ptr<NativeBridge>()> makeHost;
};

// Plays the game in a window until it is closed: the window and renderer first (so that a
// machine without a display says so before anything loads), then the game from its scene.
// Returns the exit status: 0, or 1 when there is no display, no GL 3.3, no scene to play, or the
// asked screenshot cannot be written. Problems are one line each on standard error.
int runDesktop(const Game::Settings& settings, const DesktopOptions& options);

}  // namespace zandor
