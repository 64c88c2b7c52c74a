#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>
#include <memory>
#include <vector>

#include "platform/core/LoadOperation.h"
#include "platform/core/Handle.h"

namespace zandor {

class Component;
class Time;

struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    friend bool operator==(RoutineId, RoutineId) = default;
};

// What a suspended step routine waits for.
struct RoutineWait {
    enum class Kind { Nothing, Seconds, NextFrame, Condition, Operation, Routine };
    Kind kind = Kind::Nothing;
    double seconds = 0;                  // Seconds: the duration asked for, in game time
    std::function<bool()> condition;
    std::shared_ptr<const LoadOperation> operation;
    RoutineId routine;
};

// The return type of a step routine, a C++20 coroutine:
//
//     Routine Delay() {
//         co_await waitSeconds(2);
//         ...
//     }
//     startRoutine(Delay());
class Routine {
public:
    struct promise_type {
        RoutineWait wait;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle release() { return std::exchange(m_handle, {}); }

private:
    explicit Routine(Handle handle) : m_handle(handle) {}
    Handle m_handle;
};

// The things a routine can wait for.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) { handle.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

WaitAwaiter waitSeconds(float seconds);                       // game time; 0 waits one frame
WaitAwaiter nextFrame();
WaitAwaiter waitUntil(std::function<bool()> condition);       // checked once per frame
WaitAwaiter waitFor(std::shared_ptr<const LoadOperation> operation);
WaitAwaiter waitFor(RoutineId routine);                       // until that routine has ended

// Runs the step routines of a world. A routine started while the routines are being resumed
// runs up to its first wait at once and is next resumed in a later frame. Stopping a routine
// only marks it: its entry and coroutine frame go in collect(), which the world calls once no
// step, condition or routine is running, so the list never shrinks while it is walked.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    RoutineId start(Component& owner, Routine routine, const Time& time);
    void resumeDue(const Time& time);
    void stop(RoutineId id);
    void stopOwnedBy(HandleId owner);
    void stopAll();
    bool isRunning(RoutineId id) const;
    std::size_t count() const;   // routines not stopped
    // Frees the routines that were stopped or finished, except one still executing.
    void collect();

private:
    struct Entry {
        RoutineId id;
        HandleId owner;
        Routine::Handle handle;
        double resumeAt = 0;          // for Seconds waits
        std::uint64_t suspendedInFrame = 0;
        bool stopped = false;
        bool executing = false;       // its body is on the stack: its frame must not be freed
    };

    void resume(Entry& entry, const Time& time);
    bool isDue(const Entry& entry, const Time& time) const;
    void arm(Entry& entry, const Time& time);

    std::vector<std::unique_ptr<Entry>> m_entries;
    std::uint64_t m_nextId = 1;
};

}  // namespace zandor
