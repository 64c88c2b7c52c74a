// Saved progress against a power cut, which loses more than a killed process does: whatever the
// disk had not been told to sync. A file system of our own sits over SQLite's default one and
// keeps, for every file, what a sync last made durable and each write since; at a random write or
// sync of a run of frames it takes what a disk would hold if the power went right then, and the
// store must open that as a sound file with the writes of exactly one finished frame.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/SqlitePreferences.h"
#include "tests/platform/prefs/PrefsTestSupport.h"

namespace zandor {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;
using testing::writeBytes;

enum class Cut {
    DropUnsynced,  // nothing written since a file's last sync reached the platter
    TearLastPage,  // everything did but the last write, of which only the first half did
};

// What the disk holds of one file: its bytes as of the last sync, and the writes and truncations
// since, in order.
struct FileOnDisk {
    struct Change {
        sqlite3_int64 offset = 0;
        std::string bytes;         // written at offset
        bool truncation = false;   // the file was cut to `offset` instead
    };
    std::string synced;
    std::vector<Change> unsynced;

    std::string afterCut(Cut cut) const {
        std::string bytes = synced;
        if (cut == Cut::DropUnsynced) return bytes;
        std::size_t lastWrite = unsynced.size();
        while (lastWrite > 0 && unsynced[lastWrite - 1].truncation) --lastWrite;
        for (std::size_t i = 0; i < unsynced.size() && i < lastWrite; ++i) {
            const Change& change = unsynced[i];
            const bool torn = i + 1 == lastWrite;
            apply(bytes, change, torn ? change.bytes.size() / 2 : change.bytes.size());
        }
        return bytes;
    }

    static void apply(std::string& bytes, const Change& change, std::size_t length) {
        const auto offset = static_cast<std::size_t>(change.offset);
        if (change.truncation) {
            bytes.resize(std::min(bytes.size(), offset));
            return;
        }
        if (bytes.size() < offset + length) bytes.resize(offset + length, '\0');
        std::memcpy(bytes.data() + offset, change.bytes.data(), length);
    }
};

// SQLite's default file system with a memory of what is durable. It never syncs the real disk:
// the files only have to be right while the process lives, and the durable state is its own.
class PowerCutDisk {
public:
    // Registers itself as the default; the previous default comes back when it goes.
    PowerCutDisk() {
        s_disk = this;
        m_base = sqlite3_vfs_find(nullptr);
        m_vfs = *m_base;
        m_vfs.zName = "zandor-power-cut";
        m_vfs.szOsFile = static_cast<int>(sizeof(File)) + m_base->szOsFile;
        m_vfs.pNext = nullptr;
        m_vfs.xOpen = &open;
        m_vfs.xDelete = &remove;
        m_methods = {};
        m_methods.iVersion = 2;  // with shared memory, which WAL needs, and without memory mapping
        m_methods.xClose = &close;
        m_methods.xRead = [](sqlite3_file* f, void* to, int n, sqlite3_int64 at) {
            return real(f)->pMethods->xRead(real(f), to, n, at);
        };
        m_methods.xWrite = &write;
        m_methods.xTruncate = &truncate;
        m_methods.xSync = &sync;
        m_methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
            return real(f)->pMethods->xFileSize(real(f), size);
        };
        m_methods.xLock = [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); };
        m_methods.xUnlock = [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); };
        m_methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
            return real(f)->pMethods->xCheckReservedLock(real(f), out);
        };
        m_methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
            return real(f)->pMethods->xFileControl(real(f), op, arg);
        };
        m_methods.xSectorSize = [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); };
        m_methods.xDeviceCharacteristics = [](sqlite3_file* f) {
            return real(f)->pMethods->xDeviceCharacteristics(real(f));
        };
        m_methods.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
            return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
        };
        m_methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
            return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
        };
        m_methods.xShmBarrier = [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); };
        m_methods.xShmUnmap = [](sqlite3_file* f, int deleteFlag) {
            return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
        };
        EXPECT_EQ(sqlite3_vfs_register(&m_vfs, 1), SQLITE_OK);
    }
    ~PowerCutDisk() {
        sqlite3_vfs_unregister(&m_vfs);
        sqlite3_vfs_register(m_base, 1);
        s_disk = nullptr;
    }
    PowerCutDisk(const PowerCutDisk&) = delete;
    PowerCutDisk& operator=(const PowerCutDisk&) = delete;

    // The power goes just before the `changes`-th write, truncation or sync from now in `folder`;
    // what the disk then holds is copied to `to`.
    void arm(const fs::path& folder, const fs::path& to, Cut cut, int changes) {
        std::lock_guard lock(m_mutex);
        m_folder = folder.string() + "/";
        m_to = to;
        m_cut = cut;
        m_changesLeft = changes;
        m_cutDone = false;
        m_cutFlag.store(false);
        m_files.clear();  // the earlier runs' files are gone, and no store is open
    }
    // Cuts now if it has not happened yet. Returns whether the cut came during the run.
    bool cutNowUnlessDone() {
        std::lock_guard lock(m_mutex);
        const bool during = m_cutDone;
        if (!m_cutDone) cutLocked();
        return during;
    }
    bool cutDone() const { return m_cutFlag.load(); }
    // Frames the game had finished (handed to the store) when the power went.
    void setFinishedFrames(int frames) { m_finishedFrames.store(frames); }
    int finishedFramesAtCut() const { return m_finishedAtCut; }

