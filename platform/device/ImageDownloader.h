#pragma once

#include "platform/core/LoadOperation.h"
#include "platform/core/World.h"
#include "platform/data/Texture.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace zandor {

// [Limit: times and size >= 1; smaller values are raised to 1]
struct DownloadLimits {
    int connectTimeoutMs = 5000;                  // [ms] to reach the server and connect
    int totalTimeoutMs = 15000;                   // [ms] for the whole transfer, stalled or trickling
    std::size_t maxBodyBytes = 4u * 1024 * 1024;  // [bytes] checked as the body arrives, chunked or not
    int maxRedirects = 3;                         // followed to http and https only
};

// One image being downloaded: done when it has a texture or failed. A step routine waits for it
// with co_await waitFor(download). The error starts with the URL and says what went wrong (an
// HTTP status, a time limit, the size limit, a body that is not a PNG or JPEG...).
class ImageDownload final : public LoadOperation {
public:
    explicit ImageDownload(std::string url) : m_url(std::move(url)) {}

    const std::string& url() const { return m_url; }
    // Set once it is done without error.
    const std::shared_ptr<const Texture>& texture() const { return m_texture; }
    long httpStatus() const { return m_httpStatus; }  // 0 when no answer came

private:
    friend class ImageDownloader;
    std::string m_url;
    std::shared_ptr<const Texture> m_texture;
    long m_httpStatus = 0;
};

// Downloads images over http and https (libcurl) on one worker thread, several side by side,
// and decodes them there; the results are handed to their ImageDownload on the main thread by
// poll(), which the world calls every frame once the downloader is added as a system. A failed
// download is one log line. Main thread only, apart from the worker it owns.
class ImageDownloader final : public WorldSystem {
public:
    explicit ImageDownloader(DownloadLimits limits = {});
    ImageDownloader(const ImageDownloader&) = delete;
    ImageDownloader& operator=(const ImageDownloader&) = delete;
    // Stops the transfers still running and fails their downloads; never waits for a server.
    ~ImageDownloader() override;

    // Starts at once; a URL that is not http or https fails at once.
    std::shared_ptr<ImageDownload> download(std::string url);
    // Completes the downloads that finished since the last call.
    void poll();
    std::size_t inFlight() const { return m_pending.size(); }
    // From now on every download fails at once with `reason` (a replay fetches nothing).
    void refuseAll(std::string reason) { m_refusal = std::move(reason); }

    void frame(World&) override { poll(); }

private:
    struct Worker;

    void fail(ImageDownload& download, const std::string& error);

    DownloadLimits m_limits;
    std::unique_ptr<Worker> m_worker;
    std::map<std::uint64_t, std::shared_ptr<ImageDownload>> m_pending;
    std::uint64_t m_nextId = 0;
    std::string m_refusal;   // empty: downloads go out
};

}  // namespace zandor
