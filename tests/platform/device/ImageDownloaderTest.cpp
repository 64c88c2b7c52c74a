/*
 * Runs ImageDownloader against a small HTTP server on loopback and checks the finished textures,
 * the error texts and the log. A test starts downloads and holds their shared ImageDownload
 * handles, then drives the downloader until the handles are done, either by polling it directly or
 * by stepping a World it was added to. The fixture supplies the server with two real images and a
 * redirect, and single tests add routes that misbehave. The handles stay readable after the
 * downloader is gone, which the shutdown test relies on.
 */
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/device/ImageDownloader.h"
#include "tests/platform/device/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace zandor {
namespace {

using testing::LocalHttpServer;
using Bytes = std::vector<std::uint8_t>;

// A file that cannot be opened gives an empty vector and no error; the size checks in SetUp turn
// that into a clear failure.
Bytes fixture(const char* name) {
    std::ifstream in(std::filesystem::path(ZANDOR_SOURCE_DIR) / "tests/platform/data/fixtures/resources/menu" / name,
                     std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Polls until every download is done; the limit only guards against a hang.
bool finish(ImageDownloader& downloader, const std::vector<std::shared_ptr<ImageDownload>>& downloads) {
    // Twenty seconds is longer than the downloader's default limit of 15 s, so a stuck download
    // can fail by itself before this gives up. The steady clock keeps changes of the system time
    // out of it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        downloader.poll();
        bool all = std::all_of(downloads.begin(), downloads.end(), [](const auto& d) { return d->isDone(); });
        if (all) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// GoogleTest builds a new fixture for each test, so each one has its own server and port, and
// routes added in one test don't reach the next.
class ImageDownloads : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEcho(false);
        Log::clear();
        // These also guard the cuts made later: one test takes the first 20 bytes and the first
        // half of the PNG and drops the last two bytes of the JPEG. A fatal failure here skips the
        // test body.
        ASSERT_GT(png.size(), 60u);
        ASSERT_GT(jpeg.size(), 200u);
        server.route("/logo.png", LocalHttpServer::respond(200, "image/png", png));
        server.route("/banner.jpg", LocalHttpServer::respond(200, "image/jpeg", jpeg));
        server.route("/moved.png", LocalHttpServer::redirect("/logo.png"));
    }
    Bytes png = fixture("play.png");    // 4x2
    Bytes jpeg = fixture("photo.jpg");  // 16x8
    LocalHttpServer server;
};

TEST_F(ImageDownloads, APngOrJpegArrivesAsATexture) {
    struct Case {
        const char* path;
        int width, height;
    };
    // The redirected path expects the size of the logo, and the status checked below is the 200 of
    // the final answer, not the 302 on the way.
    const std::vector<Case> cases = {{"/logo.png", 4, 2}, {"/banner.jpg", 16, 8}, {"/moved.png", 4, 2}};
    ImageDownloader downloader;
    std::vector<std::shared_ptr<ImageDownload>> downloads;
    for (const Case& c : cases) downloads.push_back(downloader.download(server.url(c.path)));
    ASSERT_TRUE(finish(downloader, downloads));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].path);
        const ImageDownload& d = *downloads[i];
        ASSERT_FALSE(d.failed()) << d.error();
        ASSERT_TRUE(d.texture());
        EXPECT_EQ(d.texture()->width, cases[i].width);
        EXPECT_EQ(d.texture()->height, cases[i].height);
        // Four bytes per pixel: 4 x 2 gives 32 bytes and 16 x 8 gives 512.
        EXPECT_EQ(d.texture()->rgba.size(), static_cast<std::size_t>(cases[i].width * cases[i].height * 4));
        EXPECT_EQ(d.httpStatus(), 200);
        EXPECT_EQ(d.progress(), 1.0f);
    }
    EXPECT_EQ(downloader.inFlight(), 0u);
    EXPECT_TRUE(Log::lines().empty());
}

