#include "platform/core/TimedCalls.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace zandor {

// The standard heap functions keep the greatest element in front, so the order is reversed to put
// the earliest call there. Equal times fall back to the order of scheduling.
bool TimedCallQueue::later(const Call& a, const Call& b) {
    return a.due != b.due ? a.due > b.due : a.order > b.order;
}

void TimedCallQueue::push(Call call) {
    m_calls.push_back(std::move(call));
    std::push_heap(m_calls.begin(), m_calls.end(), later);
}

void TimedCallQueue::schedule(HandleId owner, std::string_view method, double due, double interval) {
    push(Call{due, m_nextOrder++, owner, std::string(method), interval});
    // Room for running it is made now, while scheduling allocates anyway, so that the frame it
    // falls due in allocates nothing.
    if (m_running.capacity() < m_calls.size()) m_running.reserve(m_calls.capacity());
    if (m_calling.capacity() < method.size()) m_calling.reserve(method.size());
}

void TimedCallQueue::cancel(HandleId owner, std::string_view method) {
    // Entries are marked, not erased: erasing would upset the heap and the index loop in runDue().
    // A marked entry still counts in size() until it falls due.
    for (auto* list : {&m_calls, &m_running})
        for (Call& call : *list)
            if (call.owner == owner && call.method == method) call.cancelled = true;
}

void TimedCallQueue::cancelAll(HandleId owner) {
    for (auto* list : {&m_calls, &m_running})
        for (Call& call : *list)
            if (call.owner == owner) call.cancelled = true;
}

bool TimedCallQueue::isPending(HandleId owner, std::string_view method) const {
    return std::any_of(m_calls.begin(), m_calls.end(), [&](const Call& c) {
        return !c.cancelled && c.owner == owner && c.method == method && resolveHandle(owner);
    });
}

bool TimedCallQueue::isAnyPending(HandleId owner) const {
    return std::any_of(m_calls.begin(), m_calls.end(),
                       [&](const Call& c) { return !c.cancelled && c.owner == owner && resolveHandle(owner); });
}

void TimedCallQueue::runDue(double now) {
    m_running.clear();
    while (!m_calls.empty() && m_calls.front().due <= now) {
        std::pop_heap(m_calls.begin(), m_calls.end(), later);
        m_running.push_back(std::move(m_calls.back()));
        m_calls.pop_back();
    }
    // By index: a call may cancel one that fell due in the same frame.
    for (std::size_t i = 0; i < m_running.size(); ++i) {
        const Call& call = m_running[i];
        // The cast is unchecked, so schedule() must be given the handle of a component.
        auto* owner = static_cast<Component*>(resolveHandle(call.owner));
        if (call.cancelled || !owner) continue;
        // Copied: the call may schedule more, and the entries below are not ours to hold across it.
        m_calling.assign(call.method);
        if (call.interval >= 0) {
            // Rescheduled before the call, so the method can cancel its own repetition.
            constexpr double kShortestInterval = 1e-6;
            // With an interval of 1, a call due at 5.0 that runs at 5.3 is next due at 6.0.
            push(Call{call.due + std::max(call.interval, kShortestInterval), m_nextOrder++, call.owner,
                      std::move(m_running[i].method), call.interval});
        }
        callMethod(*owner, m_calling);
    }
    m_running.clear();
}

}  // namespace zandor
