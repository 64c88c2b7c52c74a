#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/HostSettings.h"

namespace zandor {

// What the command line asked for. Every flag is optional.
struct Options {
    bool help = false;
    bool headless = false;
    bool verbose = false;
    std::optional<std::string> script;
    std::optional<std::string> dataDir;
    std::optional<std::string> contentDir;
    std::optional<std::uint64_t> seed;
    std::optional<long long> frames;
    std::optional<std::string> scene;
    // The window's size in screen coordinates (--window WxH).
    std::optional<int> windowWidth;
    std::optional<int> windowHeight;
    // Write a screenshot after this much game time, then quit (--screenshot-after SECONDS FILE).
    std::optional<double> screenshotAfter;
    std::optional<std::string> screenshotFile;
    // The bot plays the game (--autoplay), headless or in the window; --levels A-B limits it.
    bool autoplay = false;
    std::optional<int> firstLevel;
    std::optional<int> lastLevel;
    // Sun shadows in the window (--shadows on|off); the renderer's default when not given.
    std::optional<bool> shadows;
    // --host jvm: the phone's host is the Java test host on a JVM started in the process (a build
    // with a JDK only); the stand-in (window) or the recording host (headless) otherwise.
    bool jvmHost = false;
    // What the host reports: --market, --ad-level, --language-code, --ads-fail, the pages and
    // --native-ad.
    HostSettings host;
    // The device's local date (--date YYYY-MM-DD): year, month, day.
    std::optional<std::array<int, 3>> date;
    // --record FILE: the run is written to FILE as a replay; --replay FILE plays one back.
    std::optional<std::string> record;
    std::optional<std::string> replay;
};

// The most frames --frames may ask for: 46 hours of play at 60 frames a second.
inline constexpr long long kMaxFrames = 10'000'000;

// The levels --levels may name, counted from 1.
inline constexpr int kMaxLevelNumber = 999;

// The window sizes --window accepts, in screen coordinates.
inline constexpr int kMinWindowWidth = 320, kMaxWindowWidth = 7680;
inline constexpr int kMinWindowHeight = 240, kMaxWindowHeight = 4320;

struct ParsedCommandLine {
    Options options;
    std::string error;   // empty when the command line is fine
};

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usage();

}  // namespace zandor
