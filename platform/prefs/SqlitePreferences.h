#pragma once

#include "platform/prefs/MemoryPreferences.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace zandor {

// A store kept in one SQLite file. Reads are answered by an in-memory copy loaded at open, so they
// never touch the disk; each frame's writes go, at endFrame(), to a writer thread that commits
// them in one transaction, so a slow disk delays the saving and never the frame. A batch that
// fails to commit stays in memory and is retried with the next one. Commits survive a killed
// process at once; flush() also syncs them to the disk, so that they survive a power cut.
//
// A write-protected file is opened read-only: its values are read, changes live in memory for the
// run, and nothing is ever written to it.
class SqlitePreferences final : public Preferences {
public:
    enum class Failure {
        None,
        Unreadable,  // not a database, damaged, or someone else's: move it aside and start afresh
        Unwritable,  // the file cannot be opened or written where it is
    };
    struct Opened {
        std::unique_ptr<SqlitePreferences> store;  // null unless failure is None
        Failure failure = Failure::None;
        std::string reason;
    };
    // Opens or creates the store; never touches a file it finds unreadable or write-protected.
    static Opened open(const std::filesystem::path& file);

    ~SqlitePreferences() override;  // flushes
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    bool hasKey(std::string_view key) const override { return m_table.hasKey(key); }
    int getInt(std::string_view key, int missing = 0) const override { return m_table.getInt(key, missing); }
    float getFloat(std::string_view key, float missing = 0.0f) const override {
        return m_table.getFloat(key, missing);
    }
    std::string getString(std::string_view key, std::string_view missing = {}) const override {
        return m_table.getString(key, missing);
    }

    void setInt(std::string_view key, int value) override { set(key, value); }
    void setFloat(std::string_view key, float value) override { set(key, value); }
    void setString(std::string_view key, std::string_view value) override { set(key, std::string(value)); }

    void forEachValue(const std::function<void(const std::string&, const PreferenceValue&)>& visit) const override {
        m_table.forEachValue(visit);
    }

    void endFrame() override;
    void flush() override;

    // How many frames that wrote something are committed, oldest first, so a test that kills the
    // game can tell finished frames from those still in flight. Safe from any thread. Always 0 for
    // a read-only store.
    std::uint64_t committedFrames() const;
    const std::filesystem::path& file() const { return m_file; }
    // The file was write-protected: nothing this run changes is saved.
    bool readOnly() const { return !m_writer; }

    // Bumped with every change of the table layout; open() migrates older files up to it.
    static constexpr int kSchemaVersion = 1;

private:
    class Writer;
    SqlitePreferences(std::filesystem::path file, PreferenceMap loaded, std::unique_ptr<Writer> writer);
    void set(std::string_view key, PreferenceValue value);

    std::filesystem::path m_file;
    MemoryPreferences m_table;    // main thread only
    PreferenceMap m_frameWrites;  // main thread only; handed over at endFrame()
    std::unique_ptr<Writer> m_writer;   // null when read-only
};

}  // namespace zandor
