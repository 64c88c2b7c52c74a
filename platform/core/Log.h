#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zandor {

// The one diagnostic log of the process. Every line is kept in memory (so scenario scripts and
// tests can look for texts the game wrote) and, when echo is on, printed to standard error.
// Main thread only, except write(), which is also safe from worker threads.
class Log {
public:
    static void write(std::string_view line);

    // Lines written since start-up or since the last clear(); the oldest are dropped past
    // kMaxKeptLines so that a long run cannot grow without bound.
    static std::vector<std::string> lines();
    static bool contains(std::string_view text);
    static void clear();

    static void setEcho(bool echo);
    static bool echo();

    static constexpr std::size_t kMaxKeptLines = 200000;
    // How many lines are kept, at least 1 and at most kMaxKeptLines; the oldest beyond it go at
    // once. A long unattended run (the autoplay bot) keeps few, so its memory shows the game's.
    static void setKeptLines(std::size_t count);
};

// The shortest text that reads back as the same float ("0.5", "1", "19.983334"), as the game's
// log lines write numbers.
std::string shortestText(float value);

}  // namespace zandor
