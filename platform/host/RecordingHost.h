#pragma once

#include "platform/host/HostMessageQueue.h"
#include "platform/host/NativeBridge.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace zandor {

// A host for tests and scenario scripts: it makes every static call succeed and remembers it,
// answers queries with what it was told (a query it was told nothing about fails), and sends the
// messages it is told to send. Answers are kept until changed, so one given before the first
// scene load is there for the first query.
//
// In front of a real host (passTo), it passes every call and query on and records a call only
// when that host made it, so a script checks what really reached the host; a query answers what
// the host says unless the script answered it since. Messages come from both.
class RecordingHost final : public NativeBridge {
public:
    struct Call {
        std::string className;
        std::string method;
        std::vector<HostArgument> arguments;
    };

    bool callStatic(std::string_view className, std::string_view method,
                    std::span<const HostArgument> arguments) override;
    std::optional<int> queryActivity(std::string_view method) override;
    void takeMessages(std::vector<HostMessage>& into) override;

    // What `queryActivity(method)` answers from now on; nullopt makes it fail.
    void answer(const std::string& method, std::optional<int> value);
    // Queued for the start of the next frame.
    void send(HostMessage message);
    // From now on calls and queries go on to `host`; the answers given so far are forgotten.
    void passTo(std::unique_ptr<NativeBridge> host);

    // Calls since the last clear, oldest first. Queries are recorded too, with no arguments.
    const std::vector<Call>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

    // How a call reads in a script: `showNative 10 20 3`, strings quoted when they hold spaces.
    static std::string describe(const Call& call);

private:
    std::vector<Call> m_calls;
    std::map<std::string, std::optional<int>, std::less<>> m_answers;
    HostMessageQueue m_messages;
    std::unique_ptr<NativeBridge> m_host;
    std::vector<HostMessage> m_sent;   // reused: the script's messages on their way behind the host's
};

}  // namespace zandor
