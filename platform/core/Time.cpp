/*
 * Advances the frame clocks and turns scaled time into whole fixed steps. Each beginFrame()
 * replaces a negative or non-finite duration with 0, derives the frame's delta and adds it to an
 * accumulator. takeFixedSteps() drains that accumulator afterwards, and a remainder shorter than a
 * step waits for later frames.
 */
#include "platform/core/Time.h"

#include <algorithm>
#include <cmath>

namespace zandor {

void Time::beginFrame(double unscaledSeconds) {
    if (!std::isfinite(unscaledSeconds) || unscaledSeconds < 0) unscaledSeconds = 0;
    ++m_frameCount;
    m_unscaledDeltaTime = static_cast<float>(unscaledSeconds);
    m_unscaledTime += unscaledSeconds;
    // The cap applies before the scale: a 1 s frame at scale 2 advances game time by 2/3 s.
    m_deltaTime = std::min(m_unscaledDeltaTime, kMaximumDeltaTime) * m_timeScale;
    m_time += m_deltaTime;
    m_smoothDeltaTime = m_frameCount == 1 ? m_deltaTime
                                          : m_smoothDeltaTime + (m_deltaTime - m_smoothDeltaTime) * kSmoothing;
    m_fixedAccumulator += m_deltaTime;
}

int Time::takeFixedSteps() {
    // The small tolerance keeps 50 steps in a second of 1/60 s frames despite rounding.
    constexpr double kTolerance = 1e-7;
    int steps = 0;
    while (m_fixedAccumulator + kTolerance >= m_fixedDeltaTime) {
        m_fixedAccumulator -= m_fixedDeltaTime;
        ++steps;
    }
    return steps;
}

void Time::setTimeScale(float scale) {
    if (std::isnan(scale)) return;
    m_timeScale = std::clamp(scale, 0.0f, 100.0f);
}

void Time::setFixedDeltaTime(float seconds) {
    if (std::isnan(seconds)) return;
    m_fixedDeltaTime = std::clamp(seconds, 0.0001f, 1.0f);
}

double Time::realTime() const { return m_clock ? m_clock() : m_unscaledTime; }

}  // namespace zandor
