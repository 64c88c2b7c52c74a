#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace zandor {

using PreferenceValue = std::variant<int, float, std::string>;

// Small named settings and progress (volume, unlocked levels, the player's name) that outlive a
// run. The game reads and writes them synchronously on the main thread, so every store answers
// reads from memory and leaves the disk to endFrame() and flush().
//
// A key holds one typed value. A missing key, or one holding another type, reads as the reader's
// missing value: 0, 0.0f and "" unless it passes its own. Keys are case-sensitive UTF-8.
class Preferences {
public:
    virtual ~Preferences() = default;

    virtual bool hasKey(std::string_view key) const = 0;
    virtual int getInt(std::string_view key, int missing = 0) const = 0;
    virtual float getFloat(std::string_view key, float missing = 0.0f) const = 0;
    virtual std::string getString(std::string_view key, std::string_view missing = {}) const = 0;

    // Seen at once by later reads; writing another type replaces the value and its type.
    virtual void setInt(std::string_view key, int value) = 0;
    virtual void setFloat(std::string_view key, float value) = 0;
    virtual void setString(std::string_view key, std::string_view value) = 0;

    // Every key with its value, in no particular order: what a replay starts from and what the
    // state hash reads.
    virtual void forEachValue(const std::function<void(const std::string&, const PreferenceValue&)>& visit) const = 0;

    // Hands this frame's writes to storage without waiting for it.
    virtual void endFrame() {}
    // Waits until every write so far is stored: call it on quit, pause and going to background.
    virtual void flush() {}
};

// The store the running game uses; never null (an in-memory store until the app installs one).
Preferences& preferences();
// Flushes and replaces the running store; a null store installs an in-memory one.
void installPreferences(std::unique_ptr<Preferences> store);

// The store kept as "preferences.sqlite" in `dataFolder`, which is created if needed. Never
// fails: an unreadable file is moved aside for a fresh store, a write-protected one is read but
// not saved to, and a folder that cannot be written gives an in-memory store; each time the log
// says so in one line.
std::unique_ptr<Preferences> openPreferences(const std::filesystem::path& dataFolder);

// $XDG_DATA_HOME/zandor, else ~/.local/share/zandor.
std::filesystem::path defaultDataFolder();

}  // namespace zandor
