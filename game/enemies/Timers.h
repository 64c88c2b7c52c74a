#pragma once

#include "platform/core/Component.h"

namespace zandor {

// Removes its object `_timeToDestroy` seconds of game time after it starts: short-lived effects
// clean up after themselves, and stay while the game is paused.
class destroyedTimer final : public Component {
public:
    float _timeToDestroy = 2;

    static void describe(TypeBuilder<destroyedTimer>& type);

protected:
    void onStart() override;
};

// Slow motion while Space is held: the time scale drops to `slowdownFactor` and physics steps
// shrink with it, so what falls or flies still moves smoothly. Once released the scale climbs
// back to 1 over `slowdownLength` real seconds (from 0), whoever lowered it, and the fixed step
// stays where it was. It belongs in a scene where nothing pauses, since it would undo a pause.
class TimeManager final : public Component {
public:
    static constexpr float kBaseFixedStep = 0.02f;   // the fixed step at time scale 1 (s)

    float slowdownFactor = 0.25f;
    float slowdownLength = 2;

    static void describe(TypeBuilder<TimeManager>& type);

protected:
    void onFrame() override;

private:
    bool m_reportedFactor = false;
};

}  // namespace zandor
