#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/host/HostSettings.h"
#include "platform/host/NativeBridge.h"
#include "platform/input/Input.h"
#include "platform/prefs/Preferences.h"

namespace zandor {

// A recorded run: a header with what the run started from, then its records in the order they
// happened, ending with an End record. docs/replays.md describes the bytes.

// Bumped with every change of the format and with every change of the game that makes old
// replays play differently: a replay of another version is refused, never played wrong.
inline constexpr std::uint32_t kReplayVersion = 2;
inline constexpr std::array<char, 4> kReplayMagic{'Z', 'R', 'P', 'L'};

// Limits every reader checks; a file past one is refused.
inline constexpr std::size_t kMaxReplayBytes = 64u * 1024 * 1024;
inline constexpr std::size_t kMaxReplayText = 64u * 1024;          // a preference, a host message
inline constexpr std::size_t kMaxReplayName = 256;                 // a scene, a key, a method
inline constexpr std::size_t kMaxReplayRandomState = 16u * 1024;
inline constexpr std::size_t kMaxReplayPreferences = 65536;
inline constexpr std::size_t kMaxReplayMessagesPerFrame = 1024;
inline constexpr double kMaxReplayFrameSeconds = 10;
inline constexpr int kMaxReplayScreenSide = 16384;

// Which host the run had: the recording host of plain headless runs, or the desktop's stand-in
// with its overlay (the window, the bot).
enum class ReplayHost : std::uint8_t { Recording = 0, StandIn = 1 };

struct ReplayHeader {
    std::uint64_t seed = 1;
    // The random generator's state at the start (Random::state()); empty: fresh from the seed.
    std::string randomState;
    std::string startScene = "0";
    ReplayHost host = ReplayHost::Recording;
    int screenWidth = 1280, screenHeight = 720;
    std::array<int, 3> date{1970, 1, 1};   // the device's local date: year, month, day
    HostSettings settings;
    // Real time at the start, before the first frame, when the run had a real-time clock (the
    // window); below 0 when real time was the sum of frame times.
    double startRealTime = -1;
    std::vector<std::pair<std::string, PreferenceValue>> preferences;   // the whole table, by key
};

enum class RecordKind : std::uint8_t {
    Frame = 1,
    TouchDown, TouchMove, TouchUp, CancelTouches, Key, ReleaseKeys, Gamepad, ScreenSize,
    PointerDown, PointerMove, PointerUp, PointerCancel,
    HostCall,       // the result of a static call the game made
    HostQuery,      // the answer to an activity query
    HostMessages,   // the messages the game took at the start of a frame
    End,
};

// One record as read. The views point into the file's bytes.
struct ReplayRecord {
    RecordKind kind = RecordKind::End;
    std::size_t offset = 0, size = 0;   // where it lies in the file
    // Frame
    double frameSeconds = 0;
    std::optional<double> realTime;
    // input
    int id = 0;
    Vec2 position;
    std::string_view key;
    bool held = false;
    GamepadState gamepad;
    // host
    bool callResult = false;
    std::optional<int> answer;
    std::vector<HostMessage> messages;
    // End
    std::uint64_t frames = 0;
    std::uint64_t hash = 0;
    std::uint64_t watchFrom = 0;
};

// A whole replay, read and checked: every record is in range and the End record closes it.
struct ReplayFile {
    ReplayHeader header;
    std::vector<std::uint8_t> bytes;
    std::size_t firstRecord = 0;   // offset of the first record
    std::uint64_t frames = 0;      // from the End record
    std::uint64_t hash = 0;        // the state hash the recording ended with
    // The frames before this one only lead up to what the replay is about (F9's: the run up to its
    // last scene load); the window plays them without drawing. 0: watch it all.
    std::uint64_t watchFrom = 0;
    bool realTime = false;         // its frames carry the real-time clock
};

// Reads and checks; none, with a sentence saying why, for a file that is not a whole replay of
// this version.
std::optional<ReplayFile> readReplayFile(const std::filesystem::path& file, std::string& error);
std::optional<ReplayFile> parseReplay(std::vector<std::uint8_t> bytes, std::string& error);

// Walks the records of a checked replay, one at a time.
class ReplayCursor {
public:
    explicit ReplayCursor(const ReplayFile& file) : m_file(file), m_at(file.firstRecord) {}
    bool atEnd() const { return m_at >= m_file.bytes.size(); }
    std::optional<RecordKind> peek() const;
    // False at the end.
    bool next(ReplayRecord& record);

private:
    const ReplayFile& m_file;
    std::size_t m_at;
    double m_lastSeconds = 0;   // a frame that repeats its time reads it from here
};

// Appends encoded records to a byte buffer; it never allocates while the buffer has room.
namespace replay_encoding {
void header(std::vector<std::uint8_t>& out, const ReplayHeader& header);
// `previousSeconds`: the frame time of the frame before, which a frame repeats in two bytes.
void frame(std::vector<std::uint8_t>& out, double seconds, double previousSeconds, std::optional<double> realTime);
void input(std::vector<std::uint8_t>& out, const InputEvent& event);
void hostCall(std::vector<std::uint8_t>& out, bool result);
void hostQuery(std::vector<std::uint8_t>& out, std::optional<int> answer);
void hostMessages(std::vector<std::uint8_t>& out, std::span<const HostMessage> messages);
// `watchFrom`: the frame the window shows the replay from (ReplayFile::watchFrom).
void end(std::vector<std::uint8_t>& out, std::uint64_t frames, std::uint64_t hash, std::uint64_t watchFrom = 0);
}  // namespace replay_encoding

}  // namespace zandor
