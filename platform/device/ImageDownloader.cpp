/*
 * Fetches pictures over HTTP with curl on a worker thread and hands the decoded textures back on
 * the main thread. download() registers a request in m_pending under a fresh id and queues a Job;
 * the worker's run() moves it into a curl multi handle, gathers the body, decodes it and queues a
 * Result with the same id. poll() matches that id to the waiting ImageDownload and completes it.
 * The threads share only the two queues and the stop flag, under one mutex, and m_pending stays
 * with the main thread.
 */
#include "platform/device/ImageDownloader.h"

#include "platform/core/Log.h"
#include "platform/data/ImageDecoder.h"
#include "platform/device/UrlPolicy.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace zandor {
namespace {

// How long the worker sleeps in curl when nothing wakes it; it is woken for every new download
// and for shutting down, so this only bounds how stale its view of time-outs can get. [ms]
constexpr int kWorkerPollMs = 200;

// One transfer. Curl holds raw pointers to the Job and its error buffer while the easy handle
// lives, so a Job is kept behind a unique_ptr, whose target stays put when the vector holding it
// grows.
struct Job {
    std::uint64_t id = 0;
    std::string url;
    std::size_t limit = 0;
    std::vector<std::uint8_t> body;
    // Tells end() that receiveBody stopped the transfer, since curl itself then reports just a
    // write error.
    bool overLimit = false;
    char error[CURL_ERROR_SIZE] = {};
    CURL* easy = nullptr;
};

struct Result {
    std::uint64_t id = 0;
    std::shared_ptr<const Texture> texture;
    std::string error;
    long httpStatus = 0;
};

std::size_t receiveBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    std::size_t bytes = size * count;
    // Content-Length is checked by curl before the body, but a chunked body announces nothing:
    // the limit holds here, where the bytes arrive. A short count makes curl stop the transfer.
    if (job->body.size() + bytes > job->limit) {
        // With a limit of 1000 and 900 bytes held, a chunk of 100 still fits, while one of 101
        // ends the transfer with none of it stored.
        job->overLimit = true;
        return 0;
    }
    job->body.insert(job->body.end(), data, data + bytes);
    return bytes;
}

bool isHttpUrl(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;  // curl would refuse them too
    return true;
}

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct ImageDownloader::Worker {
    explicit Worker(DownloadLimits limitsIn) : limits(limitsIn), multi(curl_multi_init()) {}
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        // Cuts short a poll in progress, so the join below need not sit out the rest of its wait.
        curl_multi_wakeup(multi);
        if (thread.joinable()) thread.join();
        // Comes after the join because run() uses the multi handle until it returns.
        curl_multi_cleanup(multi);
    }

    void submit(std::unique_ptr<Job> job) {
        {
            std::lock_guard lock(mutex);
            incoming.push_back(std::move(job));
            // The thread starts with the first job, so a downloader that is never used has none.
            // The new thread waits at the mutex in run() until this lock is released.
            if (!thread.joinable()) thread = std::thread([this] { run(); });
        }
        curl_multi_wakeup(multi);
    }

    std::vector<Result> takeFinished() {
        std::lock_guard lock(mutex);
        return std::exchange(finished, {});
    }

    void run();
    void begin(Job& job);
    Result end(Job& job, CURLcode code);

    const DownloadLimits limits;
    // While the worker runs, the main thread calls only curl_multi_wakeup on this handle, which
    // curl permits from another thread.
    CURLM* const multi;
    std::thread thread;
    std::mutex mutex;  // guards incoming, finished, stopping
    std::vector<std::unique_ptr<Job>> incoming;
    std::vector<Result> finished;
    bool stopping = false;
};

void ImageDownloader::Worker::begin(Job& job) {
    CURL* easy = curl_easy_init();
    job.easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps a redirect from leading to another scheme, such as file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);      // a 404 is an error, not a body to decode
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);         // no SIGALRM for time-outs on this thread
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");  // the size limit counts decoded bytes
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Zandor/0.1");
    // A proxy from the environment cannot reach this machine's loopback, where the desktop's
    // stand-in host serves its ad pictures.
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job.error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, receiveBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &job);
    // Lets run() get back from a finished easy handle to its Job.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, &job);
    curl_multi_add_handle(multi, easy);
}

Result ImageDownloader::Worker::end(Job& job, CURLcode code) {
    Result result;
    result.id = job.id;
    // Stays 0 when the transfer ended before a response arrived.
    curl_easy_getinfo(job.easy, CURLINFO_RESPONSE_CODE, &result.httpStatus);
    std::string reason;
    if (code == CURLE_OK) {
        DecodedImage image = decodeImage(job.body, job.url);
        if (image)
            result.texture = std::move(image.texture);
        else
            result.error = image.error;  // already starts with the URL
        return result;
    }
    // Tested first because an overrun seen by receiveBody arrives as a general write error, while
    // one announced by Content-Length arrives as CURLE_FILESIZE_EXCEEDED.
    if (job.overLimit || code == CURLE_FILESIZE_EXCEEDED)
        reason = "body is larger than the limit of " + std::to_string(limits.maxBodyBytes) + " bytes";
    else if (code == CURLE_HTTP_RETURNED_ERROR)
        reason = "HTTP " + std::to_string(result.httpStatus);
    else if (code == CURLE_OPERATION_TIMEDOUT)
        reason = job.error[0] ? "timed out (" + std::string(job.error) + ")" : "timed out";
    else
        reason =
            std::string(curl_easy_strerror(code)) + (job.error[0] ? std::string(" (") + job.error + ")" : "");
    result.error = job.url + ": " + reason;
    return result;
}