private:
    struct File {
        sqlite3_file base;
        std::string* name;  // null for SQLite's nameless temporary files, which are not tracked
        // the default file system's own file follows
    };
    static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<File*>(file) + 1); }
    static File* ours(sqlite3_file* file) { return reinterpret_cast<File*>(file); }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        File* f = ours(file);
        f->base.pMethods = nullptr;
        f->name = nullptr;
        const int code = s_disk->m_base->xOpen(s_disk->m_base, name, real(file), flags, outFlags);
        if (code != SQLITE_OK) return code;
        f->base.pMethods = &s_disk->m_methods;
        if (!name) return code;
        f->name = new std::string(name);
        std::lock_guard lock(s_disk->m_mutex);
        if (!s_disk->m_files.count(*f->name)) {
            // A file met for the first time is durable as it is: the disk had it before the run.
            FileOnDisk& disk = s_disk->m_files[*f->name];
            disk.synced = testing::readBytes(*f->name);
        }
        return code;
    }

    // A removal is durable at once (SQLite syncs what it must before it removes a file), so the
    // folder needs no real sync either.
    static int remove(sqlite3_vfs*, const char* name, int) {
        std::lock_guard lock(s_disk->m_mutex);
        s_disk->m_files.erase(name);
        return s_disk->m_base->xDelete(s_disk->m_base, name, 0);
    }

    static int close(sqlite3_file* file) {
        File* f = ours(file);
        delete f->name;
        f->name = nullptr;
        return real(file)->pMethods->xClose(real(file));
    }

    static int write(sqlite3_file* file, const void* bytes, int n, sqlite3_int64 at) {
        std::lock_guard lock(s_disk->m_mutex);
        if (FileOnDisk* disk = s_disk->changing(file))
            disk->unsynced.push_back({at, std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(n))});
        return real(file)->pMethods->xWrite(real(file), bytes, n, at);
    }

    static int truncate(sqlite3_file* file, sqlite3_int64 size) {
        std::lock_guard lock(s_disk->m_mutex);
        if (FileOnDisk* disk = s_disk->changing(file)) disk->unsynced.push_back({size, {}, true});
        return real(file)->pMethods->xTruncate(real(file), size);
    }

    static int sync(sqlite3_file* file, int) {
        std::lock_guard lock(s_disk->m_mutex);
        if (FileOnDisk* disk = s_disk->changing(file)) {
            disk->synced = testing::readBytes(*ours(file)->name);
            disk->unsynced.clear();
        }
        return SQLITE_OK;
    }

    // The tracked file about to change, after the power cut if this change is the one it falls on.
    FileOnDisk* changing(sqlite3_file* file) {
        const std::string* name = ours(file)->name;
        if (!name) return nullptr;
        if (!m_cutDone && name->rfind(m_folder, 0) == 0 && --m_changesLeft <= 0) cutLocked();
        return &m_files[*name];
    }

    void cutLocked() {
        m_cutDone = true;
        m_cutFlag.store(true);
        m_finishedAtCut = m_finishedFrames.load();
        for (const auto& [name, disk] : m_files)
            if (name.rfind(m_folder, 0) == 0)
                writeBytes(m_to / name.substr(m_folder.size()), disk.afterCut(m_cut));
    }

    static inline PowerCutDisk* s_disk = nullptr;
    sqlite3_vfs* m_base = nullptr;
    sqlite3_vfs m_vfs{};
    sqlite3_io_methods m_methods{};

    std::mutex m_mutex;
    std::map<std::string, FileOnDisk> m_files;
    std::string m_folder;
    fs::path m_to;
    Cut m_cut = Cut::DropUnsynced;
    int m_changesLeft = 0;
    bool m_cutDone = true;
    std::atomic<bool> m_cutFlag{false};
    std::atomic<int> m_finishedFrames{0};
    int m_finishedAtCut = 0;
};

// A run of frames as the game makes them: each writes "frame" and a few of eight keys, some wait
// for the writer as a frame a sixtieth of a second long would, some pause (a flush) and some quit
// and start the game again.
constexpr int kKeys = 8;

struct Played {
    std::vector<PreferenceMap> states{PreferenceMap{}};  // what the store holds after each frame
    int lastFlushedBeforeCut = 0;
};

std::string keyName(int k) { return "key." + std::to_string(k); }

PreferenceValue valueOf(int frame, int key) {
    switch (key % 3) {
    case 0: return frame * 10 + key;
    case 1: return static_cast<float>(frame) + 0.125f * static_cast<float>(key);
    default: return "frame " + std::to_string(frame) + " key " + std::to_string(key);
    }
}

