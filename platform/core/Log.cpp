/*
 * Keeps the most recent log lines in memory and, while echo is on, copies each to standard error.
 * One mutex guards the lines and settings, so any thread may call in.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <deque>
#include <mutex>

namespace zandor {
namespace {

struct LogState {
    std::mutex mutex;
    std::deque<std::string> lines;
    bool echo = true;
    std::size_t kept = Log::kMaxKeptLines;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void Log::write(std::string_view line) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Added before trimming, so the newest line always survives and the oldest go first.
    s.lines.emplace_back(line);
    while (s.lines.size() > s.kept) s.lines.pop_front();
    // The length is passed explicitly because a string_view need not end in a null character.
    if (s.echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

std::vector<std::string> Log::lines() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // Returns a copy, which stays valid while other threads keep writing.
    return {s.lines.begin(), s.lines.end()};
}

// Searches only the lines still kept; one already trimmed is not found.
bool Log::contains(std::string_view text) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    for (const std::string& line : s.lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

void Log::clear() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
}

void Log::setKeptLines(std::size_t count) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    // A count of 0 becomes 1.
    s.kept = std::clamp<std::size_t>(count, 1, kMaxKeptLines);
    while (s.lines.size() > s.kept) s.lines.pop_front();
    // Hands back the blocks a long log grew into.
    s.lines.shrink_to_fit();
}

void Log::setEcho(bool echo) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

bool Log::echo() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    return s.echo;
}

// Gives the fewest digits that read back as the same float, so 0.1f becomes 0.1.
std::string shortestText(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace zandor
