#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
};

struct ParsedCommandLine {
    Options options;
    std::string error;   // empty when the command line is fine
};

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usage();

}  // namespace zandor
