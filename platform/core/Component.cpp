#include "platform/core/Component.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace zandor {

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

bool fitsPool(std::size_t size) { return kPooled && size <= ComponentPool::kLargestSlot; }
}  // namespace

void* Component::operator new(std::size_t size) {
    return fitsPool(size) ? ComponentPool::ofSize(size).allocate() : ::operator new(size);
}

void* Component::operator new(std::size_t size, ComponentPool& pool) {
    return fitsPool(size) ? pool.allocate() : ::operator new(size);
}

void* Component::operator new(std::size_t size, std::align_val_t alignment) {
    return ::operator new(size, alignment);
}

void Component::operator delete(void* p, std::size_t size) noexcept {
    if (fitsPool(size)) ComponentPool::release(p);
    else ::operator delete(p);  // the unsized form: clang declares the sized one only on request
}

void Component::operator delete(void* p, ComponentPool&) noexcept {
    if (kPooled) ComponentPool::release(p);
    else ::operator delete(p);
}

void Component::operator delete(void* p, std::size_t, std::align_val_t alignment) noexcept {
    ::operator delete(p, alignment);
}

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