void ImageDownloader::Worker::run() {
    std::vector<std::unique_ptr<Job>> active;
    for (;;) {
        std::vector<std::unique_ptr<Job>> fresh;
        {
            std::lock_guard lock(mutex);
            // Jobs still in incoming have no curl handle yet, so they are simply freed with the
            // Worker.
            if (stopping) break;
            fresh = std::exchange(incoming, {});
        }
        for (auto& job : fresh) {
            begin(*job);
            active.push_back(std::move(job));
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            Job* job = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &job);
            CURLcode code = message->data.result;  // read before the handle goes
            // The message is invalid from here on. The easy handle must outlive end(), which reads
            // the status from it, and the Job must outlive the handle, so it is erased last.
            curl_multi_remove_handle(multi, job->easy);
            Result result = end(*job, code);
            curl_easy_cleanup(job->easy);
            std::erase_if(active, [&](const auto& j) { return j.get() == job; });
            // Taken only after end() has decoded the picture, so the main thread never waits for a
            // decode.
            std::lock_guard lock(mutex);
            finished.push_back(std::move(result));
        }
        // A wakeup sent before this call is not lost: it makes the poll return at once, and the
        // loop then picks up the new job or the stop flag.
        curl_multi_poll(multi, nullptr, 0, kWorkerPollMs, nullptr);
    }
    for (auto& job : active) {
        curl_multi_remove_handle(multi, job->easy);
        curl_easy_cleanup(job->easy);
    }
    releaseImageDecoderThreadState();
}

ImageDownloader::ImageDownloader(DownloadLimits limits) : m_limits(limits) {
    // Zero would mean "no limit" (or curl's five minutes) to curl.
    m_limits.connectTimeoutMs = std::max(m_limits.connectTimeoutMs, 1);
    m_limits.totalTimeoutMs = std::max(m_limits.totalTimeoutMs, 1);
    m_limits.maxBodyBytes = std::max<std::size_t>(m_limits.maxBodyBytes, 1);
    // Zero is kept and means that no redirect is followed; a negative value is raised because curl
    // reads -1 as unlimited.
    m_limits.maxRedirects = std::max(m_limits.maxRedirects, 0);
    initialiseCurlOnce();
    // Built after curl's global set-up, since its constructor creates the multi handle, and after
    // the clamping, since it copies the limits.
    m_worker = std::make_unique<Worker>(m_limits);
}

ImageDownloader::~ImageDownloader() {
    // Joins the thread first. Results that finished but were not polled are dropped with it, so
    // their downloads are still in m_pending and fail below with the others.
    m_worker.reset();
    for (auto& [id, download] : m_pending)
        download->fail(download->url() + ": abandoned, the downloader was shut down");
}

std::shared_ptr<ImageDownload> ImageDownloader::download(std::string url) {
    auto download = std::make_shared<ImageDownload>(url);
    if (!m_refusal.empty()) {
        // The URL has not been checked at this point, so it is escaped before it reaches the log.
        fail(*download, printableUrl(url) + ": " + m_refusal);
        return download;
    }
    if (!isHttpUrl(url)) {
        fail(*download, printableUrl(url) + ": only http and https URLs are downloaded");
        return download;
    }
    auto job = std::make_unique<Job>();
    job->id = ++m_nextId;
    job->url = std::move(url);
    job->limit = m_limits.maxBodyBytes;
    m_pending.emplace(job->id, download);
    m_worker->submit(std::move(job));
    return download;
}

void ImageDownloader::poll() {
    for (Result& result : m_worker->takeFinished()) {
        auto it = m_pending.find(result.id);
        if (it == m_pending.end()) continue;
        std::shared_ptr<ImageDownload> download = std::move(it->second);
        // Removed before completion, so inFlight() no longer counts a download once it is reported
        // done; the local pointer keeps it alive.
        m_pending.erase(it);
        download->m_httpStatus = result.httpStatus;
        if (result.texture) {
            // Set before finish(), so whoever sees the download done also finds its texture.
            download->m_texture = std::move(result.texture);
            download->finish();
        } else {
            fail(*download, result.error);
        }
    }
}

void ImageDownloader::fail(ImageDownload& download, const std::string& error) {
    Log::write("Image download failed: " + error);
    download.fail(error);
}

}  // namespace zandor
