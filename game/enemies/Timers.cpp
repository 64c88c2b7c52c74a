#include "game/enemies/Timers.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace zandor {

void destroyedTimer::onStart() { world().destroy(object(), std::max(_timeToDestroy, 0.0f)); }

void destroyedTimer::describe(TypeBuilder<destroyedTimer>& type) {
    type.named("destroyedTimer").field("_timeToDestroy", &destroyedTimer::_timeToDestroy);
}

void TimeManager::onFrame() {
    Time& time = world().time();
    const Input* input = world().service<Input>();
    if (input && input->key("space")) {
        // A factor of 0 would ask for fixed steps of no length, and after release the physics would
        // crawl on in tiny steps: such a factor freezes time while held and keeps the fixed step.
        if (std::isfinite(slowdownFactor) && slowdownFactor > 0) {
            time.setTimeScale(slowdownFactor);
            time.setFixedDeltaTime(time.timeScale() * kBaseFixedStep);
            return;
        }
        if (!m_reportedFactor) {
            m_reportedFactor = true;
            Log::write(object().path() + ": TimeManager slowdownFactor " + std::to_string(slowdownFactor) +
                       " is not above 0; time stands still while Space is held and the fixed step is kept");
        }
        time.setTimeScale(0);
        return;
    }
    // No length (or a nonsensical one) means no climb: straight back to normal speed.
    if (!(slowdownLength > 0) || !std::isfinite(slowdownLength)) {
        time.setTimeScale(1);
        return;
    }
    float scale = time.timeScale() + time.unscaledDeltaTime() / slowdownLength;
    time.setTimeScale(std::clamp(scale, 0.0f, 1.0f));
}

void TimeManager::describe(TypeBuilder<TimeManager>& type) {
    type.named("TimeManager")
        .field("slowdownFactor", &TimeManager::slowdownFactor)
        .field("slowdownLength", &TimeManager::slowdownLength);
}

}  // namespace zandor
