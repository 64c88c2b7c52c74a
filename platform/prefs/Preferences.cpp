#include "platform/prefs/Preferences.h"

#include "platform/core/Log.h"
#include "platform/prefs/MemoryPreferences.h"
#include "platform/prefs/SqlitePreferences.h"

#include <cstdlib>
#include <ctime>
#include <system_error>
#include <utility>

namespace zandor {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "preferences.sqlite";

std::unique_ptr<Preferences>& runningStore() {
    static std::unique_ptr<Preferences> store = [] {
        // Touching the log first makes it outlive this store, whose destructor may still log at exit.
        Log::echo();
        return std::make_unique<MemoryPreferences>();
    }();
    return store;
}

std::unique_ptr<Preferences> inMemory(const fs::path& folder, const std::string& reason) {
    Log::write("Cannot write preferences in " + folder.string() + " (" + reason +
               "); progress will not be saved this run");
    return std::make_unique<MemoryPreferences>();
}

fs::path withSuffix(const fs::path& file, const std::string& suffix) {
    return fs::path(file.string() + suffix);
}

bool taken(const fs::path& name) {
    std::error_code ignored;
    return fs::exists(name, ignored) || fs::exists(withSuffix(name, "-wal"), ignored);
}

fs::path asideName(const fs::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const fs::path first = withSuffix(file, std::string(".corrupt-") + stamp);
    fs::path name = first;
    for (int copy = 2; taken(name); ++copy) name = withSuffix(first, "-" + std::to_string(copy));
    return name;
}

// Renames rather than deletes: the file may hold a player's progress that a later build or a
// support engineer can still recover. Its -wal goes along, since SQLite would otherwise replay
// the old file's log into the fresh store.
bool moveAside(const fs::path& file, fs::path& aside, std::error_code& error) {
    aside = asideName(file);
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path sidecar = withSuffix(file, suffix);
        if (fs::exists(sidecar, error)) fs::rename(sidecar, withSuffix(aside, suffix), error);
        if (error) return false;
    }
    fs::rename(file, aside, error);
    return !error;
}

}  // namespace

Preferences& preferences() { return *runningStore(); }

void installPreferences(std::unique_ptr<Preferences> store) {
    if (!store) store = std::make_unique<MemoryPreferences>();
    std::unique_ptr<Preferences> previous = std::exchange(runningStore(), std::move(store));
    previous->flush();
}

std::unique_ptr<Preferences> openPreferences(const fs::path& dataFolder) {
    std::error_code error;
    fs::create_directories(dataFolder, error);
    if (error) return inMemory(dataFolder, error.message());

    const fs::path file = dataFolder / kFileName;
    SqlitePreferences::Opened opened = SqlitePreferences::open(file);
    if (opened.failure == SqlitePreferences::Failure::Unreadable) {
        fs::path aside;
        if (!moveAside(file, aside, error))
            return inMemory(dataFolder,
                            "cannot move aside unreadable " + file.string() + ": " + error.message());
        Log::write("Preferences store " + file.string() + " was unreadable (" + opened.reason +
                   "); moved it to " + aside.string() + " and started a fresh store");
        opened = SqlitePreferences::open(file);
    }
    if (!opened.store) return inMemory(dataFolder, opened.reason);
    if (opened.store->readOnly())
        Log::write("Preferences store " + file.string() +
                   " is write-protected; its progress is read, but progress will not be saved this run");
    return std::move(opened.store);
}

fs::path defaultDataFolder() {
    // The XDG rules say to ignore a relative $XDG_DATA_HOME.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && fs::path(data).is_absolute())
        return fs::path(data) / "zandor";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/zandor";
    return "zandor";  // no home at all, as for some service accounts: the working directory
}

}  // namespace zandor
