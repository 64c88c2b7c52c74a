#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zandor::testing {

// A small HTTP/1.1 server on 127.0.0.1 for download tests, on a port the system picks. Each
// connection gets a thread that reads the request and runs the route's handler. Everything it
// does is bounded: it stops accepting after kLifetime whatever happens, every handler gives up
// after kHandlerLimit, and the destructor stops and joins them all.
class LocalHttpServer {
public:
    static constexpr std::chrono::seconds kLifetime{60};
    static constexpr std::chrono::seconds kHandlerLimit{10};

    class Connection {
    public:
        Connection(int fd, const std::atomic<bool>& stopping)
            : m_fd(fd), m_stopping(stopping), m_deadline(std::chrono::steady_clock::now() + kHandlerLimit) {}

        // False once the client has gone, the server is stopping or the handler ran too long.
        bool send(std::string_view data) {
            while (!data.empty()) {
                if (!live()) return false;
                pollfd p{m_fd, POLLOUT, 0};
                if (::poll(&p, 1, 50) <= 0) continue;
                ssize_t sent = ::send(m_fd, data.data(), data.size(), MSG_NOSIGNAL);
                if (sent <= 0) return false;
                data.remove_prefix(static_cast<std::size_t>(sent));
            }
            return true;
        }
        // Waits `ms`, or less when the client goes or the server stops; false in those cases.
        bool pause(int ms) {
            auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
            while (std::chrono::steady_clock::now() < until) {
                if (!live()) return false;
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 10) > 0) {
                    char byte;
                    if (::recv(m_fd, &byte, 1, MSG_DONTWAIT) <= 0) return false;  // closed by the client
                }
            }
            return true;
        }

    private:
        bool live() const { return !m_stopping && std::chrono::steady_clock::now() < m_deadline; }
        int m_fd;
        const std::atomic<bool>& m_stopping;
        std::chrono::steady_clock::time_point m_deadline;
    };
    using Handler = std::function<void(Connection&)>;

    LocalHttpServer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int yes = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 32);
        socklen_t length = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    ~LocalHttpServer() {
        m_stopping = true;
        m_acceptor.join();  // no handler starts after this
        std::vector<std::thread> handlers;
        {
            std::lock_guard lock(m_mutex);  // handlers take it to look up their route
            handlers = std::move(m_handlers);
        }
        for (std::thread& t : handlers) t.join();
        ::close(m_listen);
    }

    void route(std::string path, Handler handler) {
        std::lock_guard lock(m_mutex);
        m_routes[std::move(path)] = std::move(handler);
    }

    std::string url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + std::string(path);
    }

    // --- handlers -------------------------------------------------------------------------------
    static std::string header(int status, std::string_view extra) {
        const char* reason = status == 200   ? "OK"
                             : status == 302 ? "Found"
                             : status == 404 ? "Not Found"
                                             : "Status";
        return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n" + std::string(extra) +
               "Connection: close\r\n\r\n";
    }

    static Handler respond(int status, std::string contentType, std::vector<std::uint8_t> body) {
        return [=](Connection& c) {
            c.send(header(status, "Content-Type: " + contentType +
                                      "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"));
            c.send(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
        };
    }
    static Handler redirect(std::string location) {
        return [=](Connection& c) {
            c.send(header(302, "Location: " + location + "\r\nContent-Length: 0\r\n"));
        };
    }
    // Announces a body and sends one byte of it every 50 ms.
    static Handler trickle() {
        return [](Connection& c) {
            c.send(header(200, "Content-Type: image/png\r\nContent-Length: 100000\r\n"));
            while (c.send("x") && c.pause(50)) {
            }
        };
    }
    // Accepts the request and never answers.
    static Handler stall() {
        return [](Connection& c) {
            while (c.pause(50)) {
            }
        };
    }
    // A chunked body of 64 KiB chunks that never ends.
    static Handler endless() {
        return [](Connection& c) {
            c.send(header(200, "Content-Type: image/png\r\nTransfer-Encoding: chunked\r\n"));
            std::string chunk = "10000\r\n" + std::string(0x10000, 'z') + "\r\n";
            while (c.send(chunk)) {
            }
        };
    }
    // Announces more than it sends, then hangs up.
    static Handler dropped(std::size_t announced, std::vector<std::uint8_t> sent) {
        return [=](Connection& c) {
            c.send(header(
                200, "Content-Type: image/png\r\nContent-Length: " + std::to_string(announced) + "\r\n"));
            c.send(std::string_view(reinterpret_cast<const char*>(sent.data()), sent.size()));
        };
    }

private:
    void acceptLoop() {
        auto end = std::chrono::steady_clock::now() + kLifetime;
        while (!m_stopping && std::chrono::steady_clock::now() < end) {
            pollfd p{m_listen, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            std::lock_guard lock(m_mutex);
            m_handlers.emplace_back([this, fd] { serve(fd); });
        }
    }

    void serve(int fd) {
        std::string request;
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        char buffer[2048];
        while (request.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < until &&
               !m_stopping) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        // "GET /path HTTP/1.1"
        std::size_t start = request.find(' ');
        std::size_t end = start == std::string::npos ? start : request.find(' ', start + 1);
        std::string path = end == std::string::npos ? "" : request.substr(start + 1, end - start - 1);
        Handler handler;
        {
            std::lock_guard lock(m_mutex);
            auto it = m_routes.find(path);
            if (it != m_routes.end()) handler = it->second;
        }
        Connection connection(fd, m_stopping);
        if (handler)
            handler(connection);
        else
            respond(404, "text/plain", {'n', 'o'})(connection);
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    std::mutex m_mutex;  // guards m_routes and m_handlers
    std::map<std::string, Handler> m_routes;
    std::vector<std::thread> m_handlers;
};

}  // namespace zandor::testing
