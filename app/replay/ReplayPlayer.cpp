/*
 * Plays a recorded run through a live Game and tells whether it ended in the same state.
 * openReplay sets up Random, prepareReplay the preferences and the screen, and ReplayPlayer then
 * feeds the records in. nextFrame applies the input up to the next Frame record; while the game
 * steps that frame, its host calls take the records that follow. Both sides move one shared
 * cursor, so the game has to ask the host in the recorded order. After the first mismatch
 * m_wentOff stays set: input and frames still come from the recording, answers from the live host.
 */
#include "app/replay/ReplayPlayer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>

#include "app/headless/HeadlessRunner.h"
#include "app/replay/StateHash.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/host/StandInHost.h"
#include "platform/prefs/Preferences.h"

namespace zandor {

// The cursor refers to file, and the game gets both this pointer and a clock that reads
// m_realTime, so the file and the game have to outlive the player.
ReplayPlayer::ReplayPlayer(Game& game, const ReplayFile& file) : m_game(game), m_file(file), m_cursor(file) {
    m_game.setPlayTap(this);
    // The recording's clock, or none when real time was the sum of its frame times.
    m_realTime = std::max(m_file.header.startRealTime, 0.0);
    // The clock stands still within a frame: m_realTime moves only when nextFrame meets a frame
    // that has a real time.
    if (m_file.realTime) m_game.setRealtimeClock([this] { return m_realTime; });
    else m_game.setRealtimeClock({});
}

// Takes back the tap and the clock, which would otherwise point to a player that is gone.
ReplayPlayer::~ReplayPlayer() {
    m_game.setPlayTap(nullptr);
    m_game.setRealtimeClock({});
}

std::optional<double> ReplayPlayer::nextFrame() {
    while (m_cursor.next(m_record)) {
        switch (m_record.kind) {
            case RecordKind::Frame:
                ++m_frames;
                // Set before returning, so that the step the caller now runs already sees this
                // frame's time.
                if (m_record.realTime) m_realTime = *m_record.realTime;
                return m_record.frameSeconds;
            case RecordKind::End: return std::nullopt;
            case RecordKind::HostCall: case RecordKind::HostQuery: case RecordKind::HostMessages:
                // Host records are used up by callStatic, queryActivity and takeMessages during a
                // step. One that is still here was never asked for; only the first is logged, and
                // later ones are skipped.
                if (!m_wentOff)
                    Log::write("Replay: off the recording at frame " + std::to_string(m_frames) +
                               ": the recording has an answer of the host the game did not ask for");
                m_wentOff = true;
                break;
            default: apply(m_record); break;
        }
    }
    return std::nullopt;
}

void ReplayPlayer::apply(const ReplayRecord& r) {
    Input& input = m_game.input();
    UiEvents& ui = m_game.ui();
    // What a pointer runs may load or destroy: that waits until it has returned, as it did.
    World::Guard guard(m_game.world());
    switch (r.kind) {
        case RecordKind::TouchDown: input.touchDown(r.id, r.position); break;
        case RecordKind::TouchMove: input.touchMove(r.id, r.position); break;
        case RecordKind::TouchUp: input.touchUp(r.id, r.position); break;
        case RecordKind::CancelTouches: input.cancelTouches(); break;
        case RecordKind::Key: input.setKey(r.key, r.held); break;
        case RecordKind::ReleaseKeys: input.releaseAllKeys(); break;
        case RecordKind::Gamepad: input.setGamepad(r.gamepad); break;
        case RecordKind::ScreenSize:
            // The reader took both as whole numbers from 1 to 16384, so the casts lose nothing.
            input.setScreenSize(static_cast<int>(r.position.x), static_cast<int>(r.position.y));
            break;
        case RecordKind::PointerDown: ui.pointerDown(r.id, r.position); break;
        case RecordKind::PointerMove: ui.pointerMove(r.id, r.position); break;
        case RecordKind::PointerUp: ui.pointerUp(r.id, r.position); break;
        case RecordKind::PointerCancel: ui.pointerCancel(r.id, r.position); break;
        // nextFrame deals with frames, host records and the end itself.
        default: break;
    }
}

// On true, m_record holds the matching record. Only the kind is compared, since the recording does
// not store which method was called. On a mismatch the cursor stays where it is, so input and
// frames are not lost.
bool ReplayPlayer::expect(RecordKind kind, const char* what) {
    if (m_wentOff) return false;
    if (m_cursor.peek() == kind) {
        m_cursor.next(m_record);
        return true;
    }
    Log::write("Replay: off the recording at frame " + std::to_string(m_frames) + ": the game " + what +
               " where the recording has none; the host answers from here on");
    m_wentOff = true;
    return false;
}

bool ReplayPlayer::callStatic(NativeBridge& host, std::string_view className, std::string_view method,
                              std::span<const HostArgument> arguments) {
    // The live host is called even when the recording has the result, so whatever the call does
    // there still happens; only its result is replaced. queryActivity asks the host only when
    // there is no recorded answer.
    const bool made = host.callStatic(className, method, arguments);
    return expect(RecordKind::HostCall, "called the host") ? m_record.callResult : made;
}

std::optional<int> ReplayPlayer::queryActivity(NativeBridge& host, std::string_view method) {
    if (expect(RecordKind::HostQuery, "asked the host")) return m_record.answer;
    return host.queryActivity(method);
}

void ReplayPlayer::takeMessages(NativeBridge& host, std::vector<HostMessage>& into) {
    host.takeMessages(into);
    if (m_wentOff) return;
    // The live host's own messages are dropped: the recorded ones stand in for them.
    into.clear();
    // Not a mismatch: a frame in which no messages came has no record.
    if (m_cursor.peek() != RecordKind::HostMessages) return;
    m_cursor.next(m_record);
    // The list can be moved out, because readRecord clears it before filling it again.
    into = std::move(m_record.messages);
}

// Random is shared by the whole program, so anything that draws from it after this call shifts the
// numbers the game will get.
std::optional<ReplayFile> openReplay(const std::filesystem::path& path, std::string& refusal) {
    std::string error;
    std::optional<ReplayFile> file = readReplayFile(path, error);
    if (file) {
        Random::seed(file->header.seed);
        // An empty state means a run that began fresh from the seed, which the line above has
        // already set.
        if (!file->header.randomState.empty() && !Random::setState(file->header.randomState)) {
            error = "is damaged: its random state cannot be read";
            file.reset();
        }
    }
    // Joins into one sentence, such as "zandor: the replay a.bin is not a Zandor replay; nothing
    // was played".
    if (!file) refusal = "zandor: the replay " + path.string() + " " + error + "; nothing was played";
    return file;
}

// Host settings and date come from the header, so the game gets the recorded day and not today's.
Game::Settings replaySettings(const ReplayFile& file, const std::filesystem::path& contentDir) {
    Game::Settings settings{contentDir, std::nullopt, true, file.header.settings, file.header.date};
    return settings;
}

void prepareReplay(Game& game, const ReplayFile& file) {
    const ReplayHeader& h = file.header;
    for (const auto& [key, value] : h.preferences) {
        if (const int* i = std::get_if<int>(&value)) preferences().setInt(key, *i);
        else if (const float* f = std::get_if<float>(&value)) preferences().setFloat(key, *f);
        else preferences().setString(key, std::get<std::string>(value));
    }
    // The UI takes its size from the input at each step, as it did in the recording; until then
    // it has the game's default, as it had there.
    game.input().setScreenSize(h.screenWidth, h.screenHeight);
    game.downloader().refuseAll("a replay downloads nothing");
}

// Returns 0 when the state hashes match and 1 when they differ, in line with the 1 that
// playReplayHeadless returns for a replay it cannot play.
int reportReplayEnd(Game& game, const ReplayFile& file, const ReplayPlayer& player, double wallSeconds, std::ostream& out) {
    World& world = game.world();
    const std::uint64_t hash = game.stateHash();
    char line[256];
    std::snprintf(line, sizeof line, "%llu frames, %.2f s of game time, %.3f s wall time",
                  static_cast<unsigned long long>(player.framesPlayed()), world.time().time(), wallSeconds);
    out << "replay ended in scene " << world.activeSceneName() << ": " << line << "\n";
    const bool same = hash == file.hash;
    out << "state hash " << formatStateHash(hash) << " (the recording ended with " << formatStateHash(file.hash)
        << (same ? ": the same)" : ": they differ)") << "\n";
    return same ? 0 : 1;
}

int playReplayHeadless(const std::filesystem::path& path, const std::filesystem::path& contentDir, std::ostream& out) {
    std::string refusal;
    std::optional<ReplayFile> file = openReplay(path, refusal);
    if (!file) {
        out << refusal << "\n";
        return 1;
    }
    // Started after the file was read and checked: the wall time covers building the game, loading
    // the scene and all steps.
    const auto start = std::chrono::steady_clock::now();
    // As the bot's runs: a long replay keeps the end of the log, not all of it.
    Log::setKeptLines(HeadlessRunner::kAutoplayLogLines);
    Game game(replaySettings(*file, contentDir));
    if (!game.ready()) return 1;
    prepareReplay(game, *file);
    World& world = game.world();
    // For the other host kind the game keeps the bridge it was built with.
    if (file->header.host == ReplayHost::StandIn) game.setBridge(std::make_unique<StandInHost>(world, game.hostSettings()));
    // Built before the scene loads, so that host calls made during the load meet the tap too.
    // Declared after the game, it is destroyed first, and its destructor still finds the game
    // alive.
    ReplayPlayer player(game, *file);
    if (!world.loadScene(file->header.startScene)) {
        out << "zandor: the replay's start scene " << file->header.startScene << " cannot be loaded\n";
        return 1;
    }
    while (std::optional<double> seconds = player.nextFrame()) game.step(*seconds);
    std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
    return reportReplayEnd(game, *file, player, wall.count(), out);
}

}  // namespace zandor
