#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/Game.h"
#include "app/headless/Scenario.h"
#include "app/headless/ScenarioRunner.h"
#include "platform/core/Log.h"

namespace zandor {
namespace {

TEST(ScenarioParser, EveryBadLineIsReportedWithItsFileAndLine) {
    struct Case {
        const char* line;
        const char* error;
    };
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Scenario s = parseScenario(std::string("# a comment\n\n") + c.line + "\n", "t.scenario");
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
    ASSERT_TRUE(s.errors.empty()) << s.errors[0];
    ASSERT_EQ(s.commands.size(), 6u);
    EXPECT_EQ(s.commands[0].text, "Loading 1");
    const ScenarioCommand& call = s.commands[1];
    EXPECT_EQ(call.accessor.path, "/Canvas/Panel");
    EXPECT_EQ(call.accessor.type, "LevelObjective");
    EXPECT_EQ(call.text, "setObjectivePanel");
    EXPECT_EQ(call.args, (std::vector<Value>{Value("Kill 5"), Value("100"), Value(2), Value(true), Value(),
                                             Value(Vec3{1, 2.5f, -3})}));
    const Accessor& a = s.commands[2].expectation.accessor;
    ASSERT_EQ(a.steps.size(), 5u);
    EXPECT_EQ(a.steps[1].index, 0u);
    EXPECT_EQ(a.steps[4].field, "reward");
    EXPECT_EQ(s.commands[2].expectation.op, CompareOp::GreaterOrEqual);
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
    std::string problem;
    compareValues(Value("4"), CompareOp::Equal, Value(4), problem);
    EXPECT_EQ(problem, "cannot compare a string with an int");
}

// A component for the runner to read, write and call.
class Beacon : public Component {
public:
    static inline bool armed = false;
    int charge = 3;
    std::vector<int> levels{10, 20};
    Ref<SceneObject> light;
    void Flash(int times) { charge -= times; }
    static void describe(TypeBuilder<Beacon>& type) {
        type.named("Beacon")
            .field("charge", &Beacon::charge)
            .field("levels", &Beacon::levels)
            .field("light", &Beacon::light)
            .staticField("armed", &Beacon::armed)
            .method("Flash", &Beacon::Flash);
    }

protected:
    void onFrame() override {
        if (charge < 10) ++charge;
    }
};

class ScenarioRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TypeRegistry::global().registerComponent<Beacon>(); }

    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        root = std::filesystem::temp_directory_path() / ("zandor-scenario-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "scenes");
        std::ofstream(root / "scenes/build.json") << R"({"scenes": ["Tower"]})";
        std::ofstream(root / "scenes/Tower.json") << R"({"objects": [{"name": "Tower", "components": [
            {"type": "Beacon", "fields": {"light": "/Tower/Lamp"}}], "children": [{"name": "Lamp", "active": false}]}]})";
    }
    void TearDown() override { std::filesystem::remove_all(root); }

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
    EXPECT_TRUE(Log::contains("argument 1 is \"twice\", expected int"));
}

TEST_F(ScenarioRun, AScriptThatDoesNotParseIsNotRun) {
    int status = 0;
    std::string out = run("load Tower\nexpect @Beacon.charge == 3\nfly\n", &status);
    EXPECT_EQ(out, "s.scenario:3: unknown command 'fly'\n0 passed, 1 failed\n");
    EXPECT_EQ(status, 1);
}

TEST_F(ScenarioRun, AdvanceRunsWholeFramesOfTheFrameTime) {
    std::string out = run(
        "load Tower\n"
        "frametime 0.1\n"
        "call @Beacon.Flash 3\n"
        "advance 0.3\n"
        "expect @Beacon.charge == 3\n");
    EXPECT_EQ(out, "1 passed, 0 failed\n");
}

}  // namespace
}  // namespace zandor
