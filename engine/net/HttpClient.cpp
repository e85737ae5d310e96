#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/net/ReplyLimit.h"
#include "engine/net/UrlPolicy.h"

namespace eng {

struct HttpClient::Job {
    HttpRequestPtr request;
    // Snapshot taken at send time, so later changes to the request object
    // never race with the worker.
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::string body;
    double timeout = 0;
    double connectTimeout = 0;
    std::string caFile;
    size_t maxReplyBytes = 0;
};

// Lives as long as the client; completions check it before they run, so a
// completion posted by a client that has since shut down is dropped.
struct HttpClient::Shared {
    HttpClient* owner = nullptr;  // main thread only
    std::atomic<bool> abort{false};
};

namespace {

std::unique_ptr<HttpClient>& slot() {
    // The main-thread queue is made first so it outlives the client at exit.
    MainQueue::instance();
    static std::unique_ptr<HttpClient> client;
    return client;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

long toMillis(double seconds) { return seconds > 0 ? std::max(1L, static_cast<long>(seconds * 1000.0 + 0.5)) : 0L; }

}  // namespace

HttpClient& HttpClient::instance() {
    auto& c = slot();
    if (!c) c = std::make_unique<HttpClient>();
    return *c;
}

void HttpClient::resetInstance() { slot().reset(); }

void HttpClient::globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

HttpClient::HttpClient() : shared_(std::make_shared<Shared>()) {
    globalInit();
    shared_->owner = this;
}

HttpClient::~HttpClient() { shutdown(); }

void HttpClient::setTimeout(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    timeout_ = seconds;
}

double HttpClient::timeout() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return timeout_;
}

void HttpClient::setConnectTimeout(double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    connectTimeout_ = seconds;
}

void HttpClient::setCaFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    caFile_ = path;
}

void HttpClient::setResponder(Responder responder) {
    std::lock_guard<std::mutex> lock(mutex_);
    responder_ = std::move(responder);
}

void HttpClient::send(const HttpRequestPtr& request) {
    if (!request) return;
    auto job = std::make_shared<Job>();
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopping_) {
        log::debug("http: client shut down, request dropped");
        return;
    }
    request->timeout_ = timeout_;
    if (responder_) {
        const Responder responder = responder_;
        lock.unlock();
        if (HttpResponsePtr response = responder(request)) post(request, std::move(response));
        return;
    }
    job->request = request;
    job->method = request->method();
    job->url = request->url();
    job->body = request->body();
    job->timeout = timeout_;
    job->connectTimeout = connectTimeout_;
    job->caFile = caFile_;
    job->maxReplyBytes = request->maxReplyBytes() ? request->maxReplyBytes() : kDefaultMaxReplyBytes;
    queue_.push_back(std::move(job));
    if (!worker_.joinable()) worker_ = std::thread([this] { workerLoop(); });
    wake_.notify_one();
}

size_t HttpClient::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size() + (running_ ? 1 : 0);
}

void HttpClient::shutdown() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ && !worker_.joinable()) return;
        stopping_ = true;
        queue_.clear();
        shared_->abort = true;
        if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    shared_->owner = nullptr;
}

void HttpClient::workerLoop() {
    CURLM* multi = curl_multi_init();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        multi_ = multi;
    }
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_) break;
            job = std::move(queue_.front());
            queue_.pop_front();
            running_ = true;
        }
        HttpResponsePtr response = perform(*job);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            running_ = false;
            if (stopping_) break;
        }
        // The job keeps no reference: the request, and what it holds, are
        // released by the completion on the main thread.
        post(std::move(job->request), std::move(response));
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        multi_ = nullptr;
    }
    curl_multi_cleanup(multi);
}

HttpResponsePtr HttpClient::perform(Job& job) {
    auto fail = [&job](long status, std::string error, bool timedOut) {
        log::debug("http: request failed: %s", error.c_str());
        return std::make_shared<HttpResponse>(job.request, false, status, std::string(), std::move(error), timedOut);
    };

    const std::string refusal = net::refusalFor(job.url);
    if (!refusal.empty()) return fail(0, refusal, false);

    CURLM* multi = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        multi = static_cast<CURLM*>(multi_);
    }
    CURL* easy = curl_easy_init();
    if (!multi || !easy) {
        if (easy) curl_easy_cleanup(easy);
        return fail(0, "HTTP client could not start a transfer", false);
    }

    net::LimitedBody body(job.maxReplyBytes);
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    if (job.method == HttpMethod::Post)
        headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");

    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!job.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, job.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Fennory");
    if (net::urlIsLoopback(job.url)) curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    const long timeoutMs = toMillis(job.timeout);
    long connectMs = toMillis(job.connectTimeout);
    if (timeoutMs > 0 && (connectMs == 0 || connectMs > timeoutMs)) connectMs = timeoutMs;
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (job.method == HttpMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job.body.data());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    body.attachTo(easy);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &shared_->abort);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);

    CURLcode result = CURLE_OK;
    bool done = false;
    curl_multi_add_handle(multi, easy);
    while (!done) {
        int active = 0;
        if (curl_multi_perform(multi, &active) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
                result = msg->data.result;
                done = true;
            }
        }
        if (done) break;
        if (shared_->abort) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);

    if (result == CURLE_OPERATION_TIMEDOUT) {
        char text[64];
        std::snprintf(text, sizeof text, "timed out after %.3g s", job.timeout);
        return fail(status, text, true);
    }
    if (body.cut(result)) return fail(status, net::kReplyTooLarge, false);
    if (result != CURLE_OK) {
        std::string error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
        return fail(status, std::move(error), false);
    }
    if (status < 200 || status > 299) {
        log::debug("http: response code: %ld", status);
        return std::make_shared<HttpResponse>(job.request, false, status, std::move(body.data),
                                              "HTTP status " + std::to_string(status), false);
    }
    return std::make_shared<HttpResponse>(job.request, true, status, std::move(body.data), std::string(), false);
}

void HttpClient::post(HttpRequestPtr request, HttpResponsePtr response) {
    std::weak_ptr<Shared> weak = shared_;
    // Moved, not copied: a copy left on this thread could be the last one,
    // and the caller's objects would then be destroyed off the main thread.
    MainQueue::instance().post([weak, request = std::move(request), response = std::move(response)] {
        auto shared = weak.lock();
        if (!shared || !shared->owner) return;
        HttpRequest::Handler handler = std::move(request->handler_);
        request->handler_ = nullptr;
        if (!handler) return;
        if (request->hasTarget_ && request->target_.expired()) return;
        handler(shared->owner, response);
    });
}

}  // namespace eng
