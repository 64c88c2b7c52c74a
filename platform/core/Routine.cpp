/*
 * Runs coroutines piece by piece across frames. A co_await on one of the wait functions moves a
 * RoutineWait into the coroutine's promise, where the scheduler reads it to decide when to resume.
 * start takes the coroutine out of its Routine and runs it to its first suspension; resumeDue
 * later walks the entries and resumes those whose wait is over. Stopping or finishing only sets a
 * flag, and collect destroys the frame afterwards.
 */
#include "platform/core/Routine.h"

#include <algorithm>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace zandor {

// Runs while the exception is being handled, so the bare throw brings it back to learn its type.
// Afterwards the coroutine reaches its final suspension, done() turns true and resume marks the
// entry stopped.
void Routine::promise_type::unhandled_exception() {
    // No exception crosses the frame loop: the routine ends and the game goes on.
    try {
        throw;
    } catch (const std::exception& e) {
        Log::write(std::string("A step routine ended with an error: ") + e.what());
    } catch (...) {
        Log::write("A step routine ended with an unknown error");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // Frees the frame held so far, then empties other, so that each frame keeps a single
        // owner.
        if (m_handle) m_handle.destroy();
        m_handle = std::exchange(other.m_handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (m_handle) m_handle.destroy();
}

WaitAwaiter waitSeconds(float seconds) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Seconds;
    w.seconds = seconds;
    return {std::move(w)};
}

WaitAwaiter nextFrame() {
    RoutineWait w;
    w.kind = RoutineWait::Kind::NextFrame;
    return {std::move(w)};
}

WaitAwaiter waitUntil(std::function<bool()> condition) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Condition;
    w.condition = std::move(condition);
    return {std::move(w)};
}

WaitAwaiter waitFor(std::shared_ptr<const LoadOperation> operation) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Operation;
    w.operation = std::move(operation);
    return {std::move(w)};
}

WaitAwaiter waitFor(RoutineId routine) {
    RoutineWait w;
    w.kind = RoutineWait::Kind::Routine;
    w.routine = routine;
    return {std::move(w)};
}

// ---------------------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
    // Marking comes first because collect takes only stopped entries, and an Entry does not
    // destroy its coroutine frame by itself.
    stopAll();
    collect();
}

RoutineId RoutineScheduler::start(Component& owner, Routine routine, const Time& time) {
    // From here the scheduler must destroy the frame; the emptied Routine no longer does. An empty
    // Routine yields id 0, which no entry gets since m_nextId starts at 1.
    Routine::Handle handle = routine.release();
    if (!handle) return {};
    auto entry = std::make_unique<Entry>();
    entry->id = RoutineId{m_nextId++};
    entry->owner = owner.handleId();
    entry->handle = handle;
    // The body may start further routines and grow m_entries; this reference survives because each
    // Entry has its own heap allocation.
    Entry& started = *entry;
    m_entries.push_back(std::move(entry));
    resume(started, time);
    return started.id;
}

void RoutineScheduler::resume(Entry& entry, const Time& time) {
    entry.executing = true;
    // Drops the previous wait, so a suspension that sets none counts as Nothing and is due in a
    // later frame.
    entry.handle.promise().wait = {};
    entry.handle.resume();
    entry.executing = false;
    // The frame can still be asked because final_suspend keeps it alive. A routine that stopped
    // itself is not armed.
    if (entry.handle.done()) entry.stopped = true;
    if (!entry.stopped) arm(entry, time);
}

void RoutineScheduler::arm(Entry& entry, const Time& time) {
    const RoutineWait& wait = entry.handle.promise().wait;
    entry.suspendedInFrame = time.frameCount();
    // waitSeconds(2) reached at game time 10 gives resumeAt 12.
    if (wait.kind == RoutineWait::Kind::Seconds) entry.resumeAt = time.time() + wait.seconds;
}

bool RoutineScheduler::isDue(const Entry& entry, const Time& time) const {
    const RoutineWait& wait = entry.handle.promise().wait;
    bool laterFrame = time.frameCount() > entry.suspendedInFrame;
    switch (wait.kind) {
        case RoutineWait::Kind::Nothing:
        case RoutineWait::Kind::NextFrame: return laterFrame;
        case RoutineWait::Kind::Seconds: return laterFrame && time.time() >= entry.resumeAt;
        // An empty condition or a null operation counts as fulfilled, so the routine is not held
        // forever.
        case RoutineWait::Kind::Condition: return !wait.condition || wait.condition();
        case RoutineWait::Kind::Operation: return !wait.operation || wait.operation->isDone();
        // An ended, stopped or already collected routine is not running. If the awaited entry ends
        // earlier in the list, the waiter can continue in the same pass.
        case RoutineWait::Kind::Routine: return !isRunning(wait.routine);
    }
    return true;
}

void RoutineScheduler::resumeDue(const Time& time) {
    // Routines started during this pass have run already; they wait for a later frame. Entries
    // are only marked while we walk (conditions may start and stop routines), never removed.
    std::size_t count = m_entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *m_entries[i];
        if (entry.stopped) continue;
        if (!resolveHandle(entry.owner)) {
            entry.stopped = true;
            continue;
        }
        // isDue may call a condition that stops this very routine, hence the second look at the
        // flag.
        if (isDue(entry, time) && !entry.stopped) resume(entry, time);
    }
}

void RoutineScheduler::stop(RoutineId id) {
    for (auto& entry : m_entries)
        if (entry->id == id) entry->stopped = true;
}

void RoutineScheduler::stopOwnedBy(HandleId owner) {
    for (auto& entry : m_entries)
        if (entry->owner == owner) entry->stopped = true;
}

void RoutineScheduler::stopAll() {
    for (auto& entry : m_entries) entry->stopped = true;
}

bool RoutineScheduler::isRunning(RoutineId id) const {
    for (const auto& entry : m_entries)
        if (entry->id == id) return !entry->stopped;
    return false;
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                                  [](const auto& e) { return !e->stopped; }));
}

void RoutineScheduler::collect() {
    // A routine that stopped itself (or was stopped while it ran) is destroyed only once it has
    // suspended: its frame must not be freed while it executes.
    std::erase_if(m_entries, [](const std::unique_ptr<Entry>& entry) {
        if (!entry->stopped || entry->executing) return false;
        entry->handle.destroy();
        return true;
    });
}

}  // namespace zandor
