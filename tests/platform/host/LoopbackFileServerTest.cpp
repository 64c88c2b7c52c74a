/*
 * Checks a small HTTP server that hands out a fixed set of in-memory files on the loopback
 * address. The first test passes request text straight to the answering function, with no socket
 * involved. The others go through real connections: the game's image downloader fetches a picture,
 * and a raw client sends more than the server is willing to read.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/core/Log.h"
#include "platform/device/ImageDownloader.h"
#include "platform/host/LoopbackFileServer.h"

namespace zandor {
namespace {

// A 4x2 PNG of the test fixtures.
std::vector<std::uint8_t> picture() {
    // If the file can't be opened, the stream yields nothing and the result is empty; the download
    // test would then fail on its texture.
    std::ifstream in(std::filesystem::path(ZANDOR_SOURCE_DIR) / "tests/platform/data/fixtures/resources/menu/play.png",
                     std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}
// Read during static initialisation, before any test runs, and shared by the tests as the expected
// bytes.
const std::vector<std::uint8_t> kPixel = picture();

// The key is the bare name; the slash in a request or URL is not part of it.
LoopbackFileServer::Files oneFile() { return {{"logo.png", {"image/png", kPixel}}}; }

// Without a line end, find gives npos and the whole reply comes back, so an empty reply simply
// fails to match.
std::string statusLine(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

TEST(LoopbackFileServer, ServesItsFilesByExactNameAndNothingElse) {
    LoopbackFileServer server(oneFile());
    struct Case {
        const char* request;
        const char* status;
    };
    // Names are matched as written: a dot segment, a double slash or a query string makes another
    // name and gives 404, even where a path would resolve to the file. A known file with the wrong
    // method gives 405, and a request line without its HTTP version gives 400.
    const Case cases[] = {
        {"GET /logo.png HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK"},
        {"HEAD /logo.png HTTP/1.1\r\n\r\n", "HTTP/1.1 200 OK"},
        {"GET /../content/host/native/logo.png HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"GET /./logo.png HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"GET //etc/passwd HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"GET /logo.png?size=2 HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"GET logo.png HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
        {"POST /logo.png HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
        {"GET /logo.png\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"nonsense", "HTTP/1.1 400 Bad Request"},
        {"", "HTTP/1.1 400 Bad Request"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(statusLine(server.answer(c.request)), c.status);
    }
    std::string get = server.answer("GET /logo.png HTTP/1.1\r\n\r\n");
    // Whatever follows the blank line is the body; the 4 is the length of the separator itself.
    EXPECT_EQ(get.size() - get.find("\r\n\r\n") - 4, kPixel.size());
    std::string head = server.answer("HEAD /logo.png HTTP/1.1\r\n\r\n");
    EXPECT_EQ(head.find("\r\n\r\n") + 4, head.size()) << "a HEAD answer has no body";
}

TEST(LoopbackFileServer, ListensOnLoopbackOnlyAndItsFilesDownloadAsImages) {
    Log::setEcho(false);
    LoopbackFileServer server(oneFile());
    ASSERT_TRUE(server.listening());
    EXPECT_EQ(server.url("logo.png"), "http://127.0.0.1:" + std::to_string(server.port()) + "/logo.png");

    ImageDownloader downloader;
    auto good = downloader.download(server.url("logo.png"));
    auto missing = downloader.download(server.url("nothing.png"));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Transfers move on when poll is called, so the loop must keep calling it. The deadline of ten
    // seconds keeps a stuck transfer from hanging the run.
    while ((!good->isDone() || !missing->isDone()) && std::chrono::steady_clock::now() < deadline) {
        downloader.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(good->texture()) << good->error();
    EXPECT_EQ(good->texture()->width, 4);
    // The server's 404 must surface as the downloader's error text, not as a finished image.
    EXPECT_NE(missing->error().find("HTTP 404"), std::string::npos) << missing->error();

    // Bound to 127.0.0.1 itself, not to every address of the machine: another address of the
    // loopback range, which a server on all addresses would answer, is refused.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
    ::inet_pton(AF_INET, "127.0.0.2", &address.sin_addr);
    // connect returns 0 on success, so any other value means that nothing accepted the connection.
    EXPECT_NE(::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(probe);
}

TEST(LoopbackFileServer, AnEndlessRequestIsAnsweredWithoutReadingItAll) {
    LoopbackFileServer server(oneFile());
    int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(server.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // 4096 bytes above the limit and without a single line end, so the server can't wait for the
    // request to finish and has to answer from what it has read.
    std::string flood(LoopbackFileServer::kMaxRequestBytes + 4096, 'A');
    ::send(client, flood.data(), flood.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[512];
    // Bounds each recv to five seconds, so a server that never answers fails the test instead of
    // blocking it.
    timeval wait{5, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    // Collects the reply until recv gives 0, when the server has closed, or -1 on an error or
    // timeout. What arrived before that is kept and checked.
    for (ssize_t got; (got = ::recv(client, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, static_cast<std::size_t>(got));
    ::close(client);
    EXPECT_EQ(statusLine(reply), "HTTP/1.1 400 Bad Request");
}

}  // namespace
}  // namespace zandor
