// What saving preferences costs a frame, and what the writer thread pays to commit one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/SqlitePreferences.h"

namespace {

using zandor::SqlitePreferences;

// A store in a fresh folder under the temp folder, removed with it afterwards.
class BenchStore {
public:
    explicit BenchStore(const char* name)
        : m_folder(std::filesystem::temp_directory_path() /
                   ("zandor-prefs-bench-" + std::to_string(::getpid()) + name)) {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_store = SqlitePreferences::open(m_folder / "preferences.sqlite").store;
    }
    ~BenchStore() {
        m_store.reset();
        std::filesystem::remove_all(m_folder);
    }
    SqlitePreferences* operator->() { return m_store.get(); }
    explicit operator bool() const { return m_store != nullptr; }

private:
    std::filesystem::path m_folder;
    std::unique_ptr<SqlitePreferences> m_store;
};

std::vector<std::string> keyNames(std::int64_t count) {
    std::vector<std::string> keys;
    for (std::int64_t i = 0; i < count; ++i)
        keys.push_back("progress.level" + std::to_string(i) + ".bestTime");
    return keys;
}

// The main thread's share of a frame that writes N values: the sets and the endFrame() that hands
// them to the writer. The writer commits meanwhile, as it does in the game.
void FrameWithWrites(benchmark::State& state) {
    BenchStore store("-frame");
    if (!store) return state.SkipWithError("cannot open a store in the temp folder");
    const std::vector<std::string> keys = keyNames(state.range(0));
    int value = 0;
    for (auto _ : state) {
        for (const std::string& key : keys) store->setInt(key, ++value);
        store->endFrame();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    store->flush();
}
BENCHMARK(FrameWithWrites)->Arg(1)->Arg(10)->Arg(100);

// One frame of N writes until it is committed: the hand-over, the writer waking, one transaction,
// and the count of committed frames moving. This is what the writer spends per frame when it
// keeps up; the commit is not synced, as the game's are not.
void CommitOfAFrame(benchmark::State& state) {
    BenchStore store("-commit");
    if (!store) return state.SkipWithError("cannot open a store in the temp folder");
    const std::vector<std::string> keys = keyNames(state.range(0));
    int value = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        for (const std::string& key : keys) store->setInt(key, ++value);
        store->endFrame();
        ++frames;
        while (store->committedFrames() < frames) std::this_thread::yield();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CommitOfAFrame)->Arg(1)->Arg(10)->Arg(100)->UseRealTime();

// The same frame saved by a flush(), as a pause or a quit saves it: committed, then synced to the
// disk by a checkpoint so that it survives a power cut.
void FlushOfAFrame(benchmark::State& state) {
    BenchStore store("-flush");
    if (!store) return state.SkipWithError("cannot open a store in the temp folder");
    const std::vector<std::string> keys = keyNames(state.range(0));
    int value = 0;
    for (auto _ : state) {
        for (const std::string& key : keys) store->setInt(key, ++value);
        store->flush();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FlushOfAFrame)->Arg(1)->Arg(10)->Arg(100)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
