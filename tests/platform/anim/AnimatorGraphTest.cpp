/*
 * Checks how animator graphs are read from JSON, first from text and then from files.
 * AnimatorGraph::parse returns a graph together with a list of problems: a faulty part is dropped
 * or replaced with one message, and the graph is null only when nothing usable remains.
 * AnimatorGraph::load finds the file under the content root of Resources, logs the problems and
 * caches the outcome. The root and the cache are shared by the whole process, so the GraphFiles
 * fixture swaps in a temporary directory and clears the cache around each test. The last test goes
 * through an Animator component.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorGraph.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/data/Resources.h"

namespace zandor {
namespace {

// Walk lists its event at 0.5 before the one at 0, so keeping the file's order would fail the
// check on sorting. Hitted_1 names both a trigger and a state, which do not clash.
const char* kTerrorist = R"({
  "parameters": [
    {"name": "State_ID", "type": "float", "default": 0},
    {"name": "Hitted_1", "type": "trigger"},
    {"name": "alive", "type": "bool", "default": true},
    {"name": "clip", "type": "int", "default": 2}
  ],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "length": 2, "loop": true,
     "transitions": [{"to": "Walk", "conditions": [{"parameter": "State_ID", "greater": 0.5}]}]},
    {"name": "Walk", "length": 1, "loop": true, "speed": 1.5,
     "events": [{"time": 0.5, "method": "Footstep", "argument": 2}, {"time": 0, "method": "Footstep", "argument": 1}],
     "transitions": [{"to": "Idle", "exitTime": 0.9, "conditions": [{"parameter": "State_ID", "less": 0.5}]}]},
    {"name": "Hitted_1", "length": 0.5,
     "transitions": [{"to": "Idle", "exitTime": 1}]},
    {"name": "Dead", "length": 1.5}
  ],
  "anyState": [
    {"to": "Hitted_1", "conditions": [{"parameter": "Hitted_1"}]},
    {"to": "Dead", "canTransitionToSelf": false, "conditions": [{"parameter": "alive", "is": false}]}
  ]
})";

TEST(AnimatorGraph, ReadsParametersStatesTransitionsAndEvents) {
    AnimatorGraph::Parsed parsed = AnimatorGraph::parse(kTerrorist, "animators/terrorist.json");
    // gtest evaluates the streamed message only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front();
    ASSERT_NE(parsed.graph, nullptr);
    // Only a reference into `parsed`, which has to stay alive for the rest of the test.
    const AnimatorGraph& g = *parsed.graph;

    ASSERT_EQ(g.parameters.size(), 4u);
    EXPECT_EQ(g.parameters[1].type, AnimatorParameterType::Trigger);
    EXPECT_TRUE(g.parameters[2].defaultBool);
    EXPECT_EQ(g.parameters[3].defaultInt, 2);

    ASSERT_EQ(g.states.size(), 4u);
    // States refer to each other by index, and the index is signed, hence the casts.
    EXPECT_EQ(g.states[static_cast<std::size_t>(g.defaultState)].name, "Idle");
    const AnimatorState& walk = g.states[static_cast<std::size_t>(g.findState("Walk"))];
    EXPECT_FLOAT_EQ(walk.speed, 1.5f);
    ASSERT_EQ(walk.events.size(), 2u);
    EXPECT_EQ(walk.events[0].argument, Value(1)) << "events are kept in time order";
    ASSERT_EQ(walk.transitions.size(), 1u);
    EXPECT_TRUE(walk.transitions[0].hasExitTime);
    EXPECT_EQ(walk.transitions[0].conditions[0].test, AnimatorCondition::Test::Less);

    ASSERT_EQ(g.anyState.size(), 2u);
    // A bool condition with "is": false turns into a test of its own instead of a stored value to
    // compare with.
    EXPECT_EQ(g.anyState[1].conditions[0].test, AnimatorCondition::Test::IsNotSet);
    EXPECT_FALSE(g.anyState[1].canTransitionToSelf);
}

// One faulty graph. The transition count is compared only when a graph comes back, so the 0 in the
// unusable rows checks nothing.
struct BadGraph {
    const char* name;
    const char* json;
    const char* problem;      // a part of the one problem expected
    bool usable;              // a graph comes back
    int transitionsOfFirst;   // what is left of the first state's transitions
};

// Each text holds a single mistake and must give a single problem, which also shows that one fault
// does not set off follow-up messages. Dropping is as narrow as it can be: of two transitions, the
// one to "Runn" goes and the one to "Idle" stays, leaving 1.
TEST(AnimatorGraph, NamesEachProblemAndKeepsWhatStands) {
    // Reading it would recurse once per level when the bad length is shown.
    const std::string deep = R"({"states": [{"name": "Idle", "length": )" + std::string(70'000, '[') +
                             std::string(70'000, ']') + "}]}";
    // The rows hold plain pointers, so `deep` has to outlive the table.
    const BadGraph cases[] = {
        {"nested too deep", deep.c_str(), "g.json: not valid JSON: nested more than 256 levels deep", false, 0},
        {"not JSON", R"({"states": [ {"name": "Idle",, ]})", "g.json: not valid JSON: parse error at line 1, column 30",
         false, 0},
        {"no states", R"({"states": []})", "g.json: states: expected a list of at least one state", false, 0},
        {"a transition to an unknown state",
         R"({"states": [{"name": "Idle", "transitions": [{"to": "Runn", "exitTime": 1}, {"to": "Idle", "exitTime": 1}]}]})",
         "g.json: states[0].transitions[0].to: unknown state \"Runn\"; the transition is left out", true, 1},
        {"a condition on an unknown parameter",
         R"({"states": [{"name": "Idle", "transitions": [{"to": "Idle", "conditions": [{"parameter": "run"}]}]}]})",
         "g.json: states[0].transitions[0].conditions[0]: unknown parameter \"run\"; the transition is left out", true, 0},
        {"a float compared for equality",
         R"({"parameters": [{"name": "speed", "type": "float"}],
             "states": [{"name": "Idle", "transitions": [{"to": "Idle", "conditions": [{"parameter": "speed", "equals": 1}]}]}]})",
         "\"equals\" cannot test float \"speed\"", true, 0},
        {"a number without a test",
         R"({"parameters": [{"name": "n", "type": "int"}],
             "states": [{"name": "Idle", "transitions": [{"to": "Idle", "conditions": [{"parameter": "n"}]}]}]})",
         "int \"n\" needs \"greater\" or \"less\", \"equals\" or \"notEquals\"", true, 0},
        {"a transition that never waits", R"({"states": [{"name": "Idle", "transitions": [{"to": "Idle"}]}]})",
         "has neither conditions nor an exit time", true, 0},
        {"an unknown default state", R"({"defaultState": "Run", "states": [{"name": "Idle"}]})",
         "g.json: defaultState: unknown state \"Run\"; the first state, \"Idle\", is used", true, 0},
        {"a state named twice", R"({"states": [{"name": "Idle"}, {"name": "Idle"}]})",
         "g.json: states[1]: a second state \"Idle\"; it is left out", true, 0},
        {"a length of zero", R"({"states": [{"name": "Idle", "length": 0}]})",
         "g.json: states[0].length: must be more than 0 seconds; 1 is used", true, 0},
        {"a parameter of no known type", R"({"parameters": [{"name": "x", "type": "vector"}], "states": [{"name": "Idle"}]})",
         "parameter \"x\" has no type float, int, bool or trigger", true, 0},
        {"a misspelt key", R"({"states": [{"name": "Idle", "transition": []}]})",
         "g.json: states[0]: unknown key \"transition\"; ignored", true, 0},
        {"an event outside the state", R"({"states": [{"name": "Idle", "events": [{"time": 1.5, "method": "Step"}]}]})",
         "g.json: states[0].events[0].time: must be a normalised time from 0 to 1; clamped", true, 0},
    };
    for (const BadGraph& c : cases) {
        SCOPED_TRACE(c.name);
        AnimatorGraph::Parsed parsed = AnimatorGraph::parse(c.json, "g.json");
        // The message may use problems[1]: the assertion fails only for a size other than 1, and
        // the empty list is handled first, so at least two exist. A failure here ends the test and
        // the remaining rows do not run.
        ASSERT_EQ(parsed.problems.size(), 1u) << (parsed.problems.empty() ? "" : parsed.problems[1]);
        // Only a part of the message is looked for, so rows may leave out the path in front of it.
        EXPECT_NE(parsed.problems[0].find(c.problem), std::string::npos) << parsed.problems[0];
        EXPECT_EQ(parsed.graph != nullptr, c.usable);
        if (parsed.graph) {
            EXPECT_EQ(parsed.graph->states[0].name, "Idle");
            EXPECT_EQ(static_cast<int>(parsed.graph->states[0].transitions.size()), c.transitionsOfFirst);
        }
    }
}

// Gives each test its own content root on disk and an empty graph cache, and puts the earlier root
// back afterwards.
class GraphFiles : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // Tests reuse paths such as animators/door.json, and a graph cached by an earlier test
        // would be returned in place of the new file.
        AnimatorGraph::clearCache();
        // The test's name is part of the directory, so tests of this fixture do not share files.
        root = std::filesystem::temp_directory_path() /
               ("zandor_anim_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "animators");
        // Has to be read before the new root is set, or TearDown would restore the temporary
        // directory.
        previousRoot = Resources::global().contentRoot();
        Resources::global().setContentRoot(root);
    }
    void TearDown() override {
        // The root is restored before the directory is deleted, so Resources does not point at a
        // path that is gone.
        Resources::global().setContentRoot(previousRoot);
        AnimatorGraph::clearCache();
        std::filesystem::remove_all(root);
    }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the next load. Only the root and its animators directory exist, and a path into another
    // directory would write nothing.
    void write(const std::string& path, const std::string& text) { std::ofstream(root / path) << text; }

    std::filesystem::path root;
    std::filesystem::path previousRoot;
};

TEST_F(GraphFiles, AGraphIsReadOnceAndSharedByEveryAnimatorThatNamesIt) {
    write("animators/door.json", R"({"states": [{"name": "Open", "length": 2}], "extra": 1})");
    auto first = AnimatorGraph::load("animators/door.json");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->states[0].name, "Open");
    // The new text is not valid JSON, so a second read could not give the same graph; getting the
    // same pointer back shows that the cache answered.
    write("animators/door.json", "changed on disk: not read again");
    EXPECT_EQ(AnimatorGraph::load("animators/door.json"), first);
    // Compares the entire log after two loads, so a repeated message would fail as well.
    EXPECT_EQ(Log::lines(), std::vector<std::string>{"animators/door.json: unknown key \"extra\"; ignored"})
        << "its problems are logged once";
}

// Failures are remembered too: the missing file is asked for twice, yet the log ends with two
// lines, one for each file.
TEST_F(GraphFiles, AMissingOrBrokenFileIsLoggedOnceAndGivesNoGraph) {
    write("animators/broken.json", "{ \"states\": ");
    EXPECT_EQ(AnimatorGraph::load("animators/missing.json"), nullptr);
    EXPECT_EQ(AnimatorGraph::load("animators/missing.json"), nullptr);
    EXPECT_EQ(AnimatorGraph::load("animators/broken.json"), nullptr);
    std::vector<std::string> lines = Log::lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("animators/missing.json: cannot read the animator graph"), std::string::npos);
    EXPECT_NE(lines[1].find("animators/broken.json: not valid JSON"), std::string::npos);
}

TEST_F(GraphFiles, AnAnimatorNamesItsGraphByContentPath) {
    write("animators/door.json", R"({"defaultState": "Closed", "states": [{"name": "Open"}, {"name": "Closed"}]})");
    World world;
    Animator& door = world.createObject("Door").addComponent<Animator>();
    std::string error;
    // Sets the graph by member name and as a content path. No frame runs before the checks below,
    // so the graph must be loaded and its default state entered during this write.
    EXPECT_EQ(Place::ofTracked(door).member("graph", error).write(Value("animators/door.json")), "");
    EXPECT_EQ(door.graphPath(), "animators/door.json");
    // Closed is second in the list, so this shows that defaultState is followed and not the order
    // of the states.
    EXPECT_EQ(door.currentStateInfo().name, "Closed");
    EXPECT_TRUE(door.play("Open"));
}

}  // namespace
}  // namespace zandor
