/*
 * Runs an animator over a small hand-written JSON graph and checks its state, its normalised time
 * and the events it calls after exact amounts of game time. The fixture parses the graph afresh
 * for each test, steps the world in frames of 0.1 s, and puts a receiver beside the animator whose
 * methods write into a journal. The expected numbers rest on a frame testing transitions first and
 * moving time after, so the frame that enters a state already counts towards it. The log and the
 * journal pointer are shared by the whole process, so SetUp resets both.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/anim/AnimTypes.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace zandor {
namespace {

using Journal = std::vector<std::string>;

// What animation events call.
class Footsteps : public Component {
public:
    static inline Journal* journal = nullptr;
    void Footstep(int foot) { note("Footstep(" + std::to_string(foot) + ")"); }
    void Land() { note("Land"); }
    void Die() { note("Die"); }
    // These strings are what an event's "method" is matched against, so they must agree with the
    // graph below; a name that differs would leave its event without a receiver.
    static void describe(TypeBuilder<Footsteps>& type) {
        type.named("Footsteps").method("Footstep", &Footsteps::Footstep).method("Land", &Footsteps::Land).method("Die", &Footsteps::Die);
    }

private:
    void note(const std::string& text) {
        if (journal) journal->push_back(text);
    }
};

// Event times and exit times are fractions of the state's length, not seconds: Die at 0.2 of 1.5 s
// falls at 0.3 s, and Land at 1 is the very end of Hitted_1. Idle, the first state, is the one the
// animator starts in. The tests take their numbers from these lengths, so a change here changes
// what they must expect.
const char* kGraph = R"({
  "parameters": [
    {"name": "State_ID", "type": "float"},
    {"name": "run", "type": "bool"},
    {"name": "weapon", "type": "int", "default": 1},
    {"name": "Hitted_1", "type": "trigger"},
    {"name": "alive", "type": "bool", "default": true}
  ],
  "states": [
    {"name": "Idle", "length": 2, "loop": true,
     "transitions": [
       {"to": "Walk", "conditions": [{"parameter": "State_ID", "greater": 0.5}, {"parameter": "State_ID", "less": 1.5}]},
       {"to": "Run", "conditions": [{"parameter": "run"}]},
       {"to": "Aim", "conditions": [{"parameter": "weapon", "equals": 3}]}
     ]},
    {"name": "Walk", "length": 1, "loop": true,
     "events": [{"time": 0, "method": "Footstep", "argument": 1}, {"time": 0.5, "method": "Footstep", "argument": 2}],
     "transitions": [{"to": "Idle", "exitTime": 0.75, "conditions": [{"parameter": "State_ID", "less": 0.5}]}]},
    {"name": "Run", "length": 0.5, "loop": true,
     "transitions": [{"to": "Idle", "conditions": [{"parameter": "run", "is": false}]}]},
    {"name": "Aim", "length": 1,
     "transitions": [{"to": "Idle", "conditions": [{"parameter": "weapon", "notEquals": 3}]}]},
    {"name": "Hitted_1", "length": 0.5,
     "events": [{"time": 1, "method": "Land"}],
     "transitions": [{"to": "Idle", "exitTime": 1}]},
    {"name": "Dead", "length": 1.5, "events": [{"time": 0.2, "method": "Die"}]}
  ],
  "anyState": [
    {"to": "Hitted_1", "conditions": [{"parameter": "Hitted_1"}]},
    {"to": "Dead", "canTransitionToSelf": false, "conditions": [{"parameter": "alive", "is": false}]}
  ]
})";

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        Footsteps::journal = &journal;
        registerAnimTypes(TypeRegistry::global());
        auto parsed = AnimatorGraph::parse(kGraph, "animators/test.json");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a graph
        // that was read with problems.
        ASSERT_TRUE(parsed.problems.empty()) << parsed.problems.front();
        animator.setGraph(parsed.graph);
    }
    // The journal dies with the fixture while the static pointer lives on, so it is cleared here
    // rather than left dangling between tests.
    void TearDown() override { Footsteps::journal = nullptr; }

    void frames(int count, double seconds = 0.1) {
        for (int i = 0; i < count; ++i) world.step(seconds);
    }
    std::string state() const { return std::string(animator.currentStateInfo().name); }

    Journal journal;
    World world;
    SceneObject& enemy = world.createObject("Terrorist");
    Animator& animator = enemy.addComponent<Animator>();
    Footsteps& footsteps = enemy.addComponent<Footsteps>();
};

TEST_F(AnimatorTest, StartsInTheDefaultStateAndRunsItsNormalisedTimeWithGameTime) {
    EXPECT_EQ(state(), "Idle");
    frames(5);   // 0.5 s of a 2 s state
    EXPECT_NEAR(animator.currentStateInfo().normalizedTime, 0.25f, 1e-4f);
    animator.speed = 2;
    frames(5);
    EXPECT_NEAR(animator.currentStateInfo().normalizedTime, 0.75f, 1e-4f);
    world.time().setTimeScale(0);
    frames(5);
    EXPECT_NEAR(animator.currentStateInfo().normalizedTime, 0.75f, 1e-4f) << "paused with the game";
    world.time().setTimeScale(1);
    // The speed is still 2, so 1 s of frames adds one whole 2 s loop, and the time goes on to 1.75
    // instead of wrapping to 0.75.
    frames(10);
    EXPECT_NEAR(animator.currentStateInfo().normalizedTime, 1.75f, 1e-4f) << "a loop's time counts its loops";
}

TEST_F(AnimatorTest, ParametersMoveTheStateThroughTheGraphTransitions) {
    struct Step {
        const char* name;
        std::function<void(Animator&)> set;
        const char* state;
    };
    // The rows run on one animator and build on each other, so their order matters: the second
    // leaves Walk at 0.2, short of its exit time of 0.75, and the third lets the time get there.
    const Step steps[] = {
        {"a float inside both bounds", [](Animator& a) { a.setFloat("State_ID", 1); }, "Walk"},
        {"the float back, before the exit time", [](Animator& a) { a.setFloat("State_ID", 0); }, "Walk"},
        {"the exit time reached", [](Animator&) {}, "Idle"},
        {"a bool", [](Animator& a) { a.setBool("run", true); }, "Run"},
        {"the bool off", [](Animator& a) { a.setBool("run", false); }, "Idle"},
        {"an int equal", [](Animator& a) { a.setInteger("weapon", 3); }, "Aim"},
        {"an int no longer equal", [](Animator& a) { a.setInteger("weapon", 1); }, "Idle"},
        {"a float outside the bounds", [](Animator& a) { a.setFloat("State_ID", 2); }, "Idle"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.set(animator);
        // Walk has had two frames by the third row. Six more bring it to 0.8 and the next one
        // takes the transition, so eight are enough. The std::string makes this a comparison of
        // text; two const char* would compare addresses.
        frames(step.name == std::string("the exit time reached") ? 8 : 1);
        EXPECT_EQ(state(), step.state);
    }
}

TEST_F(AnimatorTest, ATriggerMovesTheStateOnceFromAnyStateAndIsUsedUp) {
    animator.setFloat("State_ID", 1);
    frames(1);
    ASSERT_EQ(state(), "Walk");
    animator.setTrigger("Hitted_1");
    EXPECT_TRUE(animator.getBool("Hitted_1"));
    frames(1);
    EXPECT_EQ(state(), "Hitted_1");
    EXPECT_FALSE(animator.getBool("Hitted_1"));
    frames(4);   // to the end of the 0.5 s reaction
    EXPECT_TRUE(animator.currentStateInfo().isName("Hitted_1"));
    EXPECT_GT(animator.currentStateInfo().normalizedTime, 0.7f);
    // The reaction has had five frames, its full 0.5 s. The trigger enters it again from itself,
    // so its time starts over, and the same frame adds 0.1 / 0.5 = 0.2.
    animator.setTrigger("Hitted_1");
    frames(1);
    EXPECT_NEAR(animator.currentStateInfo().normalizedTime, 0.2f, 1e-4f) << "a new hit restarts the reaction";

    animator.setTrigger("Hitted_1");
    animator.resetTrigger("Hitted_1");
    frames(1);
    EXPECT_NEAR(animator.currentStateInfo().normalizedTime, 0.4f, 1e-4f) << "a reset trigger does nothing";
}

TEST_F(AnimatorTest, ATransitionThatMayNotRestartItsStateWaitsInIt) {
    // The parameter stays false, so the any-state condition holds in all four frames. If Dead were
    // entered anew each time, it would never get past 0.1 s, and Die at 0.3 s would not be called.
    animator.setBool("alive", false);
    frames(4);
    EXPECT_EQ(state(), "Dead");
    EXPECT_NEAR(animator.currentStateInfo().normalizedTime, 0.4f / 1.5f, 1e-4f) << "not restarted every frame";
    EXPECT_EQ(journal, Journal{"Die"});
}

TEST_F(AnimatorTest, PlayEntersAStateByNameAtOnce) {
    EXPECT_TRUE(animator.play("Dead"));
    EXPECT_EQ(state(), "Dead");
    EXPECT_FLOAT_EQ(animator.currentStateInfo().normalizedTime, 0);
    // Dead was given no frame, so its Die is not in the journal. Walk then starts exactly on its
    // second event.
    EXPECT_TRUE(animator.playAt("Walk", 0.5f));
    frames(1);
    EXPECT_NEAR(animator.currentStateInfo().normalizedTime, 0.6f, 1e-4f);
    EXPECT_EQ(journal, Journal{"Footstep(2)"}) << "an event at the time it starts from fires";
}

TEST_F(AnimatorTest, AnimationEventsCallMethodsByNameWhenThePlaybackPassesThem) {
    animator.setFloat("State_ID", 1);   // keeps it walking
    animator.play("Walk");
    frames(12);   // 1.2 loops of a 1 s state: 0, 0.5, 1.0
    EXPECT_EQ(journal, (Journal{"Footstep(1)", "Footstep(2)", "Footstep(1)"}));

    journal.clear();
    animator.play("Walk");
    // Calling update directly makes one step of 3.5 s. Both ends count: 0, 0.5 and so on up to 3.5
    // are eight events. In the same way 97 to 100 gives seven further down.
    animator.update(3.5f);
    EXPECT_EQ(journal.size(), 8u) << "every loop a long step covers plays its events";
    journal.clear();
    animator.play("Walk");
    animator.update(100);
    EXPECT_EQ(journal.size(), 7u) << "but no more than the last four loops (97 to 100)";

    journal.clear();
    // Six frames run past the end of this 0.5 s state, where its exit to Idle falls due as well.
    // The event must neither be lost to that transition nor be called twice.
    animator.play("Hitted_1");
    frames(6);
    EXPECT_EQ(journal, Journal{"Land"}) << "an event at the very end fires once";
}

TEST_F(AnimatorTest, ADisabledAnimatorStandsStillAndStartsOverWhenEnabled) {
    frames(5);
    animator.setEnabled(false);
    // A disabled animator still takes parameters. It does not test its transitions, though, so
    // this one takes effect in the first frame after enabling.
    animator.setBool("run", true);
    frames(5);
    EXPECT_EQ(state(), "Idle");
    EXPECT_NEAR(animator.currentStateInfo().normalizedTime, 0.25f, 1e-4f);

    animator.setEnabled(true);
    EXPECT_EQ(state(), "Idle");
    EXPECT_FLOAT_EQ(animator.currentStateInfo().normalizedTime, 0) << "back to the start of the default state";
    EXPECT_TRUE(animator.getBool("run")) << "its parameters stay";
    frames(1);
    EXPECT_EQ(state(), "Run");

    animator.keepStateWhenInactive = true;
    enemy.setActive(false);
    enemy.setActive(true);
    EXPECT_EQ(state(), "Run");
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedOnceAndChangeNothing) {
    frames(2);
    // Parameter names are case-sensitive, and setTrigger refuses a bool. The nine bad calls leave
    // three lines in the log, one for each kind of mistake.
    for (int i = 0; i < 3; ++i) {
        animator.setFloat("State_Id", 1);
        animator.setTrigger("run");
        EXPECT_FALSE(animator.play("Hitted_4"));
    }
    frames(1);
    EXPECT_EQ(state(), "Idle");
    EXPECT_NEAR(animator.currentStateInfo().normalizedTime, 0.15f, 1e-4f);
    EXPECT_FALSE(animator.getBool("run"));
    EXPECT_EQ(Log::lines(),
              (std::vector<std::string>{
                  "/Terrorist (Animator): setFloat: no parameter \"State_Id\" in the graph animators/test.json; nothing changes",
                  "/Terrorist (Animator): setTrigger: parameter \"run\" is a bool, not a trigger; nothing changes",
                  "/Terrorist (Animator): play: no state \"Hitted_4\" in the graph animators/test.json; it stays in \"Idle\""}));

    Log::clear();
    World other;
    Animator& bare = other.createObject("Prop").addComponent<Animator>();
    bare.setBool("open", true);
    bare.play("Open");
    other.step(0.1);
    EXPECT_EQ(bare.currentStateInfo().name, "");
    EXPECT_EQ(Log::lines().size(), 2u);
    EXPECT_NE(Log::lines()[0].find("an animator without a graph"), std::string::npos);
}

TEST_F(AnimatorTest, AnEventWithoutAReceiverIsLoggedOnce) {
    auto parsed = AnimatorGraph::parse(
        R"({"states": [{"name": "Spin", "length": 0.1, "loop": true, "events": [{"time": 0.5, "method": "Whoosh"}]}]})",
        "animators/prop.json");
    // The new graph replaces the fixture's and starts in Spin. A frame of 0.1 s covers a whole
    // loop, so the event comes due again and again over the ten frames but is reported in a single
    // line.
    animator.setGraph(parsed.graph);
    frames(10);
    EXPECT_EQ(Log::lines(), std::vector<std::string>{"/Terrorist (Animator): animation event Whoosh of state \"Spin\": "
                                                     "no component of /Terrorist has that method"});
}

TEST_F(AnimatorTest, ScriptsAndBindingsReachItByName) {
    std::string error;
    Place place = Place::ofTracked(animator);
    callMethod(animator, "setBool", std::vector<Value>{Value("run"), Value(true)});
    frames(1);
    EXPECT_EQ(place.member("currentState", error).read(), Value("Run"));
    EXPECT_GT(place.member("normalizedTime", error).read().asFloat().value_or(0), 0);
    callMethod(animator, "play", std::vector<Value>{Value("Dead")});
    EXPECT_EQ(place.member("currentState", error).read(), Value("Dead"));
    EXPECT_EQ(place.member("enabled", error).write(Value(false)), "");
    EXPECT_FALSE(animator.enabled());
    EXPECT_EQ(TypeRegistry::global().findComponent("Animator"), &typeOf<Animator>());
}

}  // namespace
}  // namespace zandor
