#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <limits>

#include "platform/prefs/SqlitePreferences.h"
#include "tests/platform/prefs/PrefsTestSupport.h"

namespace zandor {
namespace {

using testing::expectHolds;
using testing::logLinesWith;
using testing::RawDatabase;
using testing::TempFolder;
using testing::writeValue;

std::unique_ptr<SqlitePreferences> openSqlite(const TempFolder& folder) {
    SqlitePreferences::Opened opened = SqlitePreferences::open(folder / "preferences.sqlite");
    EXPECT_TRUE(opened.store) << opened.reason;
    return std::move(opened.store);
}

TEST(SqlitePrefs, EveryValueReadsBackExactlyAfterClosingAndReopening) {
    struct Case {
        const char* key;
        PreferenceValue value;
    };
    const Case cases[] = {
        {"level", 12},
        {"lowest", INT_MIN},
        {"highest", INT_MAX},
        {"volume", 0.1f},
        {"sensitivity", -1234.5678f},
        {"tiny", 1e-30f},
        {"huge", std::numeric_limits<float>::max()},
        {"far", std::numeric_limits<float>::infinity()},
        {"quoted", "He said \"it's fine\" and left \\ behind"},
        {"injection", "'); DROP TABLE prefs; --"},
        {"greeting", "你好，世界"},
        {"empty", ""},
        {"bytes", "\x01\x7f\xc3\xa9\xff tab\there\nnewline"},
        {"'); DROP TABLE prefs; --", 1},
        {"玩家名字", "张伟"},
        {"key with \"quotes\" and 'apostrophes'", 2.5f},
    };
    const TempFolder folder;
    {
        std::unique_ptr<Preferences> store = openPreferences(folder.path());
        ASSERT_TRUE(dynamic_cast<SqlitePreferences*>(store.get()));
        for (const Case& c : cases) writeValue(*store, c.key, c.value);
    }  // closing without an endFrame() or flush() of our own
    std::unique_ptr<Preferences> reopened = openPreferences(folder.path());
    for (const Case& c : cases) expectHolds(*reopened, c.key, c.value);
}

TEST(SqlitePrefs, FlushStoresEveryWriteBeforeItReturns) {
    const TempFolder folder;
    std::unique_ptr<SqlitePreferences> game = openSqlite(folder);
    game->setInt("ended", 1);
    game->endFrame();
    game->setString("pending", "not ended yet");
    game->flush();

    // A second store loads from the file alone while the first is still open.
    std::unique_ptr<SqlitePreferences> reader = openSqlite(folder);
    EXPECT_EQ(reader->getInt("ended"), 1);
    EXPECT_EQ(reader->getString("pending"), "not ended yet");
    EXPECT_EQ(RawDatabase(folder / "preferences.sqlite").ask("PRAGMA journal_mode"), "wal");
}

TEST(SqlitePrefs, AFailedCommitIsLoggedOnceKeptAndRetriedWithTheNextFrame) {
    const TempFolder folder;
    std::unique_ptr<SqlitePreferences> store = openSqlite(folder);
    store->setInt("a", 1);
    store->flush();
    ASSERT_EQ(store->committedFrames(), 1u);

    Log::clear();
    {
        // Another connection holding the write lock makes every commit fail, as a full disk would.
        RawDatabase blocker(store->file());
        blocker.execute("BEGIN IMMEDIATE");
        store->setInt("b", 2);
        store->flush();  // must come back although nothing could be stored
        store->setInt("c", 3);
        store->flush();
        EXPECT_EQ(store->committedFrames(), 1u);
        EXPECT_EQ(store->getInt("b"), 2) << "reads still see the unsaved writes";
        EXPECT_EQ(logLinesWith("Cannot save preferences to " + store->file().string()).size(), 1u);
        blocker.execute("COMMIT");
    }
    store->setInt("d", 4);
    store->flush();
    EXPECT_EQ(store->committedFrames(), 4u) << "the retried frames are committed with the next one";
    EXPECT_EQ(logLinesWith("Preferences saved to " + store->file().string() + " again").size(), 1u);

    store.reset();
    std::unique_ptr<SqlitePreferences> reopened = openSqlite(folder);
    for (const char* key : {"a", "b", "c", "d"}) EXPECT_TRUE(reopened->hasKey(key)) << key;
    EXPECT_EQ(reopened->getInt("c"), 3);
}

// --- A game killed at a random moment -------------------------------------------------------

// Each frame writes several keys; a frame that reached the disk shows as all of them agreeing.
// "slot.N" cycles so the table stays small however long the child runs.
constexpr int kSlots = 1000;

void writeFrame(Preferences& store, int frame) {
    store.setInt("frame", frame);
    store.setInt("slot." + std::to_string(frame % kSlots), frame);
    store.setFloat("score", static_cast<float>(frame) * 0.25f);
    store.setString("name", "frame " + std::to_string(frame));
}

// Plays frames as fast as it can and reports, through `reports`, each new count of frames the
// store says it has committed. Ends only when killed.
[[noreturn]] void playUntilKilled(const std::filesystem::path& folder, int reports) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a parent that died
    Log::setEcho(false);
    SqlitePreferences::Opened opened = SqlitePreferences::open(folder / "preferences.sqlite");
    if (!opened.store) ::_exit(2);
    SqlitePreferences& store = *opened.store;
    const int first = store.getInt("frame") + 1;  // later rounds go on from what survived
    std::uint64_t reported = 0;
    for (int frame = first;; ++frame) {
        writeFrame(store, frame);
        store.endFrame();
        const std::uint64_t committed = store.committedFrames();
        if (committed == reported) continue;
        reported = committed;
        const std::int64_t lastFrame = first - 1 + static_cast<std::int64_t>(committed);
        if (::write(reports, &lastFrame, sizeof lastFrame) != sizeof lastFrame) ::_exit(3);
    }
}

// Reads frame reports until `killAfter` have come, kills the child, and returns the last frame it
// reported committed.
std::int64_t killAfterReports(pid_t child, int reports, int killAfter) {
    std::int64_t last = 0;
    std::int64_t frame = 0;
    for (int received = 0; ::read(reports, &frame, sizeof frame) == sizeof frame;) {
        last = frame;
        if (++received == killAfter) ::kill(child, SIGKILL);
    }  // the pipe ends once the child is dead, after any reports still buffered in it
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child ended by itself, status " << status;
    return last;
}

TEST(SqlitePrefs, AKilledGameKeepsEveryFrameItReportedCommittedAndNoHalfFrames) {
    const TempFolder folder;
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        int reports[2];
        ASSERT_EQ(::pipe(reports), 0);
        const pid_t child = ::fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            ::close(reports[0]);
            playUntilKilled(folder.path(), reports[1]);
        }
        ::close(reports[1]);
        const std::int64_t reported = killAfterReports(child, reports[0], 20 * round);
        ::close(reports[0]);

        Log::clear();
        std::unique_ptr<SqlitePreferences> store = openSqlite(folder);
        ASSERT_TRUE(store);
        EXPECT_TRUE(logLinesWith("unreadable").empty());
        const int frame = store->getInt("frame");
        ASSERT_GE(frame, reported) << "a frame reported committed was lost";
        EXPECT_EQ(store->getFloat("score"), static_cast<float>(frame) * 0.25f);
        EXPECT_EQ(store->getString("name"), "frame " + std::to_string(frame));
        for (int past = std::max(1, frame - kSlots + 1); past <= frame; ++past)
            ASSERT_EQ(store->getInt("slot." + std::to_string(past % kSlots)), past) << "frame " << frame;
    }
}

}  // namespace
}  // namespace zandor
