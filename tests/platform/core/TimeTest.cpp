/*
 * Checks how the real length of a frame becomes game time, fixed steps and due timed calls. The
 * clock tests feed frame lengths straight to a Time, or step a World, and read the results back.
 * The timed-call tests schedule Alarm methods by their described names, advance the World in small
 * steps and compare ring counters. Scheduling comes before the stepping, since the steps are what
 * bring a call due.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "tests/platform/core/Recorder.h"

namespace zandor {
namespace {

using testing::Recorder;

TEST(Time, FixedStepsPerFrameFollowTheTimeScale) {
    struct Case {
        float scale;
        int frames;
        // At scale 0.25, 60 frames give 0.25 s of game time, which is 12.5 steps of 0.02 s and so
        // 12; 240 frames give a full second and 50.
        int expectedSteps;
    };
    // 60 frames of 1/60 s is one second: 50 steps of 0.02 s at full speed.
    for (Case c : {Case{1.0f, 60, 50}, Case{0.25f, 60, 12}, Case{0.25f, 240, 50}, Case{0.0f, 600, 0}}) {
        SCOPED_TRACE(::testing::Message() << "scale " << c.scale << ", " << c.frames << " frames");
        World world;
        Recorder& r = world.createObject("R").addComponent<Recorder>();
        world.time().setTimeScale(c.scale);
        world.step(1.0 / 60);   // the start step; fixed steps begin with it
        int before = r.fixedSteps;
        // The start step above was the first frame, so the loop begins at 1 and the total stays
        // c.frames.
        for (int i = 1; i < c.frames; ++i) world.step(1.0 / 60);
        EXPECT_NEAR(r.fixedSteps, c.expectedSteps, 1) << "before: " << before;
    }
}

TEST(Time, AFrameRunsAtMostAThirdOfASecondOfFixedSteps) {
    Time time;
    time.beginFrame(5.0);
    EXPECT_FLOAT_EQ(time.deltaTime(), Time::kMaximumDeltaTime);
    // The frame is cut to a third of a second: 16 steps of 0.02 s make 0.32 s, while a seventeenth
    // would need 0.34 s.
    EXPECT_EQ(time.takeFixedSteps(), 16);
    EXPECT_FLOAT_EQ(time.unscaledDeltaTime(), 5.0f);
}

TEST(Time, ScaleZeroFreezesGameTimeWhileRealTimeRunsOn) {
    Time time;
    time.setTimeScale(0);
    for (int i = 0; i < 60; ++i) time.beginFrame(1.0 / 60);
    EXPECT_DOUBLE_EQ(time.time(), 0.0);
    EXPECT_FLOAT_EQ(time.deltaTime(), 0.0f);
    EXPECT_NEAR(time.unscaledTime(), 1.0, 1e-9);
    EXPECT_NEAR(time.realTime(), 1.0, 1e-9);
    time.setRealtimeClock([] { return 42.0; });
    EXPECT_DOUBLE_EQ(time.realTime(), 42.0);
}

TEST(Time, TheSmoothedFrameTimeDampsASpike) {
    Time time;
    for (int i = 0; i < 30; ++i) time.beginFrame(0.02);
    EXPECT_NEAR(time.smoothedFrameTime(), 0.02f, 1e-6);
    time.beginFrame(0.2);
    EXPECT_GT(time.smoothedFrameTime(), 0.02f);
    // A fifth of the way from 0.02 to 0.2 is 0.056, which is under this bound.
    EXPECT_LT(time.smoothedFrameTime(), 0.07f) << "one slow frame moves it a fifth of the way";
    for (int i = 0; i < 60; ++i) time.beginFrame(0.02);
    EXPECT_NEAR(time.smoothedFrameTime(), 0.02f, 1e-5);
}

TEST(Time, BadScalesAndFrameTimesAreKeptInRange) {
    Time time;
    time.setTimeScale(-3);
    EXPECT_EQ(time.timeScale(), 0.0f);
    time.setTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(time.timeScale(), 0.0f);
    // Back to full speed, so that time staying at 0 is due to the refused frame lengths and not to
    // a frozen scale.
    time.setTimeScale(1);
    time.beginFrame(-1);
    time.beginFrame(std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(time.time(), 0.0);
    time.setFixedDeltaTime(0);
    EXPECT_GT(time.fixedDeltaTime(), 0.0f);
}

TEST(Time, InsideAFixedStepTheFrameTimeIsTheFixedStep) {
    // Code shared by the fixed and the frame step reads the time of the step it is in.
    struct Stepper : Component {
        static void describe(TypeBuilder<Stepper>& type) { type.named("Stepper"); }
        std::vector<float> fixed, frame;
        void onFixedStep() override { fixed.push_back(world().time().deltaTime()); }
        void onFrame() override { frame.push_back(world().time().deltaTime()); }
    };
    World world;
    Stepper& s = world.createObject("S").addComponent<Stepper>();
    for (int i = 0; i < 3; ++i) world.step(0.05);
    // Without this check the loop over the fixed steps would pass on an empty list.
    ASSERT_FALSE(s.fixed.empty());
    for (float seconds : s.fixed) EXPECT_FLOAT_EQ(seconds, 0.02f);
    for (float seconds : s.frame) EXPECT_FLOAT_EQ(seconds, 0.05f);
}

// A component whose methods are called by name later.
class Alarm : public Component {
public:
    static inline int ringsHeard = 0;   // outlives the alarm
    int rings = 0;
    int chimes = 0;
    void Ring() {
        ++rings;
        ++ringsHeard;
    }
    void Chime() {
        if (++chimes == 3) cancelTimedCall("Chime");
    }
    static void describe(TypeBuilder<Alarm>& type) {
        type.named("Alarm").method("Ring", &Alarm::Ring).method("Chime", &Alarm::Chime);
    }
};

class TimedCalls : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
    }
    void run(double seconds) {
        // The 1e-9 absorbs rounding: nine additions of 0.1 give slightly less than 0.9, which
        // would otherwise let run(0.9) take a tenth step.
        for (double t = 0; t < seconds - 1e-9; t += 0.1) world.step(0.1);
    }
    World world;
    // object and alarm are initialised from the members above them, so this order of declaration
    // must stay.
    SceneObject& object = world.createObject("Clock");
    Alarm& alarm = object.addComponent<Alarm>();
};

TEST_F(TimedCalls, ACallComesDueAfterItsGameTime) {
    alarm.callLater("Ring", 1.0f);
    EXPECT_TRUE(alarm.isTimedCallPending("Ring"));
    run(0.9);
    EXPECT_EQ(alarm.rings, 0);
    run(0.2);
    EXPECT_EQ(alarm.rings, 1);
    EXPECT_FALSE(alarm.isTimedCallPending("Ring"));
}

TEST_F(TimedCalls, CancellingByNameStopsOnlyThatMethod) {
    alarm.callLater("Ring", 0.5f);
    alarm.callRepeating("Chime", 0.5f, 0.5f);
    alarm.cancelTimedCall("Ring");
    EXPECT_FALSE(alarm.isTimedCallPending("Ring"));
    EXPECT_TRUE(alarm.isAnyTimedCallPending());
    run(5);
    EXPECT_EQ(alarm.rings, 0);
    EXPECT_EQ(alarm.chimes, 3) << "a repeating call can cancel itself";
}

TEST_F(TimedCalls, CallsGoOnWhileTheObjectIsInactiveAndStandStillAtScaleZero) {
    alarm.callLater("Ring", 1.0f);
    object.setActive(false);
    world.time().setTimeScale(0);
    // Three real seconds at scale 0 add no game time, so the whole second is still to wait when
    // the scale returns to 1.
    run(3);
    EXPECT_EQ(alarm.rings, 0);
    world.time().setTimeScale(1);
    run(1.1);
    EXPECT_EQ(alarm.rings, 1);
}

TEST_F(TimedCalls, CallsEndWithTheirComponent) {
    Ref<Alarm> doomed = &object.addComponent<Alarm>();
    alarm.callLater("Ring", 1.0f);
    doomed->callLater("Ring", 1.0f);
    doomed->callRepeating("Ring", 0.5f, 0.5f);
    world.destroy(*doomed);
    // All alarms share this counter and it keeps rings from earlier tests, so it is zeroed before
    // the run.
    Alarm::ringsHeard = 0;
    run(2);
    EXPECT_FALSE(doomed);
    EXPECT_EQ(Alarm::ringsHeard, 1) << "only the call of the alarm that stayed";
    EXPECT_EQ(alarm.rings, 1);
    EXPECT_EQ(world.timedCalls().size(), 0u);
}

TEST_F(TimedCalls, ARepeatingCallKeepsItsRateOverUnevenFrames) {
    alarm.callRepeating("Ring", 1.0f, 1.0f);
    // Counting each second from the frame that fired would ring at 1.2, 2.4, ... 9.6 s, only 8
    // times; counting from the due time gives 10.
    for (double t = 0; t < 10.5 - 1e-9; t += 0.3) world.step(0.3);
    EXPECT_EQ(alarm.rings, 10) << "due at 1, 2, ... 10 s, whatever frame each fell in";
}

TEST_F(TimedCalls, AnUnknownMethodIsALogLineAndNothingElse) {
    alarm.callLater("Rnig", 0.1f);
    run(0.5);
    EXPECT_TRUE(Log::contains("/Clock (Alarm): Alarm has no method Rnig"));
    EXPECT_EQ(alarm.rings, 0);
}

}  // namespace
}  // namespace zandor
