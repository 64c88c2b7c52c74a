#pragma once

#include <chrono>

namespace zandor {

// Keeps frames on an absolute schedule: each frame is due one period after the previous one was
// due, not one period after it began. Sleeping until "frame start plus a period" loses the time
// between the wake-up and the next frame start (and the sleep's own lateness) on every frame, so
// such a loop runs a little slower than the display; deadlines that follow each other exactly do
// not drift. A frame that ends more than a period behind its deadline starts the schedule again
// from now, rather than rushing through frames to catch up.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // The time the next frame is due, given that the current one ends now; the schedule moves on
    // by the period (which may change between frames, as when the window moves to another display).
    Clock::time_point nextDue(Clock::time_point now, Clock::duration period);
    // The schedule starts again from the next frame (after a pause).
    void restart() { m_started = false; }

private:
    bool m_started = false;
    Clock::time_point m_due;
};

}  // namespace zandor