std::unique_ptr<SqlitePreferences> openStore(const fs::path& file) {
    SqlitePreferences::Opened opened = SqlitePreferences::open(file);
    EXPECT_EQ(opened.failure, SqlitePreferences::Failure::None) << opened.reason;
    return std::move(opened.store);
}

Played play(PowerCutDisk& disk, const fs::path& file, std::mt19937& random, int frames) {
    Played run;
    std::unique_ptr<SqlitePreferences> store = openStore(file);
    if (!store) return run;
    const auto chance = [&](int inEvery) { return random() % inEvery == 0; };
    std::uint64_t handed = 0;  // frames this store was given, each of which writes
    for (int frame = 1; frame <= frames; ++frame) {
        PreferenceMap state = run.states.back();
        const auto write = [&](const std::string& key, const PreferenceValue& value) {
            testing::writeValue(*store, key, value);
            state.insert_or_assign(key, value);
        };
        write("frame", frame);
        for (int k = 0, writes = 1 + static_cast<int>(random() % 3); k < writes; ++k) {
            const int key = static_cast<int>(random() % kKeys);
            write(keyName(key), valueOf(frame, key));
        }
        run.states.push_back(std::move(state));
        disk.setFinishedFrames(frame);
        if (chance(12)) {
            store.reset();  // quitting flushes, and closing hands the log back to the file
            if (!disk.cutDone()) run.lastFlushedBeforeCut = frame;
            store = openStore(file);
            if (!store) return run;
            handed = 0;
            continue;
        }
        ++handed;
        if (chance(8)) {
            store->flush();
            if (!disk.cutDone()) run.lastFlushedBeforeCut = frame;
            continue;
        }
        store->endFrame();
        if (chance(2))
            while (store->committedFrames() < handed && !disk.cutDone())
                std::this_thread::yield();
    }
    store.reset();
    if (!disk.cutDone()) run.lastFlushedBeforeCut = frames;
    return run;
}

// Names the first difference between the reopened store and a frame's state, or nothing.
std::optional<std::string> differs(const Preferences& store, const PreferenceMap& state) {
    std::vector<std::string> keys{"frame"};
    for (int k = 0; k < kKeys; ++k) keys.push_back(keyName(k));
    for (const std::string& key : keys) {
        const auto wanted = state.find(key);
        if (store.hasKey(key) != (wanted != state.end())) return key + (store.hasKey(key) ? " is extra" : " is missing");
        if (wanted == state.end()) continue;
        if (testing::readLike(store, key, wanted->second) != wanted->second) return key + " holds another value";
    }
    return std::nullopt;
}

int cutPoints() {
    const char* asked = std::getenv("ZANDOR_POWER_CUTS");
    return asked ? std::max(2, std::atoi(asked)) : 1000;
}

TEST(PowerCut, TheStoreOpensSoundWithExactlyOneFinishedFrameNoOlderThanTheLastFlush) {
    Log::setEcho(false);
    PowerCutDisk disk;
    std::mt19937 random(20261223);
    const int rounds = cutPoints();
    int duringTheRun = 0;
    int lostUnflushedFrames = 0;  // the cut took frames a flush had not made safe: it bit
    for (int round = 0; round < rounds; ++round) {
        const Cut cut = round % 2 == 0 ? Cut::DropUnsynced : Cut::TearLastPage;
        SCOPED_TRACE(::testing::Message() << "cut point " << round
                                          << (cut == Cut::DropUnsynced ? ", unsynced writes dropped" : ", last page torn"));
        const TempFolder before;
        const TempFolder after;
        const int frames = 10 + static_cast<int>(random() % 30);
        // A frame costs a few writes and a sync now and then, opening a store a dozen; so most cuts
        // fall inside the run and some after its quit.
        disk.arm(before.path(), after.path(), cut, 1 + static_cast<int>(random() % (frames * 3)));
        Log::clear();
        const Played run = play(disk, before / "preferences.sqlite", random, frames);
        if (disk.cutNowUnlessDone()) ++duringTheRun;

        std::unique_ptr<SqlitePreferences> reopened = openStore(after / "preferences.sqlite");
        ASSERT_TRUE(reopened) << "the store did not open after the cut";
        const int frame = reopened->getInt("frame");
        ASSERT_LE(frame, disk.finishedFramesAtCut()) << "a frame not yet finished reached the disk";
        ASSERT_GE(frame, run.lastFlushedBeforeCut) << "a flushed frame was lost";
        if (const std::optional<std::string> difference = differs(*reopened, run.states[static_cast<std::size_t>(frame)]))
            FAIL() << "the store holds frame " << frame << " only in part: " << *difference;
        if (frame < disk.finishedFramesAtCut()) ++lostUnflushedFrames;
    }
    std::cout << rounds << " power cuts, " << duringTheRun << " during the run, " << lostUnflushedFrames
              << " losing frames finished but not flushed\n";
    EXPECT_GT(duringTheRun, rounds * 3 / 4) << "most cuts should fall inside the run, not after it";
}

}  // namespace
}  // namespace zandor
