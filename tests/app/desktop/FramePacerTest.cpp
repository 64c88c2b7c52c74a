#include "app/desktop/FramePacer.h"

#include "app/desktop/GraphicsSettings.h"

#include <gtest/gtest.h>

namespace zandor {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::microseconds;

constexpr Clock::duration kPeriod = microseconds(16'667);

// A loop that works `work` per frame and then sleeps until the pacer's deadline, waking `wakeLate`
// after it (sleeps are never exact): the frames it starts in `frames` periods.
struct PacedLoop {
    FramePacer pacer;
    Clock::time_point now{};
    Clock::duration period = kPeriod;

    Clock::time_point frame(Clock::duration work, Clock::duration wakeLate) {
        const Clock::time_point start = now;
        now += work;
        const Clock::time_point due = pacer.nextDue(now, period);
        if (now < due) now = due + wakeLate;
        return start;
    }
};

TEST(FramePacer, FramesKeepTheDisplaysRateHoweverLateEachSleepWakes) {
    for (Clock::duration wakeLate : {Clock::duration(0), Clock::duration(microseconds(80)),
                                     Clock::duration(microseconds(900))}) {
        SCOPED_TRACE(std::chrono::duration_cast<microseconds>(wakeLate).count());
        PacedLoop loop;
        loop.frame(microseconds(5'000), wakeLate);   // the schedule starts where this one ends
        const Clock::time_point first = loop.frame(microseconds(5'000), wakeLate);
        Clock::time_point last = first;
        for (int i = 1; i <= 600; ++i) last = loop.frame(microseconds(5'000), wakeLate);
        // 600 periods later, give or take the one late wake-up: not 600 times the lateness.
        EXPECT_LE(last - first - 600 * kPeriod, wakeLate);
        EXPECT_GE(last - first - 600 * kPeriod, Clock::duration(0));
    }
}

TEST(FramePacer, ASlowFrameIsCaughtUpButAStallStartsTheScheduleAgain) {
    PacedLoop loop;
    for (int i = 0; i < 10; ++i) loop.frame(microseconds(1'000), {});
    // Slower than a period, but less than two behind: the next frame starts at once and the
    // one after it is back on the old schedule.
    const Clock::time_point onSchedule = loop.now + kPeriod;
    loop.frame(kPeriod + microseconds(5'000), {});
    const Clock::time_point caughtUp = loop.now;
    loop.frame(microseconds(1'000), {});
    EXPECT_EQ(loop.now, onSchedule + kPeriod) << "the slow frame's time is made up";
    EXPECT_LT(caughtUp, onSchedule + kPeriod);

    // A stall of half a second: no burst of frames without sleep afterwards.
    loop.frame(std::chrono::milliseconds(500), {});
    const Clock::time_point afterStall = loop.now;
    loop.frame(microseconds(1'000), {});
    EXPECT_EQ(loop.now, afterStall + kPeriod);
}

TEST(FramePacer, ARestartedScheduleCountsFromTheFrameAfterThePause) {
    PacedLoop loop;
    for (int i = 0; i < 5; ++i) loop.frame(microseconds(1'000), {});
    loop.now += microseconds(10'000);   // paused for less than a frame
    loop.pacer.restart();
    const Clock::time_point resumed = loop.now;
    loop.frame(microseconds(1'000), {});
    EXPECT_EQ(loop.now, resumed + microseconds(1'000) + kPeriod);
}

// The Graphics page's frame cap, through the period it gives: a loop of 2 ms frames starts as
// many frames in a second as the cap says (the display's rate when none is chosen).
TEST(FramePacer, TheFrameCapPacesFrames) {
    struct Case {
        int cap, displayRate, framesPerSecond;
    };
    for (const Case c : {Case{30, 60, 30}, Case{60, 144, 60}, Case{120, 60, 120}, Case{0, 75, 75}}) {
        SCOPED_TRACE(testing::Message() << "cap " << c.cap << ", display " << c.displayRate);
        PacedLoop loop;
        loop.period = *framePeriod(c.cap, c.displayRate);
        loop.frame(microseconds(2'000), {});
        const Clock::time_point start = loop.now;
        int frames = 0;
        while (loop.frame(microseconds(2'000), microseconds(50)) < start + std::chrono::seconds(1)) ++frames;
        EXPECT_EQ(frames, c.framesPerSecond);
    }
}

}  // namespace
}  // namespace zandor
