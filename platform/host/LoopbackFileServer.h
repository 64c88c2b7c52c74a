#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zandor {

// A small HTTP server for the desktop's stand-in host: it serves a fixed set of files, held in
// memory, on 127.0.0.1 at a port the system picks, so that images the host names can be fetched
// like any others. Only loopback: nothing outside the machine reaches it. A request names a file
// by its exact name ("GET /logo.png"); anything else is a 404, so no part of a request ever
// reaches the file system. One connection at a time, each bounded in time and size.
class LoopbackFileServer {
public:
    struct File {
        std::string contentType;
        std::vector<std::uint8_t> bytes;
    };
    using Files = std::map<std::string, File, std::less<>>;

    // [s] a connection that has not sent its request, or not taken the answer, by then is closed
    static constexpr int kConnectionSeconds = 3;
    // [bytes] a request line and headers longer than this are answered with 400
    static constexpr std::size_t kMaxRequestBytes = 8192;

    // Starts listening at once; `listening()` says whether it could.
    explicit LoopbackFileServer(Files files);
    ~LoopbackFileServer();
    LoopbackFileServer(const LoopbackFileServer&) = delete;
    LoopbackFileServer& operator=(const LoopbackFileServer&) = delete;

    bool listening() const { return m_port != 0; }
    int port() const { return m_port; }
    // "http://127.0.0.1:PORT/name"
    std::string url(std::string_view name) const;

    // The answer to one request, head and body: exposed so the parsing can be tested alone.
    std::string answer(std::string_view request) const;

private:
    void serve();
    void handle(int connection);

    Files m_files;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

}  // namespace zandor
