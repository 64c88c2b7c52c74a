// The soak: the bot plays the whole game again and again in one process, each playthrough from
// an empty store, and the resident memory is compared between the end of the warm-up and the end
// of the last playthrough. The warm-up is the first playthrough (which fills the model and sprite
// caches and the component pools) and one load of the game scene over itself, as a replay does:
// the new file is checked while the old scene still stands, so the pools once hold two game
// scenes, which a playthrough reaches only when the bot happens to replay a level. It fails when
// any playthrough does not complete every level, or the resident memory or the heap the program
// holds grew by more than 5 %.
//
//     build/default/bench/autoplay_soak [PLAYTHROUGHS]      (default 50)
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <malloc.h>
#include <unistd.h>

#include "app/Game.h"
#include "app/headless/Autoplay.h"
#include "app/headless/HeadlessRunner.h"
#include "platform/audio/RecordingMixer.h"
#include "platform/core/ComponentPool.h"
#include "platform/core/Handle.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"

namespace {

// Resident memory once the allocator has handed its free pages back (malloc_trim), so that the
// figure follows what the game holds rather than where the allocator's free space happens to lie.
double residentMiB() {
    ::malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// What the program holds of the heap now, as the allocator counts it: growth here is memory kept,
// where resident memory also moves with how the allocator's free space lies. Blocks the allocator
// mapped on their own (the component pools' chunks, large buffers) count with their whole size.
double heapInUseMiB() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The headless game's mixer records every sound it is asked for, for the tests that listen, in
// a ring of RecordingMixer::kMaxEvents reserved at once (9.6 MB): its pages become resident as it
// fills, about a thousand events a playthrough, which is the record growing and not the game.
// Emptied after each playthrough, the ring is filled again from its start, over pages already
// resident.
std::size_t clearSoundRecord(zandor::Game& game) {
    auto* recording = dynamic_cast<zandor::RecordingMixer*>(&game.mixer());
    if (!recording) return 0;
    const std::size_t kept = recording->events().size();
    recording->clearEvents();
    return kept;
}

double peakMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zandor;
    int playthroughs = 50;
    if (argc > 1) {
        std::string_view text(argv[1]);
        if (std::from_chars(text.data(), text.data() + text.size(), playthroughs).ec != std::errc() || playthroughs < 1) {
            std::cerr << "usage: autoplay_soak [PLAYTHROUGHS]\n";
            return 2;
        }
    }
    Log::setEcho(false);
    Game game({Game::findContent(std::nullopt), std::nullopt, true});
    if (!game.ready()) return 1;
    const double before = residentMiB();
    double afterFirst = 0, heapAfterFirst = 0;
    int failures = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i <= playthroughs; ++i) {
        installPreferences(nullptr);   // an empty store: a first launch
        std::ostringstream out;
        AutoplaySummary summary;
        int status = HeadlessRunner(game).autoplay({}, out, &summary);
        if (status != 0) {
            ++failures;
            std::cout << out.str();
        }
        if (i == 1) {
            game.world().loadScene("ZandorGame");
            game.step(HeadlessRunner::kFrameTime);
            game.world().loadScene("ZandorGame");
            game.step(HeadlessRunner::kFrameTime);
        }
        const std::size_t sounds = clearSoundRecord(game);
        const double now = residentMiB();
        int objects = 0;
        game.world().forEachObject([&](SceneObject&) { return ++objects, true; });
        if (i == 1) {
            afterFirst = now;
            heapAfterFirst = heapInUseMiB();
        }
        std::printf("playthrough %d: %d of %d levels completed, %d replays, %.1f s of game time; resident %.1f MiB, "
                    "heap in use %.2f MiB, %d scene objects, %zu tracked, %zu pool chunks, %zu sounds recorded\n",
                    i, summary.levelsCompleted, summary.levelsPlanned, summary.replays, summary.gameSeconds, now, heapInUseMiB(),
                    objects, trackedCount(), ComponentPool::totalChunkCount(), sounds);
        std::fflush(stdout);
    }
    const double after = residentMiB(), heapAfter = heapInUseMiB();
    const double growth = (after - afterFirst) / afterFirst * 100;
    const double heapGrowth = (heapAfter - heapAfterFirst) / heapAfterFirst * 100;
    std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    std::printf("soak: %d playthroughs in %.1f s, %d failed; resident %.1f MiB before the first, %.1f MiB after it and "
                "the warm-up, %.1f MiB after the last (%+.1f %%), peak %.1f MiB; heap in use %.2f MiB after the "
                "warm-up, %.2f MiB after the last (%+.1f %%)\n",
                playthroughs, wall.count(), failures, before, afterFirst, after, growth, peakMiB(), heapAfterFirst, heapAfter,
                heapGrowth);
    return failures == 0 && heapGrowth <= 5 && growth <= 5 ? 0 : 1;
}
