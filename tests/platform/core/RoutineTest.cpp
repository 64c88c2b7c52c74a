/*
 * Checks when coroutines started on a component run, wait and end. Walker supplies one routine for
 * each kind of wait and notes every point it reaches as "what@frame", so a single list shows both
 * order and timing. The fixture puts the world in frame 1 before each test and advances it by 0.1
 * seconds a step. The remaining tests end routines by stopping, deactivation, destruction or an
 * error, and look at how many the world still counts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace zandor {
namespace {

// Each routine writes what it reached into `steps`, with the frame it reached it in.
class Walker : public Component {
public:
    std::vector<std::string> steps;
    bool gate = false;

    void note(const std::string& what) {
        steps.push_back(what + "@" + std::to_string(world().time().frameCount()));
    }

    Routine seconds() {
        note("begin");
        co_await waitSeconds(0.5f);
        note("half");
        co_await waitSeconds(0.5f);
        note("one");
    }
    Routine frames() {
        note("a");
        co_await nextFrame();
        note("b");
        co_await nextFrame();
        note("c");
    }
    Routine gated() {
        co_await waitUntil([this] { return gate; });
        note("open");
    }
    // The operation is taken by value, so the suspended coroutine keeps its own share of it for as
    // long as it waits.
    Routine forOperation(std::shared_ptr<const LoadOperation> op) {
        co_await waitFor(op);
        note("done");
    }
    Routine forever() {
        for (;;) {
            note("tick");
            co_await nextFrame();
        }
    }
    Routine throwing() {
        // Waiting first makes the error surface inside a world step and not inside startRoutine().
        co_await nextFrame();
        throw std::runtime_error("bad data");
    }
    Routine parent() {
        // The child runs up to its first wait right here, so its "a" is noted before the parent
        // begins to wait.
        RoutineId child = startRoutine(frames());
        co_await waitFor(child);
        note("child finished");
    }
    void Mark() { note("mark"); }
    static void describe(TypeBuilder<Walker>& type) { type.named("Walker").method("Mark", &Walker::Mark); }
};

class Routines : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // Walker is built before this step, so each test starts with its component already one
        // frame old.
        world.step(0.1);   // frame 1
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(0.1);
    }
    using Steps = std::vector<std::string>;
    World world;
    SceneObject& object = world.createObject("W");
    Walker& walker = object.addComponent<Walker>();
};

TEST_F(Routines, ARoutineRunsAtOnceUpToItsFirstWaitThenOnGameTime) {
    walker.startRoutine(walker.seconds());
    EXPECT_EQ(walker.steps, (Steps{"begin@1"}));
    frames(10);
    // Five steps of 0.1 make the first 0.5 seconds, from frame 1 to frame 6. The second wait
    // counts from there and ends in frame 11.
    EXPECT_EQ(walker.steps, (Steps{"begin@1", "half@6", "one@11"}));
}

TEST_F(Routines, WaitingOneFrameResumesInTheNextFrame) {
    walker.startRoutine(walker.frames());
    frames(3);
    EXPECT_EQ(walker.steps, (Steps{"a@1", "b@2", "c@3"}));
}

TEST_F(Routines, AConditionIsCheckedEveryFrame) {
    walker.startRoutine(walker.gated());
    frames(3);
    EXPECT_TRUE(walker.steps.empty());
    walker.gate = true;
    frames(1);
    // Three steps lead to frame 4 with the gate closed. It opens between frames, and the check in
    // frame 5 sees it.
    EXPECT_EQ(walker.steps, (Steps{"open@5"}));
}

TEST_F(Routines, WaitingForAnOperationEndsWhenItIsDone) {
    auto op = std::make_shared<LoadOperation>();
    walker.startRoutine(walker.forOperation(op));
    frames(2);
    // Progress alone does not end the wait; only finish() does.
    op->reportProgress(0.5f);
    frames(1);
    EXPECT_TRUE(walker.steps.empty());
    op->finish();
    frames(1);
    EXPECT_EQ(walker.steps, (Steps{"done@5"}));
}

TEST_F(Routines, ARoutineCanWaitForAnother) {
    walker.startRoutine(walker.parent());
    frames(3);
    // The child ends in frame 3, and the parent goes on one frame later.
    EXPECT_EQ(walker.steps, (Steps{"a@1", "b@2", "c@3", "child finished@4"}));
}

TEST_F(Routines, ScaleZeroHoldsEveryRoutine) {
    walker.startRoutine(walker.forever());
    world.time().setTimeScale(0);
    frames(5);
    EXPECT_EQ(walker.steps, (Steps{"tick@1"}));
    world.time().setTimeScale(1);
    frames(1);
    // Frames are still counted at scale zero: five held steps reach frame 6, so the next tick
    // comes in frame 7. Even a wait for the next frame is held, although it measures no time.
    EXPECT_EQ(walker.steps.back(), "tick@7");
}

TEST_F(Routines, StoppingEveryRoutineOfAComponentEndsThemAll) {
    walker.startRoutine(walker.forever());
    walker.startRoutine(walker.seconds());
    walker.stopAllRoutines();
    frames(20);
    EXPECT_EQ(walker.steps, (Steps{"tick@1", "begin@1"}));
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(Routines, DeactivationStopsRoutinesButNotTimedCalls) {
    walker.startRoutine(walker.forever());
    walker.callLater("Mark", 0.15f);
    object.setActive(false);
    object.setActive(true);
    frames(3);
    // The call is due after 0.15 seconds: frame 2 is at 0.1 and frame 3 at 0.2, so it comes in
    // frame 3. Reactivating the object does not bring the routine back, so there is no second
    // tick.
    EXPECT_EQ(walker.steps, (Steps{"tick@1", "mark@3"}));
}

TEST_F(Routines, AConditionMayStartOrStopRoutinesOrDeactivateTheirObject) {
    struct Case {
        const char* name;
        std::function<void(Walker&, SceneObject&)> change;
        std::size_t routinesLeft;
    };
    std::vector<Case> cases{
        {"starts one", [](Walker& w, SceneObject&) { w.startRoutine(w.forever()); }, 9},
        {"stops every one", [](Walker& w, SceneObject&) { w.stopAllRoutines(); }, 0},
        {"deactivates the object", [](Walker&, SceneObject& o) { o.setActive(false); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        w.step(0.1);
        SceneObject& o = w.createObject("Watcher");
        Walker& watcher = o.addComponent<Walker>();
        bool changed = false;
        // The first condition changes the list while the rest of it is being checked.
        auto once = [&] {
            // Only the first check makes the change. Returning false each time keeps the waiting
            // routine alive, so it is part of the count.
            if (!std::exchange(changed, true)) c.change(watcher, o);
            return false;
        };
        // The lambda object is gone once this statement ends, while the coroutine lives on. The
        // condition is therefore passed as a parameter, which the coroutine copies, and not
        // captured.
        watcher.startRoutine([](auto condition) -> Routine { co_await waitUntil(condition); }(once));
        // With the waiting routine these make 8, and the one started by the first case makes 9.
        for (int i = 0; i < 7; ++i) watcher.startRoutine(watcher.forever());
        for (int i = 0; i < 3; ++i) w.step(0.1);
        EXPECT_TRUE(changed);
        EXPECT_EQ(w.routines().count(), c.routinesLeft);
    }
}

TEST_F(Routines, ARoutineCannotStartOnAnInactiveObject) {
    object.setActive(false);
    EXPECT_FALSE(walker.startRoutine(walker.forever()));
    EXPECT_TRUE(Log::contains("cannot start while the object is inactive"));
}

TEST_F(Routines, AnErrorInsideARoutineEndsItWithALogLine) {
    walker.startRoutine(walker.throwing());
    frames(3);
    EXPECT_TRUE(Log::contains("A step routine ended with an error: bad data"));
    // The exception stays inside the routine: world.step() returns normally, and the failed
    // routine is removed.
    EXPECT_EQ(world.routines().count(), 0u);
}

TEST_F(Routines, DestroyingTheOwnerEndsItsRoutines) {
    walker.startRoutine(walker.forever());
    world.destroy(object);
    frames(2);
    EXPECT_EQ(world.routines().count(), 0u);
}

}  // namespace
}  // namespace zandor
