/*
 * Moves a stored deadline on by one period per call, or to now after falling behind.
 */
#include "app/desktop/FramePacer.h"

namespace zandor {

FramePacer::Clock::time_point FramePacer::nextDue(Clock::time_point now, Clock::duration period) {
    m_due = m_started ? m_due + period : now + period;
    m_started = true;
    if (now - m_due > period) m_due = now;
    return m_due;
}

}  // namespace zandor
