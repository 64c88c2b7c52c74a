#pragma once

#include "platform/host/NativeBridge.h"

#include <mutex>
#include <vector>

namespace zandor {

// The messages a host has posted and the game has not yet taken. Any thread may post; the game
// takes them all at once on the main thread at the start of a frame.
class HostMessageQueue {
public:
    void post(HostMessage message);
    // Moves every waiting message into `into` (cleared first), oldest first.
    void takeAll(std::vector<HostMessage>& into);
    bool empty() const;

private:
    mutable std::mutex m_mutex;
    std::vector<HostMessage> m_waiting;
};

}  // namespace zandor
