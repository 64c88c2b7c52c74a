#include "platform/prefs/SqlitePreferences.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace zandor {
namespace fs = std::filesystem;
using Failure = SqlitePreferences::Failure;

namespace {

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// The type column holds the PreferenceValue index. It is on disk, so the alternatives keep
// their order for good.
static_assert(std::is_same_v<std::variant_alternative_t<0, PreferenceValue>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<1, PreferenceValue>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<2, PreferenceValue>, std::string>);

// Long enough to ride out another process briefly holding the file, short enough that a quit
// does not hang on one that never lets go.
constexpr int kBusyTimeoutMs = 500;

constexpr const char* kUpsert = "INSERT OR REPLACE INTO prefs(key, type, value) VALUES (?1, ?2, ?3)";

struct Problem {
    Failure failure;
    std::string reason;
};

// Only SQLite's verdict on the bytes themselves justifies moving a player's file aside; anything
// else (permissions, a full disk, no memory) says nothing about the file being bad.
Problem problem(sqlite3* db, int code) {
    const int primary = code & 0xff;
    const bool badBytes = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return {badBytes ? Failure::Unreadable : Failure::Unwritable,
            db ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

int prepare(sqlite3* db, const char* sql, Statement& statement) {
    sqlite3_stmt* raw = nullptr;
    const int code = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    statement.reset(raw);
    return code;
}

// The first column of the first row of a pragma or query.
struct Answer {
    int code = SQLITE_OK;
    std::string text;
    int number = 0;
};

Answer ask(sqlite3* db, const char* sql) {
    Statement statement;
    Answer answer;
    answer.code = prepare(db, sql, statement);
    if (answer.code != SQLITE_OK) return answer;
    const int step = sqlite3_step(statement.get());
    if (step == SQLITE_ROW) {
        answer.text = columnText(statement.get(), 0);
        answer.number = sqlite3_column_int(statement.get(), 0);
    }
    answer.code = step == SQLITE_ROW || step == SQLITE_DONE ? SQLITE_OK : step;
    return answer;
}

// Reads the file's schema version, refusing files that are damaged or are not ours.
std::optional<Problem> inspect(sqlite3* db, int& version) {
    const Answer integrity = ask(db, "PRAGMA integrity_check(1)");
    if (integrity.code != SQLITE_OK) return problem(db, integrity.code);
    if (integrity.text != "ok") {
        // The answer starts with a "*** in database main ***" line; the last line names the damage.
        const std::size_t lastLine = integrity.text.rfind('\n');
        return Problem{Failure::Unreadable, "integrity check failed: " + integrity.text.substr(lastLine + 1)};
    }

    const Answer userVersion = ask(db, "PRAGMA user_version");
    const Answer tables = ask(db, "SELECT count(*) FROM sqlite_master");
    if (userVersion.code != SQLITE_OK) return problem(db, userVersion.code);
    if (tables.code != SQLITE_OK) return problem(db, tables.code);
    version = userVersion.number;
    if (version > SqlitePreferences::kSchemaVersion)
        return Problem{Failure::Unreadable,
                       "written by a newer build, schema version " + std::to_string(version)};
    if (version == 0 && tables.number > 0)
        return Problem{Failure::Unreadable, "its tables are not a preferences store"};
    return std::nullopt;
}

// Brings the file up to kSchemaVersion. Version 0 is a file without tables: new, or left empty by
// a crash before its first commit.
std::optional<Problem> migrate(sqlite3* db, int version) {
    if (version == SqlitePreferences::kSchemaVersion) return std::nullopt;
    const int code =
        sqlite3_exec(db,
                     "BEGIN IMMEDIATE;"
                     "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) WITHOUT ROWID;"
                     "PRAGMA user_version = 1;"
                     "COMMIT;",
                     nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) return std::nullopt;
    Problem failed = problem(db, code);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return failed;
}

std::optional<Problem> prepareForWriting(const fs::path& file, sqlite3* db, int version) {
    // WAL lets a commit append instead of rewriting pages, and with synchronous=NORMAL a killed
    // game still keeps every commit. Commits are not synced, so a power cut may lose those since
    // the last flush, which syncs them (Writer::makeDurable).
    const Answer mode = ask(db, "PRAGMA journal_mode=WAL");
    if (mode.code != SQLITE_OK) return problem(db, mode.code);
    if (mode.text != "wal")
        Log::write("Preferences store " + file.string() +
                   " cannot use write-ahead logging (journal mode stays " + mode.text +
                   "); saving each frame will be slower");
    const int code = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return problem(db, code);
    return migrate(db, version);
}

std::optional<PreferenceValue> columnValue(sqlite3_stmt* row, int typeColumn, int valueColumn) {
    switch (sqlite3_column_int(row, typeColumn)) {
    case 0:
        return PreferenceValue(sqlite3_column_int(row, valueColumn));
    case 1:
        return PreferenceValue(static_cast<float>(sqlite3_column_double(row, valueColumn)));
    case 2:
        return PreferenceValue(columnText(row, valueColumn));
    default:
        return std::nullopt;  // no build wrote such a row; guessing would be worse than dropping it
    }
}

std::optional<Problem> load(sqlite3* db, PreferenceMap& values) {
    Statement rows;
    if (prepare(db, "SELECT key, type, value FROM prefs", rows) != SQLITE_OK)
        return Problem{Failure::Unreadable, "its tables are not a preferences store"};
    int code;
    while ((code = sqlite3_step(rows.get())) == SQLITE_ROW)
        if (std::optional<PreferenceValue> value = columnValue(rows.get(), 1, 2))
            values.insert_or_assign(columnText(rows.get(), 0), std::move(*value));
    if (code != SQLITE_DONE) return problem(db, code);
    return std::nullopt;
}

int bindValue(sqlite3_stmt* statement, int column, const PreferenceValue& value) {
    return std::visit(
        [&](const auto& held) {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, int>)
                return sqlite3_bind_int(statement, column, held);
            else if constexpr (std::is_same_v<Held, float>)
                return sqlite3_bind_double(statement, column, held);
            else
                return sqlite3_bind_text(statement, column, held.data(), static_cast<int>(held.size()),
                                         SQLITE_STATIC);
        },
        value);
}

}  // namespace

// Owns the connection once the store is open, and commits what the main thread hands over. The
// mutex is only ever held to swap maps, never across disk work, so endFrame() cannot wait on I/O.
class SqlitePreferences::Writer {
public:
    Writer(fs::path file, Database db, Statement upsert)
        : m_file(std::move(file)),
          m_db(std::move(db)),
          m_upsert(std::move(upsert)),
          m_thread([this] { run(); }) {}

