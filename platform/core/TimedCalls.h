#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"

namespace zandor {

// Calls of a component's method by name at a later game time. Due calls run once per frame in
// the order they fell due; a call scheduled while calls are running runs in a later frame. A
// repeating call is rescheduled from the time it was due, not the frame it ran in, so it keeps
// its rate over uneven frames; one that falls more than an interval behind runs once a frame
// until it has caught up.
class TimedCallQueue {
public:
    // interval < 0: once; otherwise again every `interval` seconds until cancelled.
    void schedule(HandleId owner, std::string_view method, double due, double interval);
    void cancel(HandleId owner, std::string_view method);
    void cancelAll(HandleId owner);
    bool isPending(HandleId owner, std::string_view method) const;
    bool isAnyPending(HandleId owner) const;
    std::size_t size() const { return m_calls.size(); }

    void runDue(double now);

private:
    struct Call {
        double due;
        std::uint64_t order;
        HandleId owner;
        std::string method;
        double interval;
        bool cancelled = false;
    };
    static bool later(const Call& a, const Call& b);
    void push(Call call);

    std::vector<Call> m_calls;     // a min-heap on (due, order)
    std::vector<Call> m_running;   // the calls of this frame, while they run
    std::string m_calling;         // the method being called (its buffer is reused)
    std::uint64_t m_nextOrder = 0;
};

}  // namespace zandor
