/*
 * Checks the scenario language from text to result: parseScenario turns script text into commands
 * or errors, compareValues decides an expectation, and ScenarioRunner plays the commands against a
 * Game and writes a report. The run tests share a fixture that writes a small content folder with
 * one scene, whose Beacon component gives scripts fields to read and set and methods to call. A
 * script goes through run(), which builds a Game, plays the parsed lines and hands back the report
 * text and the exit status. Beacon must be registered before a scene that names it is loaded, and
 * its charge changes with the frames that pass, so the expected numbers depend on how many frames
 * a command runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "app/Game.h"
#include "app/headless/HeadlessRunner.h"
#include "app/headless/Scenario.h"
#include "app/headless/ScenarioRunner.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Log.h"

namespace zandor {
namespace {

TEST(ScenarioParser, EveryBadLineIsReportedWithItsFileAndLine) {
    struct Case {
        const char* line;
        const char* error;
    };
    // The error column holds a piece of the message, not always the whole: "frames many" spells
    // out the offending word, while the 20-digit count stops before it. The numeric cases sit just
    // past a limit or far beyond it: 2147483648 is one more than the largest 32-bit int, and 1e300
    // fits a double but no float.
    const Case cases[] = {
        {"fly away", "unknown command 'fly'"},
        {"frames many", "expected a number of frames (a whole number, 0 or more), found 'many'"},
        {"frames 3 4", "unexpected '4' at the end of the line"},
        {"expect @GameManager.totalTarget === 4", "expected a comparison (== != < <= > >=), found '==='"},
        {"expect @GameManager.totalTarget == four", "'four' is not a value"},
        {"expect GameManager.totalTarget == 4", "expected @Type.field or /Path:Type.field, found 'GameManager.totalTarget'"},
        {"expect @GameData.Missions[x].name == \"a\"", "expected [index] with a whole number"},
        {"expect log unquoted", "expected the log text in double quotes"},
        {"set @GameManager 3", "expected a field to set in '@GameManager'"},
        {"call @GameplayController", "expected @Type.Method or /Path:Type.Method"},
        {"pref set int \"TotalCash\" 2.5", "the value does not fit a int preference"},
        {"pref get int x", "expected 'pref set int|float|string KEY VALUE'"},
        {"expect log \"unclosed", "a quoted text is not closed"},
        {"until @A.b == 1 within soon", "expected a time limit (seconds, 0 or more), found 'soon'"},
        {"frametime 0", "a frame time is more than 0 and at most 1 second"},
        {"host dance", "expected host answer, host send or host clear"},
        {"frames 9223372036854775807", "expected a number of frames of at most 10000000, found 9223372036854775807"},
        {"frames 99999999999999999999", "expected a number of frames (a whole number, 0 or more)"},
        {"pref set int \"TotalCash\" 2147483648", "the value does not fit a int preference"},
        {"pref set float \"SensAim\" 1e300", "the value does not fit a float preference"},
        {"timescale 1e300", "a time scale is at most 100"},
        {"expect pref present \"TotalCash\"", "expected int, float, string, missing or exists, found 'present'"},
        {"expect result @Beacon.Charge 2", "expected a comparison (== != < <= > >=) at the end of the line"},
        {"expect result @Beacon 2 == 1", "expected @Type.Method or /Path:Type.Method, found '@Beacon'"},
        {"key sideways space", "expected key down or key up, found 'sideways'"},
        {"key down", "expected a key name at the end of the line"},
        {"date 2023-02-29", "expected a date YYYY-MM-DD from 1970 on, found '2023-02-29'"},
        {"date 1969-12-31", "expected a date YYYY-MM-DD from 1970 on"},
        {"date 2024-3-1", "expected a date YYYY-MM-DD from 1970 on"},
        {"touch down 4294967296 10 10", "expected a finger number of at most 2147483647"},
        {"touch down 0 1e300 10", "expected the touch position as two numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Scenario s = parseScenario(std::string("# a comment\n\n") + c.line + "\n", "t.scenario");
        // Exactly one error per bad line, so a mistake is not reported twice. It is an ASSERT
        // because the next checks read errors[0], which must not happen on an empty list.
        ASSERT_EQ(s.errors.size(), 1u);
        EXPECT_NE(s.errors[0].find("t.scenario:3: "), std::string::npos) << s.errors[0];
        EXPECT_NE(s.errors[0].find(c.error), std::string::npos) << s.errors[0];
    }
}

TEST(ScenarioParser, TheLanguageReadsAsWritten) {
    Scenario s = parseScenario(
        "load \"Loading 1\"\n"
        "call /Canvas/Panel:LevelObjective.setObjectivePanel \"Kill 5\" \"100\" 2 true null (1, 2.5, -3)\n"
        "expect @GameData.Missions[0].Levels[2].reward >= 150\n"
        "until scene MainMenu within 7.5\n"
        "host send onRewardVideoComplete \"ok\"\n"
        "expect host showInsert >= 1\n",
        "t.scenario");
    // The message reads errors[0] only when the check fails, that is when there is an error to
    // show, so an empty list is not indexed.
    ASSERT_TRUE(s.errors.empty()) << s.errors[0];
    ASSERT_EQ(s.commands.size(), 6u);
    EXPECT_EQ(s.commands[0].text, "Loading 1");
    const ScenarioCommand& call = s.commands[1];
    EXPECT_EQ(call.accessor.path, "/Canvas/Panel");
    EXPECT_EQ(call.accessor.type, "LevelObjective");
    EXPECT_EQ(call.text, "setObjectivePanel");
    // The argument kinds must survive parsing: the quoted "100" stays a text while the bare 2
    // becomes an int, null becomes an empty Value, and the parenthesised triple is one Vec3
    // argument rather than three numbers.
    EXPECT_EQ(call.args, (std::vector<Value>{Value("Kill 5"), Value("100"), Value(2), Value(true), Value(),
                                             Value(Vec3{1, 2.5f, -3})}));
    const Accessor& a = s.commands[2].expectation.accessor;
    // An index is a step of its own, so Missions[0].Levels[2].reward splits into Missions, 0,
    // Levels, 2 and reward: five steps, with the first index at position 1 and the last field at
    // position 4.
    ASSERT_EQ(a.steps.size(), 5u);
    EXPECT_EQ(a.steps[1].index, 0u);
    EXPECT_EQ(a.steps[4].field, "reward");
    EXPECT_EQ(s.commands[2].expectation.op, CompareOp::GreaterOrEqual);
    // For an until command the number is the time limit. The condition's source text ends before
    // "within", so reports can quote the condition by itself.
    EXPECT_EQ(s.commands[3].number, 7.5);
    EXPECT_EQ(s.commands[3].expectation.source, "scene MainMenu");
    EXPECT_EQ(s.commands[5].expectation.op, CompareOp::GreaterOrEqual);
}

TEST(ScenarioComparisons, NumbersTextsAndReferencesCompareAsScriptsMeanThem) {
    struct Case {
        Value found;
        CompareOp op;
        Value expected;
        bool held;
    };
    // Numbers count as equal when they differ by no more than about 1e-4, and the ordering
    // operators respect that. 0.50004 is 0.00004 from 0.5, so it is equal and therefore not
    // greater; 0.5002 is 0.0002 away and is not equal. A text is never turned into a number, so
    // "4" does not equal 4.
    const Case cases[] = {
        {Value(4), CompareOp::Equal, Value(4), true},
        {Value(4), CompareOp::Less, Value(5), true},
        {Value(0.1f), CompareOp::Equal, Value(0.1), true},          // float read back from a field
        {Value(0.50004), CompareOp::Equal, Value(0.5), true},       // within 1e-4
        {Value(0.5002), CompareOp::Equal, Value(0.5), false},
        {Value(0.50004), CompareOp::Greater, Value(0.5), false},    // equal within the tolerance
        {Value(3), CompareOp::GreaterOrEqual, Value(2.5), true},
        {Value("b"), CompareOp::Greater, Value("a"), true},
        {Value(true), CompareOp::NotEqual, Value(false), true},
        {Value(Vec3{1, 2, 3}), CompareOp::Equal, Value(Vec3{1, 2, 3.00001f}), true},
        {Value(), CompareOp::Equal, Value(), true},
        {Value("4"), CompareOp::Equal, Value(4), false},
        {Value(true), CompareOp::Less, Value(false), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.found.toString() + " " + toString(c.op) + " " + c.expected.toString());
        std::string problem;
        EXPECT_EQ(compareValues(c.found, c.op, c.expected, problem), c.held);
    }
    // A mismatch of kinds returns false just like a comparison that fails, so the problem text is
    // what tells the two apart. The loop above ignores it; here its wording is pinned.
    std::string problem;
    compareValues(Value("4"), CompareOp::Equal, Value(4), problem);
    EXPECT_EQ(problem, "cannot compare a string with an int");
}

// A component for the runner to read, write and call.
class Beacon : public Component {
public:
    // Static, so it outlives the Game that a script ran in. A test that sets it has to put it back
    // to false or later tests start with it armed.
    static inline bool armed = false;
    // Starts at 3 and climbs by one each frame until it reaches 10, which makes it a frame counter
    // for the tests as long as it stays below 10.
    int charge = 3;
    std::vector<int> levels{10, 20};
    // Filled from the path "/Tower/Lamp" in the scene file, which lets scripts follow a reference
    // to another object's name and active state.
    Ref<SceneObject> light;
    bool spaceHeld = false;   // as the last frame saw the keyboard
    // There is no lower bound: flashing 3 times from 3 gives 0, and more would go negative.
    void Flash(int times) { charge -= times; }
    // Returns a sum and leaves charge alone, so "expect result" can call it repeatedly without
    // disturbing later lines.
    int Charge(int extra) const { return charge + extra; }
    // The device's local date as YYYYMMDD.
    int Today() const {
        LocalDate date = world().service<Device>()->localDate();
        // Packs the date into one comparable int: 2024-02-29 becomes 20240000 + 200 + 29 =
        // 20240229.
        return date.year * 10000 + date.month * 100 + date.day;
    }
    // Scripts and scene files reach the component through the names given here. Blink is not among
    // them, which is why the tests use it as the method that does not exist.
    static void describe(TypeBuilder<Beacon>& type) {
        type.named("Beacon")
            .field("charge", &Beacon::charge)
            .field("levels", &Beacon::levels)
            .field("light", &Beacon::light)
            .field("spaceHeld", &Beacon::spaceHeld)
            .staticField("armed", &Beacon::armed)
            .method("Flash", &Beacon::Flash)
            .method("Charge", &Beacon::Charge)
            .method("Today", &Beacon::Today);
    }

protected:
    // Commands that run no frames leave both fields as they were. A key pressed by a script
    // therefore shows in spaceHeld only after a following "frames 1".
    void onFrame() override {
        if (charge < 10) ++charge;
        spaceHeld = world().service<Input>()->key("space");
    }
};

class ScenarioRun : public ::testing::Test {
protected:
    // Done once for the suite, because the registry is global and the type has to be known by the
    // time a test loads Tower.json.
    static void SetUpTestSuite() { TypeRegistry::global().registerComponent<Beacon>(); }

    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // The process id keeps test processes that run at the same time out of each other's
        // folders. Tests within one process reuse the name, which works because TearDown removes
        // the folder after each.
        root = std::filesystem::temp_directory_path() / ("zandor-scenario-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "scenes");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete on disk before a Game opens the folder.
        std::ofstream(root / "scenes/build.json") << R"({"scenes": ["Tower"]})";
        std::ofstream(root / "scenes/Tower.json") << R"({"objects": [{"name": "Tower", "components": [
            {"type": "Beacon", "fields": {"light": "/Tower/Lamp"}}], "children": [{"name": "Lamp", "active": false}]}]})";
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // Each call builds a new Game, so object state starts from the scene file again. The status is
    // optional for tests that only look at the report.
    std::string run(const std::string& script, int* status = nullptr) {
        Game game({root, std::nullopt});
        std::ostringstream out;
        int code = ScenarioRunner(game, out).run(parseScenario(script, "s.scenario"));
        if (status) *status = code;
        return out.str();
    }

    std::filesystem::path root;
};

TEST_F(ScenarioRun, ExpectationsThatHoldPassAndTheRunEndsWithTheCount) {
    // Starts at a value the run must overwrite, so the 0 checked below cannot be left over from
    // here.
    int status = -1;
    std::string out = run(
        "load Tower\n"
        "expect @Beacon.charge == 3\n"
        "call @Beacon.Flash 2\n"
        "expect /Tower:Beacon.charge == 1\n"
        "set @Beacon.levels[1] 25\n"
        "expect @Beacon.levels[1] == 25\n"
        "expect @Beacon.light.name == \"Lamp\"\n"
        "expect @Beacon.light == \"/Tower/Lamp\"\n"
        "expect @Beacon.light.active == false\n"
        "set @Beacon.armed true\n"
        "expect @Beacon.armed == true\n"
        "until @Beacon.charge >= 10 within 1\n"
        "expect count Beacon == 1\n",
        &status);
    // An until counts as a check like an expect: eight expects and one until make nine. Flash
    // leaves charge at 1, so it needs 9 frames to reach 10, about 0.15 s of the 1 s allowed.
    EXPECT_EQ(out, "9 passed, 0 failed\n");
    EXPECT_EQ(status, 0);
    Beacon::armed = false;
}

TEST_F(ScenarioRun, EachFailureNamesItsLineWhatWasExpectedAndWhatWasFound) {
    int status = 0;
    std::string out = run(
        "load Tower\n"
        "expect @Beacon.charge == 4\n"
        "expect @Beacon.levels[5] == 1\n"
        "expect @Lighthouse.charge == 1\n"
        "call @Beacon.Blink\n"
        "call @Beacon.Flash \"twice\"\n"
        "until @Beacon.charge == 99 within 0.5\n"
        "expect pref int \"TotalCash\" == 15\n"
        "tap /Tower\n"
        "expect scene Tower\n",
        &status);
    // The run goes on after a failure, so every faulty line gets its own report and the last
    // expect still passes. Commands that cannot be carried out, such as a bad call or tap, count
    // as failures too. The until line finds 10 because half a second is about 30 frames and charge
    // stops at 10 after 7.
    EXPECT_EQ(out,
              "s.scenario:2: expected @Beacon.charge == 4, found 3\n"
              "s.scenario:3: expected @Beacon.levels[5] == 1, found index 5 is outside the array of 2\n"
              "s.scenario:4: expected @Lighthouse.charge == 1, found no component type Lighthouse\n"
              "s.scenario:5: cannot call Blink: Beacon has no such method\n"
              "s.scenario:6: the call of Flash failed (see the log)\n"
              "s.scenario:7: expected @Beacon.charge == 99 within 0.5 s, found 10\n"
              "s.scenario:8: expected pref int \"TotalCash\" == 15, found 0 (the key is missing)\n"
              "s.scenario:9: cannot tap /Tower: /Tower has no RectLayout, so it has no rect to tap\n"
              "1 passed, 8 failed\n");
    EXPECT_EQ(status, 1);
    // The report only points to the log for a failed call; the reason, with the argument's
    // position and value, is found there.
    EXPECT_TRUE(Log::contains("argument 1 is \"twice\", expected int"));
}

TEST_F(ScenarioRun, AScriptThatDoesNotParseIsNotRun) {
    int status = 0;
    // The first two lines are valid, yet the count stays at 0 passed: one parse error keeps the
    // whole script from starting.
    std::string out = run("load Tower\nexpect @Beacon.charge == 3\nfly\n", &status);
    EXPECT_EQ(out, "s.scenario:3: unknown command 'fly'\n0 passed, 1 failed\n");
    EXPECT_EQ(status, 1);
}

TEST_F(ScenarioRun, ArgumentsReadFromFieldsAreReadWhenTheLineRuns) {
    int status = 0;
    std::string out = run(
        "load Tower\n"
        "set @Beacon.levels[0] 2\n"
        "call @Beacon.Flash @Beacon.levels[0]\n"
        "expect @Beacon.charge == 1\n"
        "frames 1\n"
        "expect result /Tower:Beacon.Charge /Tower:Beacon.charge == 4\n"
        "call @Beacon.Flash @Beacon.levels[5]\n"
        "call @Beacon.Flash @Beacon.levels\n"
        "expect result @Beacon.Charge /Nowhere.name == 0\n"
        "call @Beacon.Flash @Beacon.light.name\n"
        "expect @Beacon.charge == 2\n",
        &status);
    // The good lines before these show when fields are read: Flash takes 2 from levels[0] and
    // leaves 1, one frame makes it 2, and Charge adds the current 2 to reach 4. None of the
    // failing calls changes charge, so the last line still finds 2.
    EXPECT_EQ(out,
              "s.scenario:7: cannot call Flash: argument 1: index 5 is outside the array of 2\n"
              "s.scenario:8: cannot call Flash: argument 1: @Beacon.levels is a int[], which is not a single value\n"
              "s.scenario:9: expected result @Beacon.Charge /Nowhere.name == 0, found argument 1: no object at /Nowhere\n"
              "s.scenario:10: the call of Flash failed (see the log)\n"
              "3 passed, 4 failed\n");
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(Log::contains("argument 1 is \"Lamp\", expected int"));

    // A component without a field is no value to pass, and this is already known from the text, so
    // it is a parse error instead of a failure during the run.
    Scenario bad = parseScenario("call @Beacon.Flash @Beacon\n", "t.scenario");
    ASSERT_EQ(bad.errors.size(), 1u);
    EXPECT_NE(bad.errors[0].find("expected a field after '@Beacon'"), std::string::npos) << bad.errors[0];
}

// The world's sources stop their sounds while the game takes the world down; the mixer's clock
// still reads the world's time then.
TEST_F(ScenarioRun, AGameEndedWhileASoundPlaysStopsItOnTheWayOut) {
    // Replaces the build list and scene that SetUp wrote; this has to come before the Game is
    // built on the folder.
    std::ofstream(root / "scenes/build.json") << R"({"scenes": ["Radio"]})";
    std::ofstream(root / "scenes/Radio.json") << R"({"objects": [{"name": "Radio", "components": [
        {"type": "AudioSource", "fields": {"clip": "sounds/hum", "loop": true, "playOnActivate": true}}]}]})";
    // Held by pointer so that the test can destroy it at a chosen moment, while the looping sound
    // is still playing.
    auto game = std::make_unique<Game>(Game::Settings{root, std::nullopt});
    auto hum = std::make_shared<AudioClip>();
    hum->name = "sounds/hum";
    // Silent samples are enough, since only the playing state matters. The clip goes into the
    // global library under the name the scene uses, before the script loads that scene.
    hum->samples.assign(22050, 0);
    ClipLibrary::global().addClip(hum);
    std::ostringstream out;
    // Confirms the sound is really playing; without that, the teardown below would have nothing to
    // stop.
    ASSERT_EQ(ScenarioRunner(*game, out).run(parseScenario("load Radio\nexpect @AudioSource.isPlaying == true\n", "s")), 0)
        << out.str();
    game.reset();
    SUCCEED() << "the game is gone without a fault";
}

TEST_F(ScenarioRun, AdvanceRunsWholeFramesOfTheFrameTime) {
    std::string out = run(
        "load Tower\n"
        "frametime 0.1\n"
        "call @Beacon.Flash 3\n"
        "advance 0.3\n"
        "expect @Beacon.charge == 3\n");
    // Three frames of 0.1 s bring charge from 0 back to 3. In doubles 0.3 / 0.1 comes out slightly
    // under 3, so a frame count that was simply cut off would run 2 frames and find 2.
    EXPECT_EQ(out, "1 passed, 0 failed\n");
}

TEST_F(ScenarioRun, ResultsPreferencesTheHierarchyKeysAndTheDateAreThereToCheck) {
    int status = -1;
    std::string out = run(
        "load Tower\n"
        "expect result @Beacon.Charge 2 == 5\n"
        "expect result /Tower:Beacon.Charge -3 < 1\n"
        "expect @Beacon.object.name == \"Tower\"\n"
        "expect @Beacon.object.childCount == 1\n"
        "expect @Beacon.object.children[0].active == false\n"
        "expect @Beacon.object.children[0].parent == \"/Tower\"\n"
        "expect /Tower/Lamp.parent.name == \"Tower\"\n"
        "expect /Tower.parent == null\n"
        "set @Beacon.object.children[0].active true\n"
        "expect active /Tower/Lamp true\n"
        "pref set int \"TotalCash\" 5\n"
        "expect pref exists \"TotalCash\"\n"
        "key down space\n"
        "frames 1\n"
        "expect @Beacon.spaceHeld == true\n"
        "key up SPACE\n"
        "frames 1\n"
        "expect @Beacon.spaceHeld == false\n"
        "date 2024-02-29\n"
        "expect result @Beacon.Today == 20240229\n"
        "advance 1\n"
        "expect result @Beacon.Today == 20240229\n",
        &status);
    // Key names ignore case, as "key up SPACE" releases what "key down space" pressed. The date is
    // a leap day, which the parser accepts for 2024 and refuses for 2023, and one second of game
    // time does not move it on.
    EXPECT_EQ(out, "14 passed, 0 failed\n");
    EXPECT_EQ(status, 0);
}

TEST_F(ScenarioRun, HugeCountsAndValuesOutOfRangeFailWithTheirReasonAndRunNothing) {
    int status = 0;
    std::string out = run(
        "load Tower\n"
        "expect result @Beacon.Charge == 5\n"
        "expect result @Beacon.Blink == 1\n"
        "expect pref exists \"TotalCash\"\n"
        "set @Beacon.charge 1e300\n"
        "set @Beacon.charge 2147483648\n"
        "advance 1e300\n"
        "frametime 1e-300\n"
        "advance 1\n"
        "until @Beacon.charge == 99 within 1e300\n"
        "expect @Beacon.charge == 3\n",
        &status);
    // The frame count is worked out before anything runs: 1e300 s at 1/60 s is 6e301 frames, and
    // with a frame time of 1e-300 s the division overflows to inf, which must be refused as well.
    // Charge still being 3 at the end shows that neither a frame nor a rejected set got through.
    EXPECT_EQ(out,
              "s.scenario:2: expected result @Beacon.Charge == 5, found the call failed (see the log)\n"
              "s.scenario:3: expected result @Beacon.Blink == 1, found Beacon has no such method\n"
              "s.scenario:4: expected pref exists \"TotalCash\", found the key is missing\n"
              "s.scenario:5: cannot set @Beacon.charge: expected int, found 1e+300\n"
              "s.scenario:6: cannot set @Beacon.charge: expected int, found 2147483648\n"
              "s.scenario:7: 1e+300 s at 0.0166667 s a frame is 6e+301 frames; a command runs at most 10000000\n"
              "s.scenario:9: 1 s at 1e-300 s a frame is 1e+300 frames; a command runs at most 10000000\n"
              "s.scenario:10: 1e+300 s at 1e-300 s a frame is inf frames; a command runs at most 10000000\n"
              "1 passed, 8 failed\n");
    EXPECT_EQ(status, 1);
}

TEST_F(ScenarioRun, AScriptThatCannotBeReadIsAFailureThatSaysWhy) {
    struct Case {
        std::filesystem::path file;
        const char* reason;
    };
    std::filesystem::path large = root / "large.scenario";
    // One byte over the limit, the smallest file that must be refused.
    std::ofstream(large) << std::string(HeadlessRunner::kMaxScriptBytes + 1, '#');
    // /dev/zero never ends, so the size limit has to hold for the bytes actually read; waiting for
    // the end of the file would never finish.
    for (const Case& c : {Case{root, "is a folder, not a script"},
                          Case{root / "missing.scenario", "cannot be read: No such file or directory"},
                          Case{large, "is larger than 4 MiB"},
                          Case{"/dev/zero", "is larger than 4 MiB"}}) {
        SCOPED_TRACE(c.file.string());
        Game game({root, std::nullopt});
        std::ostringstream out;
        EXPECT_EQ(HeadlessRunner(game).runScript(c.file.string(), std::nullopt, out), 1);
        // rfind with position 0 tests for a prefix, so the report must open with the file and its
        // reason, and a longer tail is allowed.
        EXPECT_EQ(out.str().rfind(c.file.string() + ": " + c.reason, 0), 0u) << out.str();
        EXPECT_NE(out.str().find("0 passed, 1 failed\n"), std::string::npos);
    }
}

TEST_F(ScenarioRun, AHeadlessRunWithoutAScriptEndsWithOneSummaryLine) {
    Game game({root, std::nullopt});
    std::ostringstream out;
    EXPECT_EQ(HeadlessRunner(game).play(std::string("Tower"), 30, out), 0);
    std::string text = out.str();
    // 30 frames at the default 1/60 s make 0.50 s of game time. The wall time differs from run to
    // run, so only the text on either side of it is checked.
    EXPECT_EQ(text.rfind("headless run ended in scene Tower: 30 frames, 0.50 s of game time, ", 0), 0u) << text;
    EXPECT_TRUE(text.ends_with(" s wall time\n")) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
}

}  // namespace
}  // namespace zandor
