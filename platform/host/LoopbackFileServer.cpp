/*
 * Answers GET and HEAD requests out of a map in memory, on a thread of its own. The constructor
 * opens the socket and starts the thread, which accepts a connection, reads the request up to the
 * blank line, sends the answer and closes before it accepts the next. Sockets are non-blocking and
 * waits are short polls, so the stop flag is noticed soon. The map, the socket and the port are
 * set before the thread starts and left alone until it has ended, so they need no lock.
 */
#include "platform/host/LoopbackFileServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "platform/core/Log.h"

namespace zandor {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How often the serving thread looks at the stop flag while nothing happens. [ms]
constexpr int kPollMs = 50;

std::string head(int status, const char* reason, std::string_view contentType, std::size_t length) {
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: " + std::string(contentType) +
           "\r\nContent-Length: " + std::to_string(length) + "\r\nConnection: close\r\n\r\n";
}

std::string plain(int status, const char* reason) {
    std::string body = std::string(reason) + "\n";
    return head(status, reason, "text/plain", body.size()) + body;
}

}  // namespace

LoopbackFileServer::LoopbackFileServer(Files files) : m_files(std::move(files)) {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose a free one; getsockname below reads the choice back into the
    // same structure.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listen, 16) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        Log::write("Stand-in host: cannot listen on 127.0.0.1 for its ad images; native ads show no pictures");
        if (m_listen >= 0) ::close(m_listen);
        // Reset so the destructor doesn't close the descriptor again. The port stays 0, which is
        // what listening() reports as a failure, and no thread is started.
        m_listen = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

LoopbackFileServer::~LoopbackFileServer() {
    // The order matters: set the flag, wait for the thread, and only then close the socket it
    // polls.
    m_stopping = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listen >= 0) ::close(m_listen);
}

std::string LoopbackFileServer::url(std::string_view name) const {
    return "http://127.0.0.1:" + std::to_string(m_port) + "/" + std::string(name);
}

// For "GET /logo.png HTTP/1.1" the spaces are at 3 and 13, so the target is the 9 characters from
// 4, "/logo.png", and "logo.png" is looked up. A request without a line end or a second space gets
// 400, another method 405, an unknown name 404.
std::string LoopbackFileServer::answer(std::string_view request) const {
    // "GET /name HTTP/1.1": the method, one space, the target, one space, the version.
    std::size_t lineEnd = request.find("\r\n");
    if (lineEnd == std::string_view::npos) return plain(400, "Bad Request");
    std::string_view line = request.substr(0, lineEnd);
    std::size_t first = line.find(' ');
    std::size_t second = first == std::string_view::npos ? first : line.find(' ', first + 1);
    if (second == std::string_view::npos) return plain(400, "Bad Request");
    std::string_view method = line.substr(0, first), target = line.substr(first + 1, second - first - 1);
    bool headOnly = method == "HEAD";
    if (method != "GET" && !headOnly) return plain(405, "Method Not Allowed");
    // Only "/" and a name the server holds; the name is looked up, never used as a path.
    auto found = target.size() > 1 && target[0] == '/' ? m_files.find(target.substr(1)) : m_files.end();
    if (found == m_files.end()) return plain(404, "Not Found");
    const File& file = found->second;
    // HEAD gets the same headers as GET, with the full file size, and only the body is left out.
    std::string reply = head(200, "OK", file.contentType, file.bytes.size());
    if (!headOnly) reply.append(file.bytes.begin(), file.bytes.end());
    return reply;
}

void LoopbackFileServer::serve() {
    while (!m_stopping) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) continue;
        int connection = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (connection < 0) continue;
        handle(connection);
        ::close(connection);
    }
}

void LoopbackFileServer::handle(int connection) {
    // One deadline for reading and sending together, so a slow client can't win more time by
    // trickling bytes.
    const auto deadline = SteadyClock::now() + std::chrono::seconds(kConnectionSeconds);
    auto waitFor = [&](short events) {
        while (!m_stopping && SteadyClock::now() < deadline) {
            pollfd p{connection, events, 0};
            int ready = ::poll(&p, 1, kPollMs);
            // A hang-up or an error counts as ready too: the recv or send that follows then
            // reports it and ends the connection.
            if (ready > 0) return (p.revents & (events | POLLHUP | POLLERR)) != 0;
            if (ready < 0) return false;
        }
        return false;
    };

    std::string request;
    char buffer[2048];
    while (request.find("\r\n\r\n") == std::string::npos) {
        // Tested before each read, so the request may overshoot: at exactly 8192 bytes one more
        // read of up to 2048 is made, 10240 at most.
        if (request.size() > kMaxRequestBytes) break;
        if (!waitFor(POLLIN)) return;
        ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0) return;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    std::string reply = request.size() > kMaxRequestBytes ? plain(400, "Bad Request") : answer(request);
    std::string_view left = reply;
    while (!left.empty()) {
        if (!waitFor(POLLOUT)) return;
        // A send may take only part of the reply; the rest goes round again. MSG_NOSIGNAL turns a
        // closed peer into an error return instead of a SIGPIPE that would end the process.
        ssize_t sent = ::send(connection, left.data(), left.size(), MSG_NOSIGNAL);
        if (sent <= 0) return;
        left.remove_prefix(static_cast<std::size_t>(sent));
    }
    ::shutdown(connection, SHUT_WR);
}

}  // namespace zandor
