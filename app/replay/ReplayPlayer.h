#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/Game.h"
#include "app/replay/ReplayFile.h"

namespace zandor {

// Plays a checked replay into a game, frame by frame: the recorded input events go into Input
// and the UI between frames as they did, each frame gets its recorded times, and the host's
// recorded answers and messages stand in for the live host's (which still hears every call, so
// that the stand-in's overlay shows what it showed). When the game asks the host something the
// recording does not have where it asks, the replay has gone off its recording: said once in the
// log, and the live host answers from there on.
class ReplayPlayer final : public PlayTap {
public:
    // Installs itself as the game's play tap (and its real-time clock, when the run had one).
    ReplayPlayer(Game& game, const ReplayFile& file);
    ~ReplayPlayer() override;
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // Feeds the events up to the next frame and returns that frame's unscaled seconds; none at
    // the end of the recording.
    std::optional<double> nextFrame();
    std::uint64_t framesPlayed() const { return m_frames; }
    // The frame just played only leads up to the part the replay is watched from.
    bool leadingUp() const { return m_frames < m_file.watchFrom; }
    bool wentOff() const { return m_wentOff; }

    void frameStarting(double, std::optional<double>) override {}
    bool callStatic(NativeBridge& host, std::string_view className, std::string_view method,
                    std::span<const HostArgument> arguments) override;
    std::optional<int> queryActivity(NativeBridge& host, std::string_view method) override;
    void takeMessages(NativeBridge& host, std::vector<HostMessage>& into) override;

private:
    void apply(const ReplayRecord& record);
    bool expect(RecordKind kind, const char* what);

    Game& m_game;
    const ReplayFile& m_file;
    ReplayCursor m_cursor;
    ReplayRecord m_record;   // reused
    double m_realTime = 0;
    std::uint64_t m_frames = 0;
    bool m_wentOff = false;
};

// Builds a game from the replay's header (an in-memory store seeded with its preferences, its
// seed, screen, date and host settings; device effects and downloads suppressed), plays the
// replay headless and ends with two lines: where it ended, and its state hash beside the one
// the recording ended with. A file that is not a whole replay of this version runs nothing.
// Returns 0 when the hashes agree, 1 otherwise.
int playReplayHeadless(const std::filesystem::path& file, const std::filesystem::path& contentDir, std::ostream& out);

// The parts of a replay's run, for any front end. openReplay() reads and checks the file and sets
// the random generator to its start; none, with the sentence to show, when it is refused.
// replaySettings() makes the game's settings from the header (no data folder: an in-memory
// store; device effects recorded, not made); prepareReplay() seeds the store, the screen and
// refuses downloads, before the host is installed and the start scene loaded. reportReplayEnd()
// prints the two closing lines and returns the exit status.
std::optional<ReplayFile> openReplay(const std::filesystem::path& file, std::string& refusal);
Game::Settings replaySettings(const ReplayFile& file, const std::filesystem::path& contentDir);
void prepareReplay(Game& game, const ReplayFile& file);
int reportReplayEnd(Game& game, const ReplayFile& file, const ReplayPlayer& player, double wallSeconds, std::ostream& out);

}  // namespace zandor
