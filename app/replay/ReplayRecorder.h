#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/replay/ReplayFile.h"
#include "platform/core/WorldSystem.h"
#include "platform/input/InputObserver.h"

namespace zandor {

// Records a run as it is played: every input event, each frame's times and what the host
// answers and sends, after a header taken when it starts (the seed, the scene, the whole
// preference table, the screen, the date and the host's settings). It keeps the run in memory,
// so that it can be saved as a replay at any moment (F9 on the desktop), and with recordTo() it
// also writes the whole run to a file.
//
// Main thread only. Recording a frame costs a few byte copies into buffers reserved at the start:
// nothing is allocated in steady play. The file's buffer goes to disk when it fills, at each scene
// load and at finish(). What is kept in memory is bounded (kMaxKeptBytes): a run past it is
// dropped (said once in the log), and from the next scene load on only the play since the last
// load is kept, which replays from a fresh scene and so may not play back exactly.
class ReplayRecorder final : public InputObserver, public PlayTap, public WorldSystem {
public:
    static constexpr std::size_t kFileBufferBytes = 256 * 1024;
    // About five hours of play in the window (1.6 KB a second); reserved, so only what is used is resident.
    static constexpr std::size_t kMaxKeptBytes = 32 * 1024 * 1024;

    // Starts hearing the game at once: make it before the first scene load. `start` gives the
    // seed, the start scene and the host; the rest of the header is read from the game.
    // `keptBytes` bounds what is kept for save() (smaller only in tests).
    ReplayRecorder(Game& game, const ReplayHeader& start, std::size_t keptBytes = kMaxKeptBytes);
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // From now on the whole run goes to `file` too (call it before the first frame); false with
    // the reason when it cannot be written.
    bool recordTo(const std::filesystem::path& file, std::string& error);
    // Ends the file with the frame count and the state hash the run ended with, and closes it.
    bool finish(std::uint64_t stateHash, std::string& error);
    // Writes what is kept as a replay ending with `stateHash`: the run from its start, watched
    // from the last scene load (wholeRun() true), or, once the run passed the bound, the play
    // since the last load. False with the reason when nothing is kept (the bound was passed
    // since the last load).
    bool save(const std::filesystem::path& file, std::uint64_t stateHash, std::string& error) const;
    bool wholeRun() const { return m_keptWholeRun; }

    std::uint64_t frames() const { return m_fileFrames; }
    std::uint64_t bytesRecorded() const { return m_fileBytes + m_file.size(); }

    void heard(const InputEvent& event) override;
    void frameStarting(double unscaledSeconds, std::optional<double> realTime) override;
    bool callStatic(NativeBridge& host, std::string_view className, std::string_view method,
                    std::span<const HostArgument> arguments) override;
    std::optional<int> queryActivity(NativeBridge& host, std::string_view method) override;
    void takeMessages(NativeBridge& host, std::vector<HostMessage>& into) override;
    void endOfFrame(World& world) override;

private:
    ReplayHeader headerNow(const std::string& scene) const;
    void keepFrom(const ReplayHeader& header);   // what is kept starts again with this header
    void keep();   // the scratch record, to the file and to what is kept
    void keepInMemoryOnly();
    void dropKept();
    void toFile(const std::uint8_t* data, std::size_t size);
    bool flushFile();

    Game& m_game;
    ReplayHeader m_start;
    std::vector<std::uint8_t> m_scratch;   // one record on its way
    std::vector<std::uint8_t> m_file;      // the file's bytes not yet written
    std::FILE* m_out = nullptr;
    std::filesystem::path m_outPath;
    std::size_t m_fileBytes = 0;           // written so far
    std::uint64_t m_fileFrames = 0;
    double m_fileLastSeconds = 0;
    bool m_writeFailed = false;

    // The header and records since the run's start (or, past the bound, since the last load).
    std::vector<std::uint8_t> m_kept;
    std::size_t m_keptBound;
    std::uint64_t m_keptFrames = 0;
    double m_keptLastSeconds = 0;
    std::uint64_t m_lastLoadFrame = 0;   // of the kept frames, the one the last load was noticed in
    bool m_keptWholeRun = true;
    bool m_keptDropped = false;          // the bound was passed since the last load

    GamepadState m_lastPad;
    std::uint64_t m_scenesLoaded = 0;   // the world's count when the last load was noticed
    bool m_loadsKnown = false;
};

}  // namespace zandor
