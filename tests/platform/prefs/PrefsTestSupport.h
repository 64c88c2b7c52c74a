/*
 * Helpers for tests of preference stores: scratch folders, raw file bytes, log searches, typed
 * reads and writes, and a direct SQLite connection. writeValue and readLike let the type held in a
 * PreferenceValue select the setter or getter, and expectHolds uses readLike to probe one key
 * under three types. Declare a TempFolder before the stores and connections that use it: locals
 * are destroyed in reverse order, so the files are then closed before the folder is removed.
 */
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/MemoryPreferences.h"

namespace zandor::testing {

// A fresh folder under the system temp folder, removed with everything in it.
class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> s_count{0};
        // The process id keeps test programs running side by side apart, and the counter keeps
        // apart several folders within one process.
        m_path = std::filesystem::temp_directory_path() /
                 ("zandor-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(s_count++));
        // Process ids get reused, so a folder left by an earlier run that died could have this
        // very name; its old files must not leak into the test.
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() {
        // The overloads taking an error_code report failure instead of throwing; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ignored;
        // A test may have taken rights away from the folder itself. The owner needs them back
        // before the entries inside can be deleted.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    // A copy would remove the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// Opening at the end makes tellg() give the size. For a file that cannot be opened it gives -1,
// which is clamped to 0, so a missing file and an empty one both come back as "".
inline std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Replaces whatever the file held. The temporary stream is closed at the end of the statement, so
// the bytes are written out before the function returns; a failure to write is not reported.
inline void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Matches plain substrings and keeps the log's order; an empty `text` matches every line.
inline std::vector<std::string> logLinesWith(std::string_view text) {
    std::vector<std::string> found;
    for (std::string& line : Log::lines())
        if (line.find(text) != std::string::npos) found.push_back(std::move(line));
    return found;
}

// Reads `key` as the type of `missing`, passing it as the reader's missing value.
inline PreferenceValue readLike(const Preferences& store, std::string_view key,
                                const PreferenceValue& missing) {
    // The explicit return type is needed because std::visit demands the same result type for each
    // alternative. The result therefore also carries the type that was asked for, which
    // expectHolds compares.
    return std::visit(
        [&](const auto& fallback) -> PreferenceValue {
            using Type = std::decay_t<decltype(fallback)>;
            if constexpr (std::is_same_v<Type, int>)
                return store.getInt(key, fallback);
            else if constexpr (std::is_same_v<Type, float>)
                return store.getFloat(key, fallback);
            else
                return store.getString(key, fallback);
        },
        missing);
}

// Writes `value` with the setter of its type.
inline void writeValue(Preferences& store, std::string_view key, const PreferenceValue& value) {
    std::visit(
        [&](const auto& held) {
            using Type = std::decay_t<decltype(held)>;
            // The branch is chosen at compile time, so a float is never narrowed into setInt.
            // Whatever is neither int nor float goes to setString.
            if constexpr (std::is_same_v<Type, int>)
                store.setInt(key, held);
            else if constexpr (std::is_same_v<Type, float>)
                store.setFloat(key, held);
            else
                store.setString(key, held);
        },
        value);
}

// `key` holds `value`: it reads back in its own type and as the missing value in every other.
inline void expectHolds(const Preferences& store, std::string_view key, const PreferenceValue& value) {
    // Needed besides the reads below: a stored -77 would read as -77 whether or not the key
    // existed.
    EXPECT_TRUE(store.hasKey(key)) << key;
    for (const PreferenceValue& missing :
         {PreferenceValue(-77), PreferenceValue(-7.5f), PreferenceValue("<none>")}) {
        const PreferenceValue expected = missing.index() == value.index() ? value : missing;
        EXPECT_EQ(readLike(store, key, missing), expected)
            << "key " << key << ", read as type " << missing.index();
    }
}

// A second, plain connection to a store's file, as another process would have.
class RawDatabase {
public:
    explicit RawDatabase(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &m_db), SQLITE_OK) << file;
    }
    // Also right after a failed open, since closing a null handle does nothing. A transaction
    // still open on this connection is rolled back.
    ~RawDatabase() { sqlite3_close(m_db); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    void execute(const char* sql) {
        EXPECT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(m_db);
    }

    // The first column of the first row, as text.
    std::string ask(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        std::string answer;
        EXPECT_EQ(sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr), SQLITE_OK) << sql;
        // No row and an SQL NULL both leave the answer empty, so a caller cannot tell them from an
        // empty text.
        if (sqlite3_step(statement) == SQLITE_ROW)
            if (const unsigned char* text = sqlite3_column_text(statement, 0))
                answer = reinterpret_cast<const char*>(text);
        // Only after the copy above, because the text belongs to the statement. An unfinalized
        // statement would also keep sqlite3_close from closing the connection.
        sqlite3_finalize(statement);
        return answer;
    }

private:
    sqlite3* m_db = nullptr;
};

}  // namespace zandor::testing