// Every way a download can go wrong ends in a failed download whose error names the URL and
// says what happened, and in one log line; nothing crashes and nothing waits past its limit.
TEST_F(ImageDownloads, EveryWayADownloadFailsIsAnErrorThatNamesTheUrl) {
    // The server announces the length of the shortened body, so the transfer itself completes and
    // the fault can only show when the image is examined.
    Bytes halfPng(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    // A JPEG closes with a two-byte end-of-image marker, and this cuts off just that.
    Bytes jpegWithoutEnd(jpeg.begin(), jpeg.end() - 2);
    server.route("/halved.png", LocalHttpServer::respond(200, "image/png", halfPng));
    server.route("/cut.jpg", LocalHttpServer::respond(200, "image/jpeg", jpegWithoutEnd));
    server.route("/page.png", LocalHttpServer::respond(200, "text/html", text("<html>moved</html>")));
    // The next two routes reach the size limit in different ways. The chunked body announces no
    // length, so only counting the received bytes can stop it. The other announces 5242880 bytes
    // against a limit of 4194304 but sends a single one, so the announced length alone must be
    // enough.
    server.route("/endless.png", LocalHttpServer::endless());
    server.route("/huge.png", LocalHttpServer::dropped(5 * 1024 * 1024, text("x")));
    server.route("/dropped.png", LocalHttpServer::dropped(1000, Bytes(png.begin(), png.begin() + 20)));
    server.route("/to-file.png", LocalHttpServer::redirect("file:///etc/passwd"));
    server.route("/trickle.png", LocalHttpServer::trickle());
    server.route("/stall.png", LocalHttpServer::stall());

    // A port that nothing listens on: bound, then closed again.
    std::string refused;
    {
        // The server's destructor closes the listening socket at the end of the block, while the
        // URL with its port lives on.
        LocalHttpServer gone;
        refused = gone.url("/logo.png");
    }

    struct Case {
        std::string url;
        const char* reason;
        bool slow;  // needs the short time limit
    };
    // Reasons are matched as fragments of the error; "rotocol" lacks its first letter so that
    // either capitalization fits.
    const std::vector<Case> cases = {
        {server.url("/missing.png"), "HTTP 404", false},
        {server.url("/halved.png"), "PNG cannot be decoded", false},
        {server.url("/cut.jpg"), "no end-of-image marker", false},
        {server.url("/page.png"), "not a PNG or JPEG image", false},
        {server.url("/endless.png"), "larger than the limit of 4194304 bytes", false},
        {server.url("/huge.png"), "larger than the limit of 4194304 bytes", false},
        {server.url("/dropped.png"), "partial file", false},
        {server.url("/to-file.png"), "rotocol", false},
        {refused, "connect", false},
        {"ftp://127.0.0.1/logo.png", "only http and https", false},
        {server.url("/trickle.png"), "timed out", true},
        {server.url("/stall.png"), "timed out", true},
    };
    ImageDownloader downloader;
    DownloadLimits shortLimits;
    // At one byte every 50 ms the trickle route would need about 5000 s for its 100000 bytes. Data
    // keeps arriving, so it takes a limit on the total time to end it, not one on silence. The
    // other cases use the default limits, so a slow machine doesn't time them out.
    shortLimits.totalTimeoutMs = 400;
    ImageDownloader impatient(shortLimits);

    std::vector<std::shared_ptr<ImageDownload>> fast, slow, all;
    for (const Case& c : cases) {
        auto d = (c.slow ? impatient : downloader).download(c.url);
        (c.slow ? slow : fast).push_back(d);
        // Kept in the order of the cases, because the checks below pair all[i] with cases[i].
        all.push_back(d);
    }
    ASSERT_TRUE(finish(downloader, fast));
    ASSERT_TRUE(finish(impatient, slow));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        const ImageDownload& d = *all[i];
        EXPECT_TRUE(d.failed());
        EXPECT_EQ(d.texture(), nullptr);
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(d.error().rfind(cases[i].url + ": ", 0), 0u) << d.error();
        EXPECT_NE(d.error().find(cases[i].reason), std::string::npos) << d.error();
        EXPECT_TRUE(Log::contains("Image download failed: " + d.error()));
    }
}

class Billboard : public Component {
public:
    std::shared_ptr<const Texture> shown;
    std::thread::id resumedOn;
    std::string error;

    // The URL is taken by value so that the coroutine frame owns it; the downloader is only
    // referenced and must outlive the routine. The results are written after the wait, which lets
    // the test watch shown and error to see when the routine has resumed.
    Routine show(ImageDownloader& downloader, std::string url) {
        auto download = downloader.download(std::move(url));
        co_await waitFor(download);
        resumedOn = std::this_thread::get_id();
        shown = download->texture();
        error = download->error();
    }
    static void describe(TypeBuilder<Billboard>& type) { type.named("Billboard"); }
};

TEST_F(ImageDownloads, AStepRoutineWaitsForTheDownloadAndResumesOnTheMainThread) {
    ImageDownloader downloader;
    World world;
    // From here on stepping the world has to drive the downloader, as this test never polls it. It
    // is declared before the world and so is destroyed after it.
    world.addSystem(downloader);
    Billboard& board = world.createObject("Ad").addComponent<Billboard>();
    board.startRoutine(board.show(downloader, server.url("/banner.jpg")));

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int frames = 0;
    while (!board.shown && board.error.empty() && std::chrono::steady_clock::now() < deadline) {
        world.step(1.0 / 60);
        ++frames;
        // Gives the transfer real time to progress, since the steps themselves only advance by the
        // 1/60 s passed in.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(board.shown) << board.error;
    EXPECT_EQ(board.shown->width, 16);
    EXPECT_EQ(board.resumedOn, std::this_thread::get_id());
    EXPECT_GT(frames, 0) << "the frames ran on while the image was on its way";
    world.removeSystem(downloader);
}

TEST_F(ImageDownloads, ShuttingDownFailsWhatIsStillOnItsWay) {
    server.route("/stall.png", LocalHttpServer::stall());
    std::shared_ptr<ImageDownload> waiting;
    {
        // The inner block ends the downloader's life while the test still holds the handle.
        ImageDownloader downloader;  // 15 s time limit, far beyond the test
        waiting = downloader.download(server.url("/stall.png"));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        downloader.poll();
        EXPECT_FALSE(waiting->isDone());
    }
    EXPECT_TRUE(waiting->isDone());
    EXPECT_TRUE(waiting->failed());
    EXPECT_NE(waiting->error().find("abandoned"), std::string::npos) << waiting->error();
}

TEST_F(ImageDownloads, LoopbackIsReachedDirectlyWhateverProxyTheEnvironmentNames) {
    // A proxy that answers every request with a 404: a download sent through it would fail.
    LocalHttpServer proxy;
    ::setenv("http_proxy", proxy.url("").c_str(), 1);
    ::unsetenv("no_proxy");
    ::unsetenv("NO_PROXY");
    ImageDownloader downloader;
    auto d = downloader.download(server.url("/logo.png"));
    // Kept in a variable so that the proxy setting is removed before an assertion can leave the
    // test; otherwise it would stay set for later tests in this process.
    bool done = finish(downloader, {d});
    ::unsetenv("http_proxy");
    ASSERT_TRUE(done);
    EXPECT_FALSE(d->failed()) << d->error();
}

}  // namespace
}  // namespace zandor
