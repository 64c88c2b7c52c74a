#pragma once

#include <cstdint>
#include <functional>

namespace zandor {

// Frame times of the world. Game time runs at the time scale; unscaled and real time ignore it.
// Seconds throughout.
class Time {
public:
    // Starts a frame that lasted `unscaledSeconds` of real time.
    void beginFrame(double unscaledSeconds);

    double time() const { return m_time; }                    // game time since start-up
    double unscaledTime() const { return m_unscaledTime; }
    // Scaled duration of this frame; inside a fixed step, the fixed step.
    float deltaTime() const { return m_inFixedStep ? m_fixedDeltaTime : m_deltaTime; }
    float unscaledDeltaTime() const { return m_unscaledDeltaTime; }
    // Scaled frame time smoothed over recent frames (exponential, factor kSmoothing), so a
    // single slow frame does not jolt what is driven by it.
    float smoothedFrameTime() const { return m_smoothDeltaTime; }
    std::uint64_t frameCount() const { return m_frameCount; }

    float timeScale() const { return m_timeScale; }
    void setTimeScale(float scale);   // [0, 100]; NaN is ignored

    float fixedDeltaTime() const { return m_fixedDeltaTime; }
    void setFixedDeltaTime(float seconds);   // [0.0001, 1]
    // How many fixed steps the frame just begun needs; each call to it consumes them.
    int takeFixedSteps();
    // The world marks the fixed steps, so that code shared by both steps reads the right time.
    void setInFixedStep(bool inFixedStep) { m_inFixedStep = inFixedStep; }
    bool inFixedStep() const { return m_inFixedStep; }
    // Scaled time is capped per frame so that one long stall cannot ask for hundreds of steps.
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
    static constexpr float kSmoothing = 0.2f;

    // Real time since start-up. Headless runs sum the unscaled frame durations (the default);
    // the desktop game installs the monotonic clock.
    double realTime() const;
    void setRealtimeClock(std::function<double()> clock) { m_clock = std::move(clock); }

private:
    double m_time = 0;
    double m_unscaledTime = 0;
    double m_fixedAccumulator = 0;
    float m_deltaTime = 0;
    float m_unscaledDeltaTime = 0;
    float m_smoothDeltaTime = 0;
    float m_timeScale = 1;
    float m_fixedDeltaTime = 0.02f;
    std::uint64_t m_frameCount = 0;
    bool m_inFixedStep = false;
    std::function<double()> m_clock;
};

}  // namespace zandor
