#include "platform/host/HostMessageQueue.h"

#include <utility>

namespace zandor {

void HostMessageQueue::post(HostMessage message) {
    std::lock_guard lock(m_mutex);
    m_waiting.push_back(std::move(message));
}

void HostMessageQueue::takeAll(std::vector<HostMessage>& into) {
    into.clear();
    std::lock_guard lock(m_mutex);
    // Swapping hands the caller's storage back to the queue, so steady frames allocate nothing.
    std::swap(into, m_waiting);
}

bool HostMessageQueue::empty() const {
    std::lock_guard lock(m_mutex);
    return m_waiting.empty();
}

}  // namespace zandor
