#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "platform/core/ComponentPool.h"
#include "platform/core/Handle.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"

namespace zandor {

class SceneObject;
class Transform;
class World;

// A piece of behaviour on a scene object. The world calls the steps below; a component never
// calls them on itself or others. Order and rules:
//   onCreate     once, the first time the object is active in the hierarchy (also when disabled)
//   onActivate   every time it becomes active in the hierarchy and enabled (right after onCreate)
//   onStart      once, before its first onFrame, in the frame after it first became active
//   onFixedStep  every fixed physics step;  onFrame, onLateFrame  every frame, in that order
//   onDeactivate when it stops being active and enabled (also on the way to destruction)
//   onDestroy    once, when it is destroyed, if onCreate ran
// The steps are private here: a type overrides the ones it needs (at any access) and never calls
// these empty ones, so the world can tell from the empty frame steps running that a type has
// none and stop calling them.
class Component : public Tracked {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& object() const { return *m_object; }
    Transform& transform() const;
    World& world() const { return *m_world; }

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Enabled, and its object is active in the hierarchy: the component takes part in the game.
    bool isLive() const { return m_live; }
    bool isDestroyQueued() const { return m_destroyQueued; }

    const TypeDesc& reflectedType() const override { return *m_type; }

    // Timed calls by method name, on game time. They go on while the object is inactive and end
    // with the component. An unknown method name is logged when the call comes due.
    void callLater(std::string_view method, float seconds);
    void callRepeating(std::string_view method, float delay, float interval);
    void cancelTimedCall(std::string_view method);
    void cancelAllTimedCalls();
    bool isTimedCallPending(std::string_view method) const;
    bool isAnyTimedCallPending() const;

    // Step routines: run at once up to their first wait, then resumed by the world. They stop
    // when the object is deactivated or destroyed.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    static void describe(TypeBuilder<Component>& type);

    // Components live in pools, one per type when made through ComponentPool::make (as
    // addComponent and the type registry do), else one per size class. Under AddressSanitizer
    // they use the general heap instead, so that a use after free is still caught.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, ComponentPool& pool);
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void operator delete(void* p, ComponentPool& pool) noexcept;   // a constructor threw
    static void operator delete(void* p, std::size_t size, std::align_val_t alignment) noexcept;

private:
    friend class World;
    friend class SceneObject;

    virtual void onCreate() {}
    virtual void onActivate() {}
    virtual void onStart() {}
    virtual void onFixedStep();
    virtual void onFrame();
    virtual void onLateFrame();
    virtual void onDeactivate() {}
    virtual void onDestroy() {}

    // The frame steps, as bits of m_lacksSteps.
    static constexpr std::uint8_t kFixedStep = 1, kFrame = 2, kLateFrame = 4;
    void lacksStep(std::uint8_t step);

    SceneObject* m_object = nullptr;
    World* m_world = nullptr;      // its object's, kept here for the steps that reach it each frame
    const TypeDesc* m_type = nullptr;
    bool m_enabled = true;
    bool m_created = false;
    bool m_live = false;           // onActivate ran and onDeactivate did not follow yet
    bool m_startQueued = false;
    bool m_started = false;
    bool m_destroyQueued = false;
    bool m_retired = false;        // its exit steps ran; it is freed once nothing is being walked
    std::uint8_t m_lacksSteps = 0;  // frame steps its type does not have
    bool m_liveAtPassStart = false;  // what m_live was as pass m_turnedInPass of the step lists began
    std::uint32_t m_turnedInPass = 0;  // the last pass of the step lists during which it turned on or off
    std::uint32_t m_listedIn = 0;      // the step lists' generation it was last collected into
    std::uint32_t m_offSince = 0;      // the pass of the step lists at which it was last switched off
};

}  // namespace zandor
