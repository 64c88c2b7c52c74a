/*
 * Records runs of the game, plays them back and checks that each replay ends in the state its run
 * ended in, judged by a hash of that state. The ReplayTest cases share one recording of the bot,
 * made by a separate game process before the first of them; each case replays it or works on an
 * altered copy, so the shared file stays as recorded. The ReplaySaved cases drive a game and a
 * recorder within the test process, where the recorder has to exist before the scene load it is to
 * capture. The last test checks the state hash itself, since the replay comparisons mean nothing
 * unless it ignores float noise and notices real changes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "app/Game.h"
#include "app/replay/ReplayFile.h"
#include "app/replay/ReplayPlayer.h"
#include "app/replay/ReplayRecorder.h"
#include "app/replay/StateHash.h"
#include "platform/core/World.h"
#include "platform/prefs/MemoryPreferences.h"

namespace zandor {
namespace {

// The process id in the directory's name keeps test programs running side by side apart. Within
// one process the same name gives the same path, so a later write replaces the earlier file. The
// directory is made on each call, so the caller can write at once.
std::filesystem::path scratch(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("zandor-replay-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir / name;
}

// A file that can't be opened gives an empty vector, not an error.
std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and a replay
// started next reads the whole file. A failed write is not reported.
void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The hash a replay printed, from "state hash H (...)".
std::string printedHash(const std::string& output) {
    // Without a line carrying sixteen lower-case hex digits the result is empty. Two runs that
    // both printed no hash would therefore compare equal, which is why the tests also check for
    // "".
    std::smatch match;
    return std::regex_search(output, match, std::regex("state hash ([0-9a-f]{16})")) ? match[1].str() : "";
}

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the game with `flags`; its exit status, and what it printed in `output`. Each run is a
// process of its own, as a player's is: the game's static fields start afresh in each.
int runGame(const std::string& flags, std::string& output) {
    // Every run prints to this one file, and the shell empties it first. The text is read back
    // before the function returns, so runs must follow one another, not overlap.
    const auto printed = scratch("output.txt");
    // The order of the redirections matters: stdout goes to the file first, then stderr joins it
    // there. The single quotes keep paths with spaces whole, but a path holding a single quote
    // would end them early.
    const std::string command = "'" ZANDOR_EXECUTABLE "' " + flags + " > '" + printed.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    output = readText(printed);
    // std::system returns a wait status, not the exit code, so the code has to be unpacked from
    // it. Anything but a normal exit becomes -1, which matches neither the 0 nor the 1 the tests
    // expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The bot's run over levels 1 to 3, recorded once for the suite from an empty store.
class ReplayTest : public ::testing::Test {
protected:
    // The cache directory is set before the first run because the child processes inherit this
    // environment. If the recording fails, the assertion returns early and s_hash stays empty.
    static void SetUpTestSuite() {
        ::setenv("XDG_CACHE_HOME", scratch("cache").c_str(), 1);
        s_file = scratch("bot.zrpl");
        std::string output;
        ASSERT_EQ(runGame("--headless --autoplay --levels 1-3 --record '" + s_file.string() + "'", output), 0) << output;
        s_hash = printedHash(output);
    }

    // The tests expect 0 from a replay that ends with its recorded hash, and 1 from one that ends
    // elsewhere.
    static int replay(const std::filesystem::path& file, std::string& output) {
        return runGame("--headless --replay '" + file.string() + "'", output);
    }

    // Written once in SetUpTestSuite and only read afterwards, so the tests can run in any order.
    static std::filesystem::path s_file;
    static std::string s_hash;
};

std::filesystem::path ReplayTest::s_file;
std::string ReplayTest::s_hash;

TEST_F(ReplayTest, TheBotsRunReplayedHeadlessEndsWithTheSameHash) {
    ASSERT_NE(s_hash, "");
    std::string output;
    EXPECT_EQ(replay(s_file, output), 0) << output;
    EXPECT_EQ(printedHash(output), s_hash) << output;
    EXPECT_NE(output.find("the same"), std::string::npos) << output;
    EXPECT_LT(std::filesystem::file_size(s_file), 1024u * 1024u) << "three levels of play, well under 1 MB";
}

// One event taken out of the recording, the rest kept whole: the run plays differently.
TEST_F(ReplayTest, AReplayWithOneInputEventRemovedEndsWithAnotherHash) {
    std::string error;
    std::optional<ReplayFile> file = readReplayFile(s_file, error);
    ASSERT_TRUE(file) << error;
    // One way of choosing the record to remove, so that input is lost early, midway and late in
    // the run.
    struct Case {
        const char* name;
        RecordKind kind;
        double at;   // which of the records of that kind, as a fraction of them
    };
    for (const Case& c : {Case{"the first finger down (the consent popup's accept)", RecordKind::TouchDown, 0.0},
                          Case{"a finger put down in the middle of the run, whose level is left later", RecordKind::TouchDown, 0.5},
                          Case{"the last finger put down, in the last level", RecordKind::TouchDown, 1.0}}) {
        SCOPED_TRACE(c.name);
        std::vector<ReplayRecord> ofKind;
        // The cursor walks the records in file order, so ofKind keeps the order in which they were
        // recorded.
        ReplayCursor cursor(*file);
        for (ReplayRecord r; cursor.next(r);)
            if (r.kind == c.kind) ofKind.push_back(r);
        ASSERT_FALSE(ofKind.empty());
        // Scaling by size - 1 makes 1.0 the last record and not one past it: with 7 records, 0.0,
        // 0.5 and 1.0 pick indices 0, 3 and 6. An empty list would make size - 1 wrap round, hence
        // the assertion before.
        const ReplayRecord& gone = ofKind[static_cast<std::size_t>(c.at * static_cast<double>(ofKind.size() - 1))];
        // A record's offset counts from the start of file->bytes, so it can be cut out of a copy
        // of them. The parsed file stays whole for the next case.
        std::vector<std::uint8_t> bytes = file->bytes;
        bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(gone.offset),
                    bytes.begin() + static_cast<std::ptrdiff_t>(gone.offset + gone.size));
        const auto edited = scratch("one-removed.zrpl");
        writeBytes(edited, bytes);
        std::string output;
        // A refused file also gives status 1 and a hash unlike s_hash, namely none. Only the last
        // check, that a hash was printed, shows that the edited replay was accepted and played to
        // an end.
        EXPECT_EQ(replay(edited, output), 1) << output;
        EXPECT_NE(printedHash(output), s_hash) << output;
        EXPECT_NE(printedHash(output), "") << output;
    }
}

// Cut anywhere, another version, or not a replay at all: refused with a sentence, and nothing
// plays (no game is made, so no line of where it ended).
TEST_F(ReplayTest, ATruncatedDamagedOrForeignReplayIsRefusedAndNothingRuns) {
    const std::vector<std::uint8_t> whole = readBytes(s_file);
    std::string error;
    std::optional<ReplayFile> file = parseReplay(whole, error);
    ASSERT_TRUE(file) << error;
    // Where the records start is also the header's length, so the cuts around it fall inside the
    // header, exactly at its end and just into the records.
    const std::size_t header = file->firstRecord;
    struct Case {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string message;
    };
    std::vector<Case> cases;
    // The first 8 bytes are the magic and the version, 4 each. Cuts at 0, 3 and 6 leave these
    // incomplete and the file isn't recognised; from 13 on it is recognised but ends too soon. The
    // cuts counted back from the end fall in the closing bytes, the last 8 of which hold the frame
    // to watch from.
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{6}, std::size_t{13}, header / 2, header - 1,
                            header, header + 1, header + 7, whole.size() / 3, whole.size() / 2, whole.size() - 25, whole.size() - 17,
                            whole.size() - 9, whole.size() - 1})
        cases.push_back({"cut after " + std::to_string(cut) + " bytes", {whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)},
                         cut < 8 ? "is not a Zandor replay" : "cut short"});
    std::vector<std::uint8_t> newer = whole;
    const std::uint32_t version = kReplayVersion + 1;
    // The version follows the four-byte magic. Nothing else in the copy changes, so the refusal
    // can only come from the version.
    std::memcpy(newer.data() + 4, &version, sizeof version);
    cases.push_back({"of another version", newer,
                     "another version of Zandor (replay version " + std::to_string(version) + "; this game plays version " +
                         std::to_string(kReplayVersion) + ")"});
    std::vector<std::uint8_t> longer = whole;
    longer.push_back(0);
    cases.push_back({"with a byte after its end", longer, "bytes after the end record"});
    std::vector<std::uint8_t> huge = whole;
    const std::uint32_t hugeCount = 0xffffffff;
    std::memcpy(huge.data() + 16, &hugeCount, sizeof hugeCount);   // the random state's length, after magic, version and seed
    cases.push_back({"with a length past every limit", huge, "damaged"});
    // The last eight bytes are overwritten with a frame one beyond the count: a replay of 100
    // frames would be watched from 101.
    std::vector<std::uint8_t> pastItsEnd = whole;
    const std::uint64_t pastLastFrame = file->frames + 1;
    std::memcpy(pastItsEnd.data() + pastItsEnd.size() - sizeof pastLastFrame, &pastLastFrame, sizeof pastLastFrame);
    cases.push_back({"watched from a frame past its last", pastItsEnd, "shows the replay from frame"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case is checked twice: the parser on the bytes in memory, then the headless player
        // on the same bytes in a file. The player runs in this process and writes to a stream, so
        // its words can be read without runGame.
        EXPECT_FALSE(parseReplay(c.bytes, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        const auto bad = scratch("bad.zrpl");
        writeBytes(bad, c.bytes);
        std::ostringstream out;
        EXPECT_EQ(playReplayHeadless(bad, Game::findContent(std::nullopt), out), 1);
        const std::string output = out.str();
        EXPECT_NE(output.find("nothing was played"), std::string::npos) << output;
        EXPECT_EQ(output.find("replay ended"), std::string::npos) << output;
    }
}

// What the command line takes and what a stalled window feeds (a frame of half a minute) are
// recorded as replays that play: a recording the reader refuses would be a run lost.
TEST_F(ReplayTest, ARunAtTheEdgesOfWhatTheGameTakesStillReplays) {
    const auto hostFile = scratch("host-edges.zrpl");
    std::string output;
    // 2147483647 is the largest 32-bit signed integer, so a reader with a tighter limit than the
    // command line would refuse this recording.
    ASSERT_EQ(runGame("--headless --frames 30 --ad-level 2000000 --language-code 2147483647 --record '" +
                          hostFile.string() + "'",
                      output),
              0)
        << output;
    EXPECT_EQ(replay(hostFile, output), 0) << output;

    Game game(Game::Settings{Game::findContent(std::nullopt), std::nullopt, true});
    ASSERT_TRUE(game.ready());
    const auto stallFile = scratch("stall.zrpl");
    std::string error;
    {
        // The recorder is attached before the scene load so that the load belongs to the
        // recording. The block ends its life before the file is read back and before the game it
        // refers to goes away.
        ReplayRecorder recorder(game, ReplayHeader{});
        ASSERT_TRUE(recorder.recordTo(stallFile, error)) << error;
        ASSERT_TRUE(game.world().loadScene("MainMenu"));
        game.step(1.0 / 60);
        game.step(30.0);
        game.step(1.0 / 60);
        ASSERT_TRUE(recorder.finish(game.stateHash(), error)) << error;
    }
    std::optional<ReplayFile> stalled = readReplayFile(stallFile, error);
    ASSERT_TRUE(stalled) << error;
    // Three steps make three frames: the step of 30 seconds is kept as a single frame, neither
    // split nor dropped.
    EXPECT_EQ(stalled->frames, 3u);
}

// F9's replay is the run from its start (the store, the generator and the scene it started with),
// watched from the last scene load; each save is a whole replay of the run up to it.
TEST(ReplaySaved, F9sReplayIsTheWholeRunWatchedFromTheLastSceneLoad) {
    Game game(Game::Settings{Game::findContent(std::nullopt), std::nullopt, true});
    ASSERT_TRUE(game.ready());
    ReplayHeader start;
    start.startScene = "MainMenu";
    ReplayRecorder recorder(game, start);
    ASSERT_TRUE(game.world().loadScene("MainMenu"));
    for (int i = 0; i < 5; ++i) game.step(1.0 / 60);
    const auto file = scratch("saved.zrpl");
    std::string error;
    // Saves over the same file each time and reads it back, giving nothing if either half fails,
    // with the reason in error. The hash passed in, 42, has to come back unchanged in the file.
    auto saved = [&]() -> std::optional<ReplayFile> {
        if (!recorder.save(file, 42, error)) return std::nullopt;
        return readReplayFile(file, error);
    };
    std::optional<ReplayFile> first = saved();
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(first->header.startScene, "MainMenu");
    EXPECT_EQ(first->frames, 5u);
    EXPECT_EQ(first->watchFrom, 0u) << "no load since the start: watched whole";

    // Written after the recorder was made, so this key must be missing from the saved header,
    // which holds the store from the start of the run.
    preferences().setInt("opt.savedTest", 7);
    ASSERT_TRUE(game.world().loadScene("ZandorGame"));
    for (int i = 0; i < 4; ++i) game.step(1.0 / 60);
    std::optional<ReplayFile> second = saved();
    ASSERT_TRUE(second) << error;
    EXPECT_TRUE(recorder.wholeRun());
    EXPECT_EQ(second->header.startScene, "MainMenu") << "from the run's start";
    // The first save did not end the recording: 5 frames before it and 4 after make 9. The load is
    // noticed in the first of those 4, the sixth frame of the run.
    EXPECT_EQ(second->frames, 9u);
    EXPECT_EQ(second->watchFrom, 6u) << "the frame the load was noticed in";
    EXPECT_EQ(second->hash, 42u);
    EXPECT_EQ(second->header.randomState, first->header.randomState);
    const auto& table = second->header.preferences;
    EXPECT_FALSE(std::any_of(table.begin(), table.end(), [](const auto& entry) { return entry.first == "opt.savedTest"; }))
        << "the store as it was at the run's start";
}

// A run longer than what is kept: dropped with a line, nothing saved until the next load, and
// from there the play since the last load (with the store as it was at that load).
TEST(ReplaySaved, ARunPastTheBoundFallsBackToThePlaySinceTheLastLoad) {
    Game game(Game::Settings{Game::findContent(std::nullopt), std::nullopt, true});
    ASSERT_TRUE(game.ready());
    constexpr std::size_t kBound = 32 * 1024;
    ReplayRecorder recorder(game, ReplayHeader{}, kBound);
    ASSERT_TRUE(game.world().loadScene("MainMenu"));
    game.step(1.0 / 60);
    InputEvent drag = InputEvent::of(InputEvent::Kind::TouchMove, 7001, {200, 180});
    // The moves go straight to the recorder without stepping the game. There are 32768 / 8 = 4096
    // of them, enough to pass the bound if each takes at least 8 bytes.
    for (std::size_t i = 0; i < kBound / 8; ++i) recorder.heard(drag);
    const auto file = scratch("fallback.zrpl");
    std::string error;
    EXPECT_FALSE(recorder.save(file, 1, error));
    EXPECT_NE(error.find("F9 saves again after the next scene load"), std::string::npos) << error;
    EXPECT_FALSE(recorder.wholeRun());

    // Written before the load, unlike in the test above, so the snapshot taken at the load has to
    // contain it.
    preferences().setInt("opt.fallbackTest", 3);
    ASSERT_TRUE(game.world().loadScene("ZandorGame"));
    for (int i = 0; i < 3; ++i) game.step(1.0 / 60);
    ASSERT_TRUE(recorder.save(file, 2, error)) << error;
    std::optional<ReplayFile> saved = readReplayFile(file, error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(saved->header.startScene, "ZandorGame");
    // Of the three steps, the first is where the load is noticed, and the recording starts at its
    // end, which leaves two.
    EXPECT_EQ(saved->frames, 2u) << "from the end of the frame the load was noticed in";
    EXPECT_EQ(saved->watchFrom, 0u);
    const auto& table = saved->header.preferences;
    EXPECT_TRUE(std::any_of(table.begin(), table.end(), [](const auto& entry) {
        return entry.first == "opt.fallbackTest" && entry.second == PreferenceValue(3);
    })) << "the store as it was at the load";
}

// The hash reads positions to the millimetre, the state fields and the preferences: float noise
// below that leaves it, any real change moves it.
TEST(StateHash, SeesWhatChangedAndNotFloatNoise) {
    World world;
    SceneObject& crate = world.createObject("Crate");
    crate.transform().setPosition({1, 2, 3});
    MemoryPreferences store;
    store.setInt("TotalLevels", 3);
    store.setFloat("SensAim", 3.0f);
    const std::uint64_t before = stateHash(world, store);
    EXPECT_EQ(stateHash(world, store), before) << "the same state, the same hash";

    // change alters one thing and undo puts it back; moves says whether the hash has to differ in
    // between.
    struct Case {
        const char* name;
        std::function<void()> change, undo;
        bool moves;
    };
    // Positions are in metres, so 1.00001 is 0.01 mm away from 1 and 1.01 is 10 mm away, one on
    // each side of the millimetre. The case that adds a key is undone by rebuilding the store,
    // because writing another value would leave the key in place.
    const Case cases[] = {
        {"a move of a hundredth of a millimetre", [&] { crate.transform().setPosition({1.00001f, 2, 3}); },
         [&] { crate.transform().setPosition({1, 2, 3}); }, false},
        {"a move of a centimetre", [&] { crate.transform().setPosition({1.01f, 2, 3}); },
         [&] { crate.transform().setPosition({1, 2, 3}); }, true},
        {"a float preference off by 1e-6", [&] { store.setFloat("SensAim", 3.000001f); }, [&] { store.setFloat("SensAim", 3.0f); }, false},
        {"a preference changed", [&] { store.setInt("TotalLevels", 4); }, [&] { store.setInt("TotalLevels", 3); }, true},
        {"a preference written", [&] { store.setString("opt.x", ""); }, [&] { store = MemoryPreferences(); store.setInt("TotalLevels", 3); store.setFloat("SensAim", 3.0f); }, true},
        {"the object deactivated", [&] { crate.setActive(false); }, [&] { crate.setActive(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        EXPECT_EQ(stateHash(world, store) != before, c.moves);
        c.undo();
        // Fatal, because a state not fully restored would make the later cases compare against the
        // wrong baseline.
        ASSERT_EQ(stateHash(world, store), before);
    }
}

}  // namespace
}  // namespace zandor
