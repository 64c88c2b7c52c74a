/*
 * Records the calls and queries made through it and answers them from set values, or passes them
 * on to a real host when it has one. Messages put in with send() wait in its own queue and come
 * out through takeMessages, like those of the host behind it.
 */
#include "platform/host/RecordingHost.h"

#include <iterator>
#include <utility>

namespace zandor {

bool RecordingHost::callStatic(std::string_view className, std::string_view method,
                               std::span<const HostArgument> arguments) {
    // A call the inner host refuses is not recorded; without one, each call succeeds.
    if (m_host && !m_host->callStatic(className, method, arguments)) return false;
    m_calls.push_back({std::string(className), std::string(method), {arguments.begin(), arguments.end()}});
    return true;
}

std::optional<int> RecordingHost::queryActivity(std::string_view method) {
    // Queries are recorded even when they fail, with an empty class name.
    m_calls.push_back({"", std::string(method), {}});
    auto found = m_answers.find(method);
    // A set answer wins over the host, and an empty optional set as the answer makes the query
    // fail without asking it.
    if (found != m_answers.end()) return found->second;
    return m_host ? m_host->queryActivity(method) : std::nullopt;
}

void RecordingHost::takeMessages(std::vector<HostMessage>& into) {
    if (!m_host) {
        m_messages.takeAll(into);
        return;
    }
    m_host->takeMessages(into);
    m_messages.takeAll(m_sent);
    // Appended after the inner host has filled the list, so its messages come first.
    into.insert(into.end(), std::make_move_iterator(m_sent.begin()), std::make_move_iterator(m_sent.end()));
    m_sent.clear();
}

void RecordingHost::passTo(std::unique_ptr<NativeBridge> host) {
    m_host = std::move(host);
    m_answers.clear();
}

void RecordingHost::answer(const std::string& method, std::optional<int> value) {
    m_answers[method] = value;
}

void RecordingHost::send(HostMessage message) { m_messages.post(std::move(message)); }

// Method "show" with 3, "a b" and an empty string gives: show 3 "a b" "". The empty string is
// quoted so that it stays visible as an argument.
std::string RecordingHost::describe(const Call& call) {
    std::string text = call.method;
    for (const HostArgument& argument : call.arguments) {
        text += ' ';
        if (const auto* number = std::get_if<std::int32_t>(&argument)) {
            text += std::to_string(*number);
            continue;
        }
        const std::string& s = std::get<std::string>(argument);
        if (!s.empty() && s.find_first_of(" \t\"\\") == std::string::npos) {
            text += s;
            continue;
        }
        // Quoted as a script writes it, so a failure message can be pasted back.
        text += '"';
        for (char c : s) {
            if (c == '"' || c == '\\') text += '\\';
            text += c;
        }
        text += '"';
    }
    return text;
}

}  // namespace zandor
