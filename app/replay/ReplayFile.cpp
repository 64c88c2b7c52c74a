/*
 * Turns a recorded run into bytes and such bytes back into a checked ReplayFile. The functions in
 * replay_encoding append the header and the records to a buffer; parseReplay, readHeader and
 * readRecord take the same fields back in the same order, so a change on one side needs its match
 * on the other. parseReplay walks the whole file once and refuses it at the first problem.
 * ReplayCursor then decodes the records again, one by one, and relies on that first pass. Both
 * passes carry the last frame time along, because a frame leaves out a time that has not changed.
 */
#include "app/replay/ReplayFile.h"

#include <algorithm>
#include <limits>
#include <bit>
#include <cstring>
#include <fstream>

namespace zandor {

namespace {

// put and Reader::get copy numbers as they lie in memory, with no byte swapping. The version 2 is
// stored as the bytes 2, 0, 0, 0, which a big-endian machine would take for another number.
static_assert(std::endian::native == std::endian::little, "replays are written little-endian, as the machine is");

// --- writing ------------------------------------------------------------------------------------

template <class T>
void put(std::vector<std::uint8_t>& out, T value) {
    // Copies the object's own bytes, so T has to be a plain number. Callers spell T out to fix the
    // width in the file; a deduced std::size_t, for one, would differ between platforms.
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

// Stores a four-byte length and then the bytes, with no terminator. Longer text is cut, because
// Reader::text refuses a length over the limit and the whole file with it: a scene name of 300
// bytes is stored as its first 256.
void putText(std::vector<std::uint8_t>& out, std::string_view text, std::size_t limit) {
    text = text.substr(0, limit);
    put<std::uint32_t>(out, static_cast<std::uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

void putKind(std::vector<std::uint8_t>& out, RecordKind kind) { put<std::uint8_t>(out, static_cast<std::uint8_t>(kind)); }

// --- reading ------------------------------------------------------------------------------------

// Reads from a byte range; the first read past its end or out of its range sets the problem, and
// every read after that gives zeros.
class Reader {
public:
    // `at` must not lie past the end, since take subtracts it from the size. The bytes are held by
    // reference and must outlive both the reader and the views that text returns.
    Reader(const std::vector<std::uint8_t>& bytes, std::size_t at) : m_bytes(bytes), m_at(at) {}

    template <class T>
    T get(const char* what) {
        T value{};
        if (!take(sizeof value, what)) return value;
        // take has already moved m_at past the value, so the value starts sizeof value bytes back.
        // memcpy works at any offset, while reading through a cast pointer would need an aligned
        // one.
        std::memcpy(&value, m_bytes.data() + m_at - sizeof value, sizeof value);
        return value;
    }
    std::string_view text(std::size_t limit, const char* what) {
        const std::uint32_t size = get<std::uint32_t>(what);
        // Tested before take, so that a damaged length is reported as too long and not as a file
        // that ends early.
        if (size > limit) {
            fail(std::string(what) + " of " + std::to_string(size) + " bytes is longer than " + std::to_string(limit));
            return {};
        }
        if (!take(size, what)) return {};
        // Points into m_bytes without copying; whoever keeps the text longer than the bytes has to
        // copy it, as ownedText does.
        return {reinterpret_cast<const char*>(m_bytes.data() + m_at - size), size};
    }
    double seconds(const char* what, double most) {
        const double value = get<double>(what);
        // The range is written as a negation so that NaN, for which both comparisons are false, is
        // refused as well. The bad value is still returned, so callers have to look at ok().
        if (!(value >= 0 && value <= most)) fail(std::string(what) + " is out of range");
        return value;
    }
    int ranged(const char* what, int least, int most) {
        const std::int32_t value = get<std::int32_t>(what);
        // After an earlier failure get returns 0, which may be out of range here too; that does no
        // harm, because fail keeps the first problem.
        if (value < least || value > most)
            fail(std::string(what) + " " + std::to_string(value) + " is outside " + std::to_string(least) + ".." + std::to_string(most));
        return value;
    }
    bool flag(const char* what) {
        const std::uint8_t value = get<std::uint8_t>(what);
        if (value > 1) fail(std::string(what) + " is neither 0 nor 1");
        return value == 1;
    }

    // Later problems are dropped, since they can simply follow from the zeros read after the
    // first. The position is where the reader stands now: for a value out of range, the byte just
    // after it. The result is always false so that a caller can write `return in.fail(...)`.
    bool fail(std::string problem) {
        if (m_problem.empty()) m_problem = std::move(problem) + " (at byte " + std::to_string(m_at) + ")";
        return false;
    }
    bool ok() const { return m_problem.empty(); }
    const std::string& problem() const { return m_problem; }
    std::size_t at() const { return m_at; }
    bool atEnd() const { return m_at >= m_bytes.size(); }

private:
    bool take(std::size_t size, const char* what) {
        if (!ok()) return false;
        // Compares with what is left instead of adding size to m_at, which could wrap around. The
        // subtraction cannot go below zero, because m_at only moves after this test has passed.
        if (size > m_bytes.size() - m_at) return fail(std::string("the file ends inside ") + what);
        m_at += size;
        return true;
    }

    const std::vector<std::uint8_t>& m_bytes;
    std::size_t m_at;
    std::string m_problem;
};

std::string ownedText(Reader& in, std::size_t limit, const char* what) { return std::string(in.text(limit, what)); }

// Reads from the seed on; parseReplay has taken the magic and the version by then. Nothing is
// returned: the caller checks ok(), and after a failure h is only partly filled.
void readHeader(Reader& in, ReplayHeader& h) {
    h.seed = in.get<std::uint64_t>("the seed");
    h.randomState = ownedText(in, kMaxReplayRandomState, "the random state");
    h.startScene = ownedText(in, kMaxReplayName, "the start scene");
    h.startRealTime = in.get<double>("the start's real time");
    // Not read with seconds(), because -1 is a valid value here: it marks a run without a
    // real-time clock.
    if (!(h.startRealTime >= -1 && h.startRealTime <= 1e9)) in.fail("the start's real time is out of range");
    const std::uint8_t host = in.get<std::uint8_t>("the host");
    if (host > 1) in.fail("the host kind " + std::to_string(host) + " is unknown");
    h.host = static_cast<ReplayHost>(host);
    h.screenWidth = in.ranged("the screen width", 1, kMaxReplayScreenSide);
    h.screenHeight = in.ranged("the screen height", 1, kMaxReplayScreenSide);
    // A braced list is evaluated from left to right, so year, month and day are read in file
    // order. Arguments of an ordinary function call would have no such guarantee.
    h.date = {in.ranged("the year", 1970, 9999), in.ranged("the month", 1, 12), in.ranged("the day", 1, 31)};
    HostSettings& s = h.settings;
    const std::uint8_t market = in.get<std::uint8_t>("the market");
    if (market > 2) in.fail("the market " + std::to_string(market) + " is unknown");
    // A stored 0 means that no market was set, so s.market is left alone.
    if (market == 1) s.market = HostMarket::International;
    if (market == 2) s.market = HostMarket::Domestic;
    // Whatever the command line takes.
    s.adLevel = in.ranged("the ad level", 0, std::numeric_limits<int>::max());
    s.languageCode = in.ranged("the language code", 0, std::numeric_limits<int>::max());
    s.privacyPolicyUrl = ownedText(in, kMaxReplayText, "the privacy page");
    s.moreGamesUrl = ownedText(in, kMaxReplayText, "the more-games page");
    s.adsFail = in.flag("the ads-fail flag");
    // The text is in the file only when the flag is 1. Reading it regardless would take the
    // preference count for its length.
    if (in.flag("the native-ad flag")) s.nativeAd = ownedText(in, kMaxReplayText, "the native ad");
    const std::uint32_t count = in.get<std::uint32_t>("the preference count");
    if (count > kMaxReplayPreferences) {
        in.fail(std::to_string(count) + " preferences are more than " + std::to_string(kMaxReplayPreferences));
        return;
    }
    // Stops at the first failed read; otherwise a large count in a short file would go on
    // appending empty entries.
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
        std::string key = ownedText(in, kMaxReplayName * 4, "a preference key");
        const std::uint8_t type = in.get<std::uint8_t>("a preference type");
        // The type is the index of the alternative in PreferenceValue, as header writes it: 0 int,
        // 1 float, 2 text. Reordering the variant would change the format.
        if (type == 0) h.preferences.emplace_back(std::move(key), PreferenceValue(in.get<std::int32_t>("an int preference")));
        else if (type == 1) h.preferences.emplace_back(std::move(key), PreferenceValue(in.get<float>("a float preference")));
        else if (type == 2) h.preferences.emplace_back(std::move(key), PreferenceValue(ownedText(in, kMaxReplayText, "a text preference")));
        else in.fail("the preference type " + std::to_string(type) + " is unknown");
    }
}

// One record at the reader; false (with the reader's problem set) when it is not whole.
bool readRecord(Reader& in, ReplayRecord& r, double& lastSeconds) {
    const std::size_t start = in.at();
    const std::uint8_t kind = in.get<std::uint8_t>("a record");
    if (!in.ok()) return false;
    // The kinds run from 1 to 17 without gaps, so two comparisons find every unknown one, such as
    // 0 or 18. A new kind has to stay between Frame and End.
    if (kind < static_cast<std::uint8_t>(RecordKind::Frame) || kind > static_cast<std::uint8_t>(RecordKind::End))
        return in.fail("the record kind " + std::to_string(kind) + " is unknown");
    r.kind = static_cast<RecordKind>(kind);
    r.offset = start;
    switch (r.kind) {
        case RecordKind::Frame: {
            const std::uint8_t flags = in.get<std::uint8_t>("a frame");
            if (flags > 3) return in.fail("a frame has unknown flags");
            // Bit 1 says that a new frame time follows, bit 2 that a real time does. Without bit 1
            // the frame takes lastSeconds, which the caller has to keep from one call to the next.
            if (flags & 1) lastSeconds = in.seconds("a frame time", kMaxReplayFrameSeconds);
            r.frameSeconds = lastSeconds;
            // Callers reuse one record for the whole file, so a value left from an earlier frame
            // has to go. The answer and the messages below are cleared for the same reason; fields
            // of other kinds keep their old contents.
            r.realTime.reset();
            if (flags & 2) r.realTime = in.seconds("a real time", 1e9);
            break;
        }
        case RecordKind::TouchDown: case RecordKind::TouchMove: case RecordKind::TouchUp:
        case RecordKind::PointerDown: case RecordKind::PointerMove: case RecordKind::PointerUp: case RecordKind::PointerCancel:
            r.id = in.get<std::int32_t>("a finger");
            r.position.x = in.get<float>("a position");
            r.position.y = in.get<float>("a position");
            break;
        case RecordKind::ScreenSize:
            // The size is stored as whole numbers and handed on in position; a float holds
            // integers up to 16384 exactly.
            r.position.x = static_cast<float>(in.ranged("a screen width", 1, kMaxReplayScreenSide));
            r.position.y = static_cast<float>(in.ranged("a screen height", 1, kMaxReplayScreenSide));
            break;
        case RecordKind::Key:
            r.held = in.flag("a key's state");
            // A view into the file's bytes, valid only as long as they are.
            r.key = in.text(kMaxReplayName, "a key name");
            break;
        case RecordKind::Gamepad:
            r.gamepad.connected = in.flag("a gamepad");
            r.gamepad.leftStick = {in.get<float>("a stick"), in.get<float>("a stick")};
            r.gamepad.rightStick = {in.get<float>("a stick"), in.get<float>("a stick")};
            r.gamepad.leftTrigger = in.get<float>("a trigger");
            r.gamepad.rightTrigger = in.get<float>("a trigger");
            r.gamepad.buttons = in.get<std::uint32_t>("the gamepad buttons");
            break;
        case RecordKind::HostCall: r.callResult = in.flag("a host call"); break;
        case RecordKind::HostQuery:
            r.answer.reset();
            if (in.flag("a host answer")) r.answer = in.get<std::int32_t>("a host answer");
            break;
        case RecordKind::HostMessages: {
            const std::uint32_t count = in.get<std::uint32_t>("host messages");
            // A frame without messages has no such record at all, so a count of 0 is refused like
            // one that is too high.
            if (count == 0 || count > kMaxReplayMessagesPerFrame) return in.fail(std::to_string(count) + " host messages in a frame is out of range");
            r.messages.clear();
            for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
                HostMessage message;
                // Copied, unlike the key above, so that ReplayPlayer can move the messages out of
                // the record.
                message.method = std::string(in.text(kMaxReplayName, "a host message"));
                if (in.flag("a host message's text")) message.text = std::string(in.text(kMaxReplayText, "a host message's text"));
                r.messages.push_back(std::move(message));
            }
            break;
        }
        case RecordKind::End:
            r.frames = in.get<std::uint64_t>("the end");
            r.hash = in.get<std::uint64_t>("the end");
            r.watchFrom = in.get<std::uint64_t>("the end");
            break;
        case RecordKind::CancelTouches: case RecordKind::ReleaseKeys: break;
    }
    // Includes the kind byte: a CancelTouches record, which has no fields, has size 1.
    r.size = in.at() - start;
    return in.ok();
}

}  // namespace

namespace replay_encoding {

void header(std::vector<std::uint8_t>& out, const ReplayHeader& h) {
    out.insert(out.end(), kReplayMagic.begin(), kReplayMagic.end());
    put<std::uint32_t>(out, kReplayVersion);
    put<std::uint64_t>(out, h.seed);
    putText(out, h.randomState, kMaxReplayRandomState);
    putText(out, h.startScene, kMaxReplayName);
    put<double>(out, h.startRealTime);
    put<std::uint8_t>(out, static_cast<std::uint8_t>(h.host));
    put<std::int32_t>(out, h.screenWidth);
    put<std::int32_t>(out, h.screenHeight);
    for (int part : h.date) put<std::int32_t>(out, part);
    const HostSettings& s = h.settings;
    // An unset market needs a value of its own, or the replay could not tell it from a chosen one.
    put<std::uint8_t>(out, !s.market ? 0 : *s.market == HostMarket::International ? 1 : 2);
    put<std::int32_t>(out, s.adLevel);
    put<std::int32_t>(out, s.languageCode);
    putText(out, s.privacyPolicyUrl, kMaxReplayText);
    putText(out, s.moreGamesUrl, kMaxReplayText);
    put<std::uint8_t>(out, s.adsFail);
    put<std::uint8_t>(out, s.nativeAd.has_value());
    if (s.nativeAd) putText(out, *s.nativeAd, kMaxReplayText);
    put<std::uint32_t>(out, static_cast<std::uint32_t>(h.preferences.size()));
    for (const auto& [key, value] : h.preferences) {
        putText(out, key, kMaxReplayName * 4);
        put<std::uint8_t>(out, static_cast<std::uint8_t>(value.index()));
        if (const int* i = std::get_if<int>(&value)) put<std::int32_t>(out, *i);
        else if (const float* f = std::get_if<float>(&value)) put<float>(out, *f);
        else putText(out, std::get<std::string>(value), kMaxReplayText);
    }
}

void frame(std::vector<std::uint8_t>& out, double seconds, double previousSeconds, std::optional<double> realTime) {
    putKind(out, RecordKind::Frame);
    // For the first frame previousSeconds has to be 0, the value both parseReplay and ReplayCursor
    // start from. Two frames of 0.016 s without real time then take 10 bytes (kind, flags, time)
    // and 2 bytes.
    const bool newTime = seconds != previousSeconds;
    put<std::uint8_t>(out, static_cast<std::uint8_t>((newTime ? 1 : 0) | (realTime ? 2 : 0)));
    if (newTime) put<double>(out, seconds);
    if (realTime) put<double>(out, *realTime);
}

void input(std::vector<std::uint8_t>& out, const InputEvent& e) {
    using K = InputEvent::Kind;
    auto pointer = [&](RecordKind kind) {
        putKind(out, kind);
        put<std::int32_t>(out, e.id);
        put<float>(out, e.position.x);
        put<float>(out, e.position.y);
    };
    switch (e.kind) {
        case K::TouchDown: return pointer(RecordKind::TouchDown);
        case K::TouchMove: return pointer(RecordKind::TouchMove);
        case K::TouchUp: return pointer(RecordKind::TouchUp);
        case K::PointerDown: return pointer(RecordKind::PointerDown);
        case K::PointerMove: return pointer(RecordKind::PointerMove);
        case K::PointerUp: return pointer(RecordKind::PointerUp);
        case K::PointerCancel: return pointer(RecordKind::PointerCancel);
        case K::CancelTouches: return putKind(out, RecordKind::CancelTouches);
        case K::ReleaseKeys: return putKind(out, RecordKind::ReleaseKeys);
        case K::Key:
            putKind(out, RecordKind::Key);
            put<std::uint8_t>(out, e.held);
            putText(out, e.key, kMaxReplayName);
            return;
        case K::ScreenSize:
            putKind(out, RecordKind::ScreenSize);
            // Cut to whole pixels and held in the range readRecord accepts, so that an odd window
            // size cannot make the file unreadable: 1279.6 becomes 1279, and 0 becomes 1.
            put<std::int32_t>(out, std::clamp(static_cast<int>(e.position.x), 1, kMaxReplayScreenSide));
            put<std::int32_t>(out, std::clamp(static_cast<int>(e.position.y), 1, kMaxReplayScreenSide));
            return;
        case K::Gamepad: {
            // An event of this kind has to carry a gamepad state.
            const GamepadState& pad = *e.gamepad;
            putKind(out, RecordKind::Gamepad);
            put<std::uint8_t>(out, pad.connected);
            for (float axis : {pad.leftStick.x, pad.leftStick.y, pad.rightStick.x, pad.rightStick.y, pad.leftTrigger, pad.rightTrigger})
                put<float>(out, axis);
            put<std::uint32_t>(out, pad.buttons);
            return;
        }
    }
}

void hostCall(std::vector<std::uint8_t>& out, bool result) {
    putKind(out, RecordKind::HostCall);
    put<std::uint8_t>(out, result);
}

void hostQuery(std::vector<std::uint8_t>& out, std::optional<int> answer) {
    putKind(out, RecordKind::HostQuery);
    // The flag keeps "no answer" apart from an answer of 0: the first takes two bytes in all, the
    // second six.
    put<std::uint8_t>(out, answer.has_value());
    if (answer) put<std::int32_t>(out, *answer);
}

void hostMessages(std::vector<std::uint8_t>& out, std::span<const HostMessage> messages) {
    // Keeps to the count readRecord accepts. Call this only with at least one message, since a
    // record with a count of 0 is refused on reading.
    messages = messages.first(std::min(messages.size(), kMaxReplayMessagesPerFrame));
    putKind(out, RecordKind::HostMessages);
    put<std::uint32_t>(out, static_cast<std::uint32_t>(messages.size()));
    for (const HostMessage& message : messages) {
        putText(out, message.method, kMaxReplayName);
        put<std::uint8_t>(out, message.text.has_value());
        if (message.text) putText(out, *message.text, kMaxReplayText);
    }
}

// frames has to be the number of Frame records written, and watchFrom at most that number, or
// parseReplay refuses the file. Nothing may be appended after this record.
void end(std::vector<std::uint8_t>& out, std::uint64_t frames, std::uint64_t hash, std::uint64_t watchFrom) {
    putKind(out, RecordKind::End);
    put<std::uint64_t>(out, frames);
    put<std::uint64_t>(out, hash);
    put<std::uint64_t>(out, watchFrom);
}

}  // namespace replay_encoding

namespace {
// Checked before a file is read whole, and again for bytes handed in.
std::string tooLargeForAReplay() {
    // The errors start with a verb because openReplay puts the file's path in front of them.
    return "is larger than " + std::to_string(kMaxReplayBytes / (1024 * 1024)) + " MiB; no replay is that long";
}
}  // namespace

std::optional<ReplayFile> parseReplay(std::vector<std::uint8_t> bytes, std::string& error) {
    if (bytes.size() > kMaxReplayBytes) {
        error = tooLargeForAReplay();
        return std::nullopt;
    }
    // Eight bytes are the magic and the version, so the version read below cannot run out of bytes
    // and show up as version 0.
    if (bytes.size() < 8 || !std::equal(kReplayMagic.begin(), kReplayMagic.end(), bytes.begin())) {
        error = "is not a Zandor replay";
        return std::nullopt;
    }
    ReplayFile file;
    Reader in(bytes, kReplayMagic.size());
    const std::uint32_t version = in.get<std::uint32_t>("the version");
    // Settled before the header is read, because another version may lay out its fields
    // differently.
    if (version != kReplayVersion) {
        error = "was recorded by another version of Zandor (replay version " + std::to_string(version) +
                "; this game plays version " + std::to_string(kReplayVersion) + ") and cannot be played";
        return std::nullopt;
    }
    readHeader(in, file.header);
    file.firstRecord = in.at();
    ReplayRecord record;
    double lastSeconds = 0;
    std::uint64_t frames = 0;
    bool ended = false;
    // Stops right behind the End record, so the checks after the loop can tell a missing end from
    // bytes that follow it.
    while (in.ok() && !in.atEnd() && !ended) {
        if (!readRecord(in, record, lastSeconds)) break;
        if (record.kind == RecordKind::Frame) {
            ++frames;
            // One frame with a real time is enough to set this for the whole file.
            file.realTime |= record.realTime.has_value();
        }
        if (record.kind == RecordKind::End) {
            ended = true;
            // Catches lost or doubled frames even when each record reads well: an end that says
            // 100 after 99 frames is refused.
            if (record.frames != frames)
                in.fail("the end counts " + std::to_string(record.frames) + " frames, the file holds " + std::to_string(frames));
            if (record.watchFrom > frames)
                in.fail("the end shows the replay from frame " + std::to_string(record.watchFrom) + " of " + std::to_string(frames));
            file.frames = record.frames;
            file.hash = record.hash;
            file.watchFrom = record.watchFrom;
        }
    }
    if (in.ok() && !ended) in.fail("the file ends before its end record: it was cut short");
    // ReplayCursor::atEnd compares with the size of the bytes, so it is only right when the End
    // record is the last thing in them.
    if (in.ok() && !in.atEnd()) in.fail("there are bytes after the end record");
    if (!in.ok()) {
        error = "is damaged or cut short: " + in.problem();
        return std::nullopt;
    }
    // Comes last, because the reader refers to `bytes` until here. The offsets in file stay valid,
    // as the contents do not change.
    file.bytes = std::move(bytes);
    return file;
}

std::optional<ReplayFile> readReplayFile(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // What file_size gives for a directory depends on the platform, so directories are ruled out
    // by a test of their own.
    if (ec || std::filesystem::is_directory(path, ec)) {
        error = "cannot be read (no such file, or not a file)";
        return std::nullopt;
    }
    // Has to come before the vector below, which would otherwise allocate whatever size the file
    // has.
    if (size > kMaxReplayBytes) {
        error = tooLargeForAReplay();
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A read that gets fewer bytes than asked for fails, as when the file shrank meanwhile. An
    // empty file gets through here, and parseReplay refuses it as shorter than eight bytes.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot be read";
        return std::nullopt;
    }
    return parseReplay(std::move(bytes), error);
}

// Needs no decoding: m_at is at the start of a record, whose first byte is its kind, and
// parseReplay has checked that byte.
std::optional<RecordKind> ReplayCursor::peek() const {
    if (atEnd()) return std::nullopt;
    return static_cast<RecordKind>(m_file.bytes[m_at]);
}

// Overwrites only the fields of the kind it finds, so one record can serve the whole walk. Its key
// points into the ReplayFile, which has to outlive it.
bool ReplayCursor::next(ReplayRecord& record) {
    if (atEnd()) return false;
    Reader in(m_file.bytes, m_at);
    // Checked when the file was read: this cannot fail.
    readRecord(in, record, m_lastSeconds);
    m_at = in.at();
    return true;
}

}  // namespace zandor