    ~Writer() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
        if (!m_pending.empty())
            Log::write("Preferences store " + m_file.string() + " closed with " +
                       std::to_string(m_pending.size()) + " changes it could not save; they are lost");
    }

    // Takes the frame's writes, leaving `frame` empty.
    void handOver(PreferenceMap& frame) {
        {
            std::lock_guard lock(m_mutex);
            if (m_pending.empty())
                m_pending.swap(frame);
            else
                for (auto& [key, value] : frame) m_pending.insert_or_assign(key, std::move(value));
            ++m_handedFrames;
            m_attemptWanted = true;
        }
        frame.clear();
        m_wake.notify_one();
    }

    // Returns once everything handed over is committed and synced to the disk, or once an
    // attempt to do so has failed since the call: a broken disk must not hang a quit.
    void waitUntilStored() {
        std::unique_lock lock(m_mutex);
        const std::uint64_t target = m_handedFrames;
        const bool inFlightCoversTarget =
            m_attemptsStarted > m_attemptsFinished && m_attemptThrough >= target && m_attemptSyncs;
        const std::uint64_t answeringAttempt = m_attemptsStarted + (inFlightCoversTarget ? 0 : 1);
        m_attemptWanted = true;  // retry a failed batch now rather than with the next frame
        m_syncWanted = true;
        m_wake.notify_one();
        m_stored.wait(lock,
                      [&] { return m_durableFrames >= target || m_attemptsFinished >= answeringAttempt; });
    }

