/*
 * Turns the input events, frame starts and host answers it hears into encoded records and sends
 * them two ways: through a buffer to an optional file, and into a bounded copy in memory that
 * save() can write out. Each hook builds its record in one scratch buffer, which is empty again
 * before the next. The two copies keep their own frame counts and last frame times, because the
 * one in memory can start again at a scene load while the file runs from the start.
 */
#include "app/replay/ReplayRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/Device.h"
#include "platform/prefs/Preferences.h"

namespace zandor {

namespace {

// Compares exactly, without a tolerance, so the smallest stick movement counts as a new state.
bool samePad(const GamepadState& a, const GamepadState& b) {
    return a.connected == b.connected && a.leftStick == b.leftStick && a.rightStick == b.rightStick &&
           a.leftTrigger == b.leftTrigger && a.rightTrigger == b.rightTrigger && a.buttons == b.buttons;
}

bool writeWhole(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        error = file.string() + " cannot be written: " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // The close pushes out what stdio still holds, so a full disk may show only here; it runs even
    // after a short write.
    const bool closed = std::fclose(out) == 0;
    if (!written || !closed) error = file.string() + " could not be written whole";
    return written && closed;
}

// Whole mebibytes read as MiB, the rest as KiB rounded down: 33554432 gives "32 MiB", 1572864
// gives "1536 KiB".
std::string sizeText(std::size_t bytes) {
    if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + " MiB";
    return std::to_string(bytes / 1024) + " KiB";
}

}  // namespace

// The kept copy gets its header before the observers are installed, so no record can come ahead of
// it. m_start first holds the caller's values, which headerNow() copies and then completes from
// the game.
ReplayRecorder::ReplayRecorder(Game& game, const ReplayHeader& start, std::size_t keptBytes)
    : m_game(game), m_start(start), m_keptBound(keptBytes) {
    m_scratch.reserve(4096);
    m_file.reserve(kFileBufferBytes);
    m_kept.reserve(m_keptBound);
    m_start = headerNow(start.startScene);
    keepFrom(m_start);
    m_game.input().setObserver(this);
    m_game.ui().setObserver(this);
    m_game.setPlayTap(this);
    m_game.world().addSystem(*this);
}

// Unhooks from the game before the members go. An open file is closed without writing what m_file
// still holds; finish() does that, and leaves m_out null so that nothing is closed twice.
ReplayRecorder::~ReplayRecorder() {
    m_game.world().removeSystem(*this);
    m_game.setPlayTap(nullptr);
    m_game.ui().setObserver(nullptr);
    m_game.input().setObserver(nullptr);
    if (m_out) std::fclose(m_out);
}

// Begins as a copy of m_start, so fields not set below keep the run's values. A start time of -1
// stands for no real-time clock, and a screen side of 0 becomes 1.
ReplayHeader ReplayRecorder::headerNow(const std::string& scene) const {
    ReplayHeader header = m_start;
    header.startScene = scene;
    header.randomState = Random::state();
    header.startRealTime = m_game.hasRealtimeClock() ? m_game.world().time().realTime() : -1;
    header.screenWidth = std::clamp(m_game.input().screenWidth(), 1, kMaxReplayScreenSide);
    header.screenHeight = std::clamp(m_game.input().screenHeight(), 1, kMaxReplayScreenSide);
    const LocalDate today = m_game.device().localDate();
    header.date = {std::clamp(today.year, 1970, 9999), today.month, today.day};
    header.settings = m_game.hostSettings();
    header.preferences.clear();
    preferences().forEachValue([&](const std::string& key, const PreferenceValue& value) { header.preferences.emplace_back(key, value); });
    // By key, so that the same table always reads as the same bytes.
    std::sort(header.preferences.begin(), header.preferences.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return header;
}

void ReplayRecorder::keepFrom(const ReplayHeader& header) {
    m_kept.clear();
    replay_encoding::header(m_kept, header);
    m_keptFrames = 0;
    // The first frame after a header is encoded against 0, not against the frame played before it.
    m_keptLastSeconds = 0;
    m_lastLoadFrame = 0;
    m_keptDropped = false;
    // A large preference table can pass the bound with the header alone. The dropped flag is
    // cleared above, so that dropKept() can set it again.
    if (m_kept.size() > m_keptBound) dropKept();
}

void ReplayRecorder::dropKept() {
    const std::string bound = sizeText(m_keptBound);
    // Read before it is cleared below: the first drop loses the whole run, later ones only the
    // play since a load. Nothing sets it back to true.
    if (m_keptWholeRun)
        Log::write("Replay: the run passed " + bound + " and is not kept; from the next scene load F9 saves the play " +
                   "since the last load, which may not play back exactly");
    else
        Log::write("Replay: the play since the last scene load passed " + bound + "; F9 saves nothing until the next load");
    m_keptWholeRun = false;
    m_keptDropped = true;
    m_kept.clear();
}

bool ReplayRecorder::recordTo(const std::filesystem::path& file, std::string& error) {
    m_out = std::fopen(file.c_str(), "wb");
    if (!m_out) {
        error = file.string() + " cannot be written: " + std::strerror(errno);
        return false;
    }
    m_outPath = file;
    // The run's own start: a file named after the first frame still starts where the run did.
    m_file.clear();
    replay_encoding::header(m_file, m_start);
    return true;
}

// Flushes first when the record would not fit, so the buffer never grows: with a capacity of
// 262144 bytes and 262100 held, a record of 100 goes into an emptied buffer.
void ReplayRecorder::toFile(const std::uint8_t* data, std::size_t size) {
    if (!m_out) return;
    if (m_file.size() + size > m_file.capacity()) flushFile();
    // A record larger than the whole buffer goes straight out. The flush above has already run in
    // that case, so the order of bytes holds.
    if (size > m_file.capacity()) {
        m_writeFailed |= std::fwrite(data, 1, size, m_out) != size;
        m_fileBytes += size;
        return;
    }
    m_file.insert(m_file.end(), data, data + size);
}

// m_writeFailed is never cleared, so one failed write makes each later flush, and finish(), report
// failure.
bool ReplayRecorder::flushFile() {
    if (!m_out) return false;
    if (!m_file.empty()) {
        m_writeFailed |= std::fwrite(m_file.data(), 1, m_file.size(), m_out) != m_file.size();
        m_fileBytes += m_file.size();
        m_file.clear();
    }
    m_writeFailed |= std::fflush(m_out) != 0;
    return !m_writeFailed;
}

void ReplayRecorder::keep() {
    // The file comes first, because keepInMemoryOnly() empties the scratch buffer.
    toFile(m_scratch.data(), m_scratch.size());
    keepInMemoryOnly();
}

void ReplayRecorder::keepInMemoryOnly() {
    if (!m_keptDropped) {
        // A record that exactly reaches the bound is still kept; one byte more drops everything
        // kept, that record included.
        if (m_kept.size() + m_scratch.size() > m_keptBound) dropKept();
        else m_kept.insert(m_kept.end(), m_scratch.begin(), m_scratch.end());
    }
    m_scratch.clear();
}

void ReplayRecorder::heard(const InputEvent& event) {
    if (event.kind == InputEvent::Kind::Gamepad) {
        // Repeated pad states add nothing to a replay and are left out. m_lastPad starts as a
        // default state, so a first event equal to that is left out too.
        if (samePad(*event.gamepad, m_lastPad)) return;
        m_lastPad = *event.gamepad;
    }
    replay_encoding::input(m_scratch, event);
    keep();
}

void ReplayRecorder::frameStarting(double unscaledSeconds, std::optional<double> realTime) {
    // The count is first taken here, so scenes loaded before the first frame do not pass for a
    // load during play.
    if (!m_loadsKnown) {
        m_scenesLoaded = m_game.world().scenesLoaded();
        m_loadsKnown = true;
    }
    // The frame is encoded twice, since the previous time may differ: after a restart the kept
    // copy's is 0 while the file's is that of the last frame.
    replay_encoding::frame(m_scratch, unscaledSeconds, m_fileLastSeconds, realTime);
    toFile(m_scratch.data(), m_scratch.size());
    m_scratch.clear();
    m_fileLastSeconds = unscaledSeconds;
    ++m_fileFrames;
    replay_encoding::frame(m_scratch, unscaledSeconds, m_keptLastSeconds, realTime);
    m_keptLastSeconds = unscaledSeconds;
    ++m_keptFrames;
    keepInMemoryOnly();
}

bool ReplayRecorder::callStatic(NativeBridge& host, std::string_view className, std::string_view method,
                                std::span<const HostArgument> arguments) {
    // The live host answers first, and only its result is recorded, without the names or
    // arguments.
    const bool made = host.callStatic(className, method, arguments);
    replay_encoding::hostCall(m_scratch, made);
    keep();
    return made;
}

std::optional<int> ReplayRecorder::queryActivity(NativeBridge& host, std::string_view method) {
    std::optional<int> answer = host.queryActivity(method);
    replay_encoding::hostQuery(m_scratch, answer);
    keep();
    return answer;
}

void ReplayRecorder::takeMessages(NativeBridge& host, std::vector<HostMessage>& into) {
    host.takeMessages(into);
    if (into.empty()) return;
    replay_encoding::hostMessages(m_scratch, into);
    keep();
}

void ReplayRecorder::endOfFrame(World& world) {
    if (!m_loadsKnown || world.scenesLoaded() == m_scenesLoaded) return;
    // A scene was loaded in this frame: the bug a player saves the run for most likely shows
    // from here. A run too long to keep starts again from here, with the store as it is now.
    m_scenesLoaded = world.scenesLoaded();
    // While the whole run is kept, a load only marks its frame: one noticed in frame 120 stores
    // 120, which save() puts in the end record.
    if (m_keptWholeRun) m_lastLoadFrame = m_keptFrames;
    else keepFrom(headerNow(world.activeSceneName()));
    if (m_out && !flushFile()) Log::write("Replay: " + m_outPath.string() + " could not be written whole");
}

bool ReplayRecorder::finish(std::uint64_t stateHash, std::string& error) {
    if (!m_out) return true;
    replay_encoding::end(m_scratch, m_fileFrames, stateHash);
    toFile(m_scratch.data(), m_scratch.size());
    m_scratch.clear();
    // Flush and close both run before either result is looked at, so a failed flush still closes
    // the file.
    const bool flushed = flushFile();
    const bool closed = std::fclose(m_out) == 0;
    m_out = nullptr;
    if (!flushed || !closed) {
        error = m_outPath.string() + " could not be written whole";
        return false;
    }
    if (bytesRecorded() > kMaxReplayBytes) {
        error = m_outPath.string() + " holds " + std::to_string(bytesRecorded() / (1024 * 1024)) + " MiB, more than a replay may (" +
                sizeText(kMaxReplayBytes) + "): it cannot be played back";
        return false;
    }
    return true;
}

bool ReplayRecorder::save(const std::filesystem::path& file, std::uint64_t stateHash, std::string& error) const {
    if (m_keptDropped) {
        error = "the recording passed " + sizeText(m_keptBound) + " in this scene and was not kept; F9 saves again after the next scene load";
        return false;
    }
    // The end record goes onto a copy, so recording continues as if nothing had been saved. A
    // partial run passes 0, as it already begins at a load.
    std::vector<std::uint8_t> bytes = m_kept;
    replay_encoding::end(bytes, m_keptFrames, stateHash, m_keptWholeRun ? m_lastLoadFrame : 0);
    return writeWhole(file, bytes, error);
}

}  // namespace zandor
