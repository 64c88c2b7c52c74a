#include "platform/core/Component.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace zandor {

Transform& Component::transform() const { return m_object->transform(); }

void Component::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    world().componentEnabledChanged(*this);
}

void Component::callLater(std::string_view method, float seconds) {
    world().timedCalls().schedule(handleId(), method, world().time().time() + seconds, -1);
}

void Component::callRepeating(std::string_view method, float delay, float interval) {
    world().timedCalls().schedule(handleId(), method, world().time().time() + delay, interval);
}

void Component::cancelTimedCall(std::string_view method) { world().timedCalls().cancel(handleId(), method); }

void Component::cancelAllTimedCalls() { world().timedCalls().cancelAll(handleId()); }

bool Component::isTimedCallPending(std::string_view method) const {
    return world().timedCalls().isPending(handleId(), method);
}

bool Component::isAnyTimedCallPending() const { return world().timedCalls().isAnyPending(handleId()); }

RoutineId Component::startRoutine(Routine routine) {
    if (!m_object->activeInTree()) {
        Log::write(describeTracked(*this) + ": a step routine cannot start while the object is inactive");
        return {};
    }
    World::Guard guard(world());
    return world().routines().start(*this, std::move(routine), world().time());
}

// Reached only by types that do not override the step: the first time such a component is
// stepped, its type is marked as lacking that step, and the world leaves every component of the
// type out of that step's list from then on. So a type costs one call per step at most, and no
// registration has to say which steps it has.
void Component::onFixedStep() { lacksStep(kFixedStep); }
void Component::onFrame() { lacksStep(kFrame); }
void Component::onLateFrame() { lacksStep(kLateFrame); }

void Component::lacksStep(std::uint8_t step) {
    m_lacksSteps |= step;
    world().typeLacksStep(*this, step);
}

void Component::stopRoutine(RoutineId id) { world().routines().stop(id); }

void Component::stopAllRoutines() { world().routines().stopOwnedBy(handleId()); }

void Component::describe(TypeBuilder<Component>& type) {
    type.named("Component").property<bool>(
        "enabled", [](const Component& c) { return c.enabled(); },
        [](Component& c, bool enabled) { c.setEnabled(enabled); });
}

}  // namespace zandor
