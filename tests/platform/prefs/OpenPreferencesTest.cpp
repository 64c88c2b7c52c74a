/*
 * Damages, replaces or write-protects preference stores on disk and checks that openPreferences
 * still returns a store the program can use. An unreadable file is moved aside and a fresh SQLite
 * store begins; a write-protected one is read but left as it is; a folder that cannot be written
 * gives a store in memory. The helpers make the file contents in scratch folders, and the tests
 * put them where the store is looked for. The log is cleared before an opening whose messages are
 * counted, so that one problem can be shown to give one line.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <fstream>
#include <random>

#include "platform/prefs/SqlitePreferences.h"
#include "tests/platform/prefs/PrefsTestSupport.h"

namespace zandor {
namespace {

namespace fs = std::filesystem;
using testing::logLinesWith;
using testing::RawDatabase;
using testing::readBytes;
using testing::TempFolder;
using testing::writeBytes;

// The fixed seed gives the same bytes in each run, so a failure can be repeated.
std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

// 400 keys of 200 characters are at least 80,000 bytes, about 20 pages of 4096, which gives the
// damage tests a middle to hit.
void fill(Preferences& store, const std::string& prefix, int keys) {
    for (int i = 0; i < keys; ++i) store.setString(prefix + std::to_string(i), std::string(200, 'x'));
}

// The bytes of a real store, after `change` has had its way with the file through SQLite.
std::string storeFile(int keys, const char* change = nullptr) {
    const TempFolder scratch;
    // The store is a temporary and closes at the end of this statement, so its contents are in the
    // main file before that is changed or read.
    fill(*openPreferences(scratch.path()), "key.", keys);
    if (change) RawDatabase(scratch / "preferences.sqlite").execute(change);
    return readBytes(scratch / "preferences.sqlite");
}

std::string truncatedStore() {
    const std::string whole = storeFile(400);
    // The first half keeps SQLite's header, so the file still looks like a database at its start
    // while later pages are gone.
    return whole.substr(0, whole.size() / 2);
}

// A store damaged in the middle of its file while its -wal still holds later commits, as a failing
// disk might leave it: the log must not be checkpointed into the damaged file.
std::pair<std::string, std::string> damagedStoreWithLog() {
    const TempFolder scratch;
    fill(*openPreferences(scratch.path()), "key.", 400);
    std::unique_ptr<Preferences> store = openPreferences(scratch.path());
    fill(*store, "more.", 20);
    store->flush();
    // Both files are read while the store is open. Closing the last connection makes SQLite
    // checkpoint the log into the main file and delete it, which would leave no later commits to
    // test with.
    std::string file = readBytes(scratch / "preferences.sqlite");
    std::string log = readBytes(scratch / "preferences.sqlite-wal");
    // Overwrites bytes 16384 to 20479 and keeps the file's length, so the header stays whole and
    // the damage shows only further in.
    file.replace(4 * 4096, 4096, randomBytes(4096, 3));
    return {std::move(file), std::move(log)};
}

// A valid SQLite file whose table is not the store's, so being able to open it is not enough to
// accept it.
std::string otherProgramsDatabase() {
    const TempFolder scratch;
    RawDatabase(scratch / "other.db").execute("CREATE TABLE saves(slot INTEGER, data BLOB)");
    return readBytes(scratch / "other.db");
}

// Without a suffix this finds only the moved main files; with "-wal" or "-shm" it finds only the
// moved files of that kind. Counting main files thus gives one per incident, with or without a log
// beside it.
std::vector<fs::path> movedAside(const TempFolder& folder, const std::string& suffix = "") {
    std::vector<fs::path> moved;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        const bool sidecar = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.starts_with("preferences.sqlite.corrupt-") && sidecar == !suffix.empty() &&
            (suffix.empty() || name.ends_with(suffix)))
            moved.push_back(entry.path());
    }
    return moved;
}

TEST(PrefsRecovery, AnUnreadableFileIsMovedAsideUntouchedAndAFreshStoreStarts) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string leftoverLog;  // a -wal beside it, which must go along
    };
    const auto [damaged, damagedLog] = damagedStoreWithLog();
    const Case cases[] = {
        {"random bytes", randomBytes(8192, 7), ""},
        {"random bytes with a leftover log", randomBytes(4096, 8), randomBytes(4096, 9)},
        {"a truncated store", truncatedStore(), ""},
        {"a damaged store with its log", damaged, damagedLog},
        {"another program's database", otherProgramsDatabase(), ""},
        {"a store from a newer build", storeFile(3, "PRAGMA user_version = 2"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TempFolder folder;
        const fs::path file = folder / "preferences.sqlite";
        writeBytes(file, c.bytes);
        if (!c.leftoverLog.empty()) writeBytes(fs::path(file.string() + "-wal"), c.leftoverLog);
        // The window opened here also covers the second opening below, so the single line expected
        // later shows that the fresh store opens without a complaint.
        Log::clear();

        std::unique_ptr<Preferences> store = openPreferences(folder.path());
        // The type tells a fresh store on disk from the memory store that openPreferences falls
        // back on.
        ASSERT_TRUE(dynamic_cast<SqlitePreferences*>(store.get()));
        EXPECT_FALSE(store->hasKey("key.0"));
        store->setInt("fresh", 1);
        // Closes the store before it is opened again, so the value read next must come from disk.
        store.reset();
        EXPECT_EQ(openPreferences(folder.path())->getInt("fresh"), 1) << "the fresh store saves";

        const std::vector<fs::path> moved = movedAside(folder);
        ASSERT_EQ(moved.size(), 1u);
        // Compared inside EXPECT_TRUE so that a failure does not print kilobytes of binary data.
        EXPECT_TRUE(readBytes(moved[0]) == c.bytes) << "the moved file was changed";
        if (!c.leftoverLog.empty()) {
            // The log must keep the moved file's name plus "-wal", since SQLite finds a log by its
            // database's name.
            EXPECT_TRUE(readBytes(moved[0].string() + "-wal") == c.leftoverLog);
        }
        const std::vector<std::string> lines = logLinesWith("was unreadable");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].find('\n'), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("Preferences store " + file.string() + " was unreadable ("),
                  std::string::npos);
        EXPECT_NE(lines[0].find("moved it to " + moved[0].string() + " and started a fresh store"),
                  std::string::npos)
            << lines[0];
    }
}

TEST(PrefsRecovery, EveryUnreadableFileIsKeptWhenItHappensAgain) {
    const TempFolder folder;
    const std::string first = randomBytes(4096, 1), second = randomBytes(4096, 2);
    for (const std::string& bytes : {first, second}) {
        // In the second round this replaces the fresh store that the first round left, so the same
        // folder meets an unreadable file twice.
        writeBytes(folder / "preferences.sqlite", bytes);
        openPreferences(folder.path());
    }
    const std::vector<fs::path> moved = movedAside(folder);
    ASSERT_EQ(moved.size(), 2u);
    const std::string a = readBytes(moved[0]), b = readBytes(moved[1]);
    // Directory iteration has no fixed order, so either pairing is right as long as both contents
    // survive.
    EXPECT_TRUE((a == first && b == second) || (a == second && b == first));
}

// Append mode leaves the contents of an existing file alone, while a missing file is created, so
// the probe also tells whether a folder accepts new files.
bool writable(const fs::path& file) { return std::ofstream(file, std::ios::app).good(); }

// Data folders that the store cannot write. Permissions do not stop root, which is who CI runs as,
// so those cases only run where they bite; a path through a regular file stops everyone.
std::vector<std::pair<std::string, fs::path>> unwritableFolders(const TempFolder& parent) {
    std::vector<std::pair<std::string, fs::path>> folders;
    writeBytes(parent / "afile", "not a folder");
    folders.emplace_back("a path through a regular file", parent / "afile" / "sub");

    const fs::path readOnly = parent / "readonly";
    fs::create_directory(readOnly);
    // Read and execute let the owner list and enter the folder but not create files in it.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    if (!writable(readOnly / "probe")) folders.emplace_back("a read-only folder", readOnly);

    return folders;
}

// Sets or clears the file system's immutable flag, which stops root as well (where the file system
// and the capabilities allow it).
bool setImmutable(const fs::path& file, bool on) {
    const int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    // The current flags are read first so that only the immutable bit changes; if that read fails,
    // nothing is written back.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// Write-protects a file as well as this machine lets us, and lifts it again at the end.
class WriteProtection {
public:
    explicit WriteProtection(fs::path file) : m_file(std::move(file)) {
        // The permissions come first because an immutable file refuses a change of mode. The flag
        // is added only if the file can still be written, as it can for root.
        fs::permissions(m_file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        if (writable(m_file)) setImmutable(m_file, true);
    }
    ~WriteProtection() {
        // The flag has to go before the permissions can be restored, and before the folder holding
        // the file can be deleted.
        setImmutable(m_file, false);
        fs::permissions(m_file, fs::perms::owner_read | fs::perms::owner_write);
    }
    bool holds() const { return !writable(m_file); }

private:
    fs::path m_file;
};

TEST(PrefsRecovery, AWriteProtectedStoreIsReadButNeverWritten) {
    const TempFolder folder;
    const fs::path file = folder / "preferences.sqlite";
    {
        std::unique_ptr<Preferences> store = openPreferences(folder.path());
        store->setInt("level", 3);
        store->setString("name", "Ana");
    }
    const std::string before = readBytes(file);
    // Declared after the folder, so it is destroyed first and the protection is lifted before the
    // folder cleans up.
    const WriteProtection protection(file);
    if (!protection.holds()) GTEST_SKIP() << "nothing here stops this user writing the file";

    Log::clear();
    std::unique_ptr<Preferences> store = openPreferences(folder.path());
    EXPECT_EQ(store->getInt("level"), 3);
    EXPECT_EQ(store->getString("name"), "Ana");
    store->setInt("level", 4);
    store->endFrame();
    store->flush();
    EXPECT_EQ(store->getInt("level"), 4) << "the run goes on with what it changed";
    // Closing is one more moment at which a store could write, so it happens before the bytes are
    // compared.
    store.reset();

    EXPECT_EQ(readBytes(file), before);
    EXPECT_TRUE(movedAside(folder).empty());
    const std::vector<std::string> lines = logLinesWith(file.string());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Preferences store " + file.string() +
                            " is write-protected; its progress is read, but progress will not be saved this run");
}

TEST(PrefsRecovery, AFolderThatCannotBeWrittenGivesOneLogLineAndAWorkingMemoryStore) {
    const TempFolder parent;
    for (const auto& [what, folder] : unwritableFolders(parent)) {
        SCOPED_TRACE(what);
        Log::clear();
        std::unique_ptr<Preferences> store = openPreferences(folder);
        ASSERT_TRUE(dynamic_cast<MemoryPreferences*>(store.get()));
        store->setString("name", "Ana");
        store->endFrame();
        store->flush();
        EXPECT_EQ(store->getString("name"), "Ana");

        const std::vector<std::string> lines = logLinesWith(folder.string());
        // One line has to cover the opening, the change, the end of the frame and the flush; later
        // saves must not repeat the complaint.
        ASSERT_EQ(lines.size(), 1u);
        // Only the beginning and end are fixed; the reason in the brackets differs between the
        // cases.
        EXPECT_TRUE(lines[0].starts_with("Cannot write preferences in " + folder.string() + " ("))
            << lines[0];
        EXPECT_TRUE(lines[0].ends_with("); progress will not be saved this run")) << lines[0];
    }
}

}  // namespace
}  // namespace zandor