    std::uint64_t committedFrames() const {
        std::lock_guard lock(m_mutex);
        return m_committedFrames;
    }

private:
    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] {
                return m_stopping || (m_attemptWanted && !m_pending.empty()) || m_syncWanted;
            });
            if (m_stopping) return;
            // With nothing pending, every frame handed over is committed already.
            PreferenceMap batch = std::exchange(m_pending, {});
            const std::uint64_t through = m_handedFrames;
            const bool sync = std::exchange(m_syncWanted, false);
            m_attemptWanted = false;
            ++m_attemptsStarted;
            m_attemptThrough = through;
            m_attemptSyncs = sync;
            lock.unlock();

            const bool stored = batch.empty() || commit(batch);
            const bool durable = stored && sync && makeDurable();
            report(stored && (durable || !sync));
            if (stored) batch.clear();  // frees outside the lock, which endFrame() may be waiting for

            lock.lock();
            if (stored)
                m_committedFrames = through;
            else
                m_pending.merge(batch);  // keeps the newer value of a key written again meanwhile
            if (durable) m_durableFrames = through;
            ++m_attemptsFinished;
            m_stored.notify_all();
        }
    }

    // All or nothing, so a crash or a full disk never leaves half a frame on disk.
    bool commit(const PreferenceMap& writes) {
        if (!execute("BEGIN IMMEDIATE")) return false;
        for (const auto& [key, value] : writes)
            if (!storeOne(key, value)) return rollBack();
        return execute("COMMIT") || rollBack();
    }

    // A checkpoint syncs the log before it copies the log's pages into the file, and the file
    // after; it is the one way to sync the commits that synchronous=NORMAL left unsynced.
    bool makeDurable() {
        const int code = sqlite3_wal_checkpoint_v2(m_db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (code == SQLITE_OK) return true;
        m_error = sqlite3_errmsg(m_db.get());
        return false;
    }

    bool storeOne(const std::string& key, const PreferenceValue& value) {
        sqlite3_stmt* upsert = m_upsert.get();
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, static_cast<int>(value.index()));
        bindValue(upsert, 3, value);
        const int code = sqlite3_step(upsert);
        if (code != SQLITE_DONE) m_error = sqlite3_errmsg(m_db.get());
        // Drops the bound pointers into `writes`, which the caller is about to free.
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
        return code == SQLITE_DONE;
    }

    bool execute(const char* sql) {
        if (sqlite3_exec(m_db.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        m_error = sqlite3_errmsg(m_db.get());
        return false;
    }

    bool rollBack() {
        sqlite3_exec(m_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }

    // One line when saving starts failing and one when it recovers, not one per frame.
    void report(bool stored) {
        if (!stored && !m_failing)
            Log::write("Cannot save preferences to " + m_file.string() + " (" + m_error +
                       "); keeping the changes in memory and retrying with the next frame");
        if (stored && m_failing) Log::write("Preferences saved to " + m_file.string() + " again");
        m_failing = !stored;
    }

    const fs::path m_file;
    Database m_db;
    Statement m_upsert;
    std::string m_error;     // writer thread only
    bool m_failing = false;  // writer thread only

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;    // the writer waits for work
    std::condition_variable m_stored;  // flushes wait for attempts
    PreferenceMap m_pending;
    std::uint64_t m_handedFrames = 0;
    std::uint64_t m_committedFrames = 0;
    std::uint64_t m_durableFrames = 0;  // committed and synced
    std::uint64_t m_attemptsStarted = 0;
    std::uint64_t m_attemptsFinished = 0;
    std::uint64_t m_attemptThrough = 0;  // the last frame in the latest attempt
    bool m_attemptWanted = false;
    bool m_syncWanted = false;     // a flush waits for the disk to be synced
    bool m_attemptSyncs = false;   // the latest attempt syncs after committing
    bool m_stopping = false;
    std::thread m_thread;  // last: it runs on everything above
};

SqlitePreferences::Opened SqlitePreferences::open(const fs::path& file) {
    const auto failed = [](Problem problem) {
        return Opened{nullptr, problem.failure, std::move(problem.reason)};
    };
    const auto made = [&](PreferenceMap loaded, std::unique_ptr<Writer> writer) {
        Opened opened;
        opened.store.reset(new SqlitePreferences(file, std::move(loaded), std::move(writer)));
        return opened;
    };

    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Database db(raw);  // SQLite hands back a handle even when the open fails, to carry the message
    if (code != SQLITE_OK) return failed(problem(raw, code));
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // SQLite quietly opens a write-protected file read-only: the progress in it is still the
    // player's to read.
    const bool readOnly = sqlite3_db_readonly(raw, "main") == 1;

    // Closing the last connection would otherwise checkpoint the -wal into the file and delete it,
    // destroying what a refused file still holds.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    int version = 0;
    PreferenceMap loaded;
    if (readOnly) {
        // Nothing to write to, so no connection is kept. Whoever protected the file wants it left
        // as it is, so even a damaged one is not moved aside; one without tables yet holds nothing.
        std::optional<Problem> refused = inspect(raw, version);
        if (!refused && version == kSchemaVersion) refused = load(raw, loaded);
        if (refused) return failed({Failure::Unwritable, "write-protected, and " + refused->reason});
        return made(std::move(loaded), nullptr);
    }
    if (std::optional<Problem> refused = inspect(raw, version)) return failed(*refused);
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (std::optional<Problem> refused = prepareForWriting(file, raw, version)) return failed(*refused);
    if (std::optional<Problem> refused = load(raw, loaded)) return failed(*refused);
    Statement upsert;
    if (const int prepared = prepare(raw, kUpsert, upsert); prepared != SQLITE_OK)
        return failed(problem(raw, prepared));

    return made(std::move(loaded), std::make_unique<Writer>(file, std::move(db), std::move(upsert)));
}

SqlitePreferences::SqlitePreferences(fs::path file, PreferenceMap loaded, std::unique_ptr<Writer> writer)
    : m_file(std::move(file)), m_table(std::move(loaded)), m_writer(std::move(writer)) {}

SqlitePreferences::~SqlitePreferences() { flush(); }

void SqlitePreferences::set(std::string_view key, PreferenceValue value) {
    if (m_writer) assignPreference(m_frameWrites, key, value);
    m_table.set(key, std::move(value));
}

void SqlitePreferences::endFrame() {
    if (!m_frameWrites.empty()) m_writer->handOver(m_frameWrites);
}

void SqlitePreferences::flush() {
    if (!m_writer) return;
    endFrame();
    m_writer->waitUntilStored();
}

std::uint64_t SqlitePreferences::committedFrames() const { return m_writer ? m_writer->committedFrames() : 0; }

}  // namespace zandor
