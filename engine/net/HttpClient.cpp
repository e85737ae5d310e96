/*
 * Runs HTTP requests on background threads through libcurl and delivers the results on the main
 * thread. send copies a request into a job and queues it on one of two lanes; a worker takes it
 * through run and perform, and post wraps the response in a function for the main queue, which
 * calls the handler. One mutex guards the settings, queues and counters and is not held during a
 * transfer. Requests may hold application objects, so their last references are steered away from
 * the workers. shutdown aborts the transfers and joins the threads.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/net/ReplyLimit.h"
#include "engine/net/UrlPolicy.h"

namespace eng {

using Clock = std::chrono::steady_clock;

struct HttpClient::Job {
    HttpRequestPtr request;
    // Snapshot taken at send time, so later changes to the request object
    // never race with the worker.
    HttpMethod method = HttpMethod::Get;
    HttpLane lane = HttpLane::Service;
    std::string url;
    std::string body;
    double timeout = 0;
    double connectTimeout = 0;
    std::string caFile;
    size_t maxReplyBytes = 0;
    // The request's target: the worker asks whether it has expired and never
    // locks it, so nothing of the app is destroyed off the main thread.
    WeakObject target;
    // Tells a request without a target from one whose target is gone, since an empty weak pointer
    // also counts as expired.
    bool hasTarget = false;
    // On the service lane the time limit runs from here, so it includes the wait in the queue.
    Clock::time_point sentAt;
};

// Lives as long as the client; completions check it before they run, so a
// completion posted by a client that has since shut down is dropped.
struct HttpClient::Shared {
    HttpClient* owner = nullptr;  // main thread only
    // Atomic because a running transfer reads it without the mutex.
    std::atomic<bool> abort{false};
};

struct HttpClient::Worker {
    std::thread thread;
    CURLM* multi = nullptr;  // under the client's mutex, for the shutdown's wake-up
};

// Each lane has its own queue and threads, so slow picture downloads do not hold up service
// requests.
struct HttpClient::Lane {
    explicit Lane(size_t size) : size(size) {}
    const size_t size;  // workers started with the first request
    std::deque<std::shared_ptr<Job>> queue;
    size_t running = 0;  // jobs on its workers, until their completion is posted
    std::condition_variable wake;
    // Held by pointer, so the Worker& given to a thread stays valid while the vector grows.
    std::vector<std::unique_ptr<Worker>> workers;
};

namespace {

std::unique_ptr<HttpClient>& slot() {
    // The main-thread queue is made first so it outlives the client at exit.
    MainQueue::instance();
    static std::unique_ptr<HttpClient> client;
    return client;
}

// What decides, during a transfer, that it must stop.
struct Transfer {
    const std::atomic<bool>* abort = nullptr;  // the client shuts down
    const WeakObject* target = nullptr;        // set: stop once it has expired
    bool targetGone = false;

    bool stop() {
        if (abort->load()) return true;
        if (target && target->expired()) targetGone = true;
        return targetGone;
    }
};

// A nonzero return makes libcurl abort the transfer.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->stop() ? 1 : 0;
}

// Rounds to the nearest millisecond but keeps a positive time at 1 or more, because libcurl does
// not read 0 as an immediate timeout: 0.0002 s gives 1.
long toMillis(double seconds) { return seconds > 0 ? std::max(1L, static_cast<long>(seconds * 1000.0 + 0.5)) : 0L; }

HttpResponsePtr failure(const HttpRequestPtr& request, long status, std::string error, bool timedOut) {
    log::debug("http: request failed: %s", error.c_str());
    return std::make_shared<HttpResponse>(request, false, status, std::string(), std::move(error), timedOut);
}

HttpResponsePtr timedOutAfter(const HttpRequestPtr& request, long status, double seconds) {
    char text[64];
    std::snprintf(text, sizeof text, "timed out after %.3g s", seconds);
    return failure(request, status, text, true);
}

}  // namespace

HttpClient& HttpClient::instance() {
    auto& c = slot();
    if (!c) c = std::make_unique<HttpClient>();
    return *c;
}

// Destroying the client shuts it down; the next instance() makes a new one.
void HttpClient::resetInstance() { slot().reset(); }

void HttpClient::globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A single worker makes service requests run one at a time, in the order sent; pictures run up to
// kPictureConnections at once.
HttpClient::HttpClient()
    : shared_(std::make_shared<Shared>()),
      service_(std::make_unique<Lane>(1)),
      pictures_(std::make_unique<Lane>(kPictureConnections)) {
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

HttpClient::Lane& HttpClient::laneOf(HttpLane lane) { return lane == HttpLane::Picture ? *pictures_ : *service_; }

void HttpClient::setResponder(Responder responder) {
    std::lock_guard<std::mutex> lock(mutex_);
    responder_ = std::move(responder);
}

void HttpClient::send(const HttpRequestPtr& request) {
    if (!request) return;
    auto job = std::make_shared<Job>();
    job->sentAt = Clock::now();
    job->request = request;
    job->method = request->method();
    job->lane = request->lane();
    job->url = request->url();
    job->body = request->body();
    job->maxReplyBytes = request->maxReplyBytes() ? request->maxReplyBytes() : kDefaultMaxReplyBytes;
    job->target = request->target();
    job->hasTarget = request->hasTarget();
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopping_) {
        log::debug("http: client shut down, request dropped");
        return;
    }
    request->timeout_ = timeout_;
    if (responder_) {
        // Copied and called without the lock, so the responder may call back into the client; the
        // mutex is not recursive. It runs on the sender's thread, and a null answer means the
        // handler is not called.
        const Responder responder = responder_;
        lock.unlock();
        if (HttpResponsePtr response = responder(request)) post(request, std::move(response));
        return;
    }
    job->timeout = timeout_;
    job->connectTimeout = connectTimeout_;
    job->caFile = caFile_;
    Lane& lane = laneOf(job->lane);
    lane.queue.push_back(std::move(job));
    // Threads start with the lane's first request. The mutex is still held, so a new worker waits
    // at its first lock until the list is complete.
    if (lane.workers.empty()) {
        for (size_t i = 0; i < lane.size; ++i) {
            auto worker = std::make_unique<Worker>();
            Worker& self = *worker;
            worker->thread = std::thread([this, &lane, &self] { workerLoop(lane, self); });
            lane.workers.push_back(std::move(worker));
        }
    }
    lane.wake.notify_one();
}

size_t HttpClient::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return service_->queue.size() + service_->running + pictures_->queue.size() + pictures_->running;
}

void HttpClient::shutdown() {
    // Released after the workers have ended, on this thread and outside the
    // lock: a request may hold anything of the app.
    std::vector<std::shared_ptr<Job>> released;
    Lane* const lanes[] = {service_.get(), pictures_.get()};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so a worker cannot miss it between testing its wait condition and
        // going to sleep.
        stopping_ = true;
        shared_->abort = true;
        for (Lane* lane : lanes) {
            // Jobs still queued are not sent and their handlers do not run.
            released.insert(released.end(), lane->queue.begin(), lane->queue.end());
            lane->queue.clear();
            // Cuts short a curl_multi_poll that could otherwise sleep for up to a second before
            // abort is seen.
            for (auto& worker : lane->workers)
                if (worker->multi) curl_multi_wakeup(worker->multi);
        }
    }
    for (Lane* lane : lanes) {
        // Joined without the mutex, which the workers need in order to finish. The joinable test
        // lets a second shutdown, such as the destructor's, pass through.
        lane->wake.notify_all();
        for (auto& worker : lane->workers)
            if (worker->thread.joinable()) worker->thread.join();
    }
    shared_->owner = nullptr;
    // Declared after released, so the mutex is unlocked before the jobs are destroyed.
    std::lock_guard<std::mutex> lock(mutex_);
    released.insert(released.end(), leftovers_.begin(), leftovers_.end());
    leftovers_.clear();
}

void HttpClient::workerLoop(Lane& lane, Worker& self) {
    // One multi handle for the worker's whole life, so a connection can be reused by later jobs.
    CURLM* multi = curl_multi_init();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        self.multi = multi;
    }
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            lane.wake.wait(lock, [this, &lane] { return stopping_ || !lane.queue.empty(); });
            if (stopping_) break;
            job = std::move(lane.queue.front());
            lane.queue.pop_front();
            ++lane.running;
        }
        HttpResponsePtr response = run(*job, multi);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // The response is dropped, and the job is parked so that shutdown releases the request
            // instead of this thread.
            if (stopping_) {
                --lane.running;
                leftovers_.push_back(std::move(job));
                break;
            }
        }
        // The job keeps no reference: the request, and what it holds, are
        // released by the completion on the main thread.
        post(std::move(job->request), std::move(response));
        // Counted down after the post, so pending() does not reach 0 before the completion is in
        // the main queue.
        std::lock_guard<std::mutex> lock(mutex_);
        --lane.running;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Cleared under the mutex before the cleanup, so shutdown cannot wake a freed handle.
        self.multi = nullptr;
    }
    curl_multi_cleanup(multi);
}

HttpResponsePtr HttpClient::run(Job& job, void* multi) {
    if (job.hasTarget && job.target.expired()) {
        log::debug("http: request dropped unsent, its target is gone");
        return nullptr;
    }
    double timeout = job.timeout;
    // With a timeout of 10 s and 4 s spent in the queue, 6 s remain for the transfer; after 12 s
    // in the queue the job fails unsent. A picture's limit starts with its transfer.
    if (job.lane == HttpLane::Service && timeout > 0) {
        // Counted from the send: what the queue took is gone.
        timeout -= std::chrono::duration<double>(Clock::now() - job.sentAt).count();
        if (timeout <= 0) return timedOutAfter(job.request, 0, job.timeout);
    }
    return perform(job, multi, timeout);
}

HttpResponsePtr HttpClient::perform(Job& job, void* multiHandle, double timeout) {
    // A non-empty text is the reason for refusing the address, and the job then fails before any
    // network use.
    const std::string refusal = net::refusalFor(job.url);
    if (!refusal.empty()) return failure(job.request, 0, refusal, false);

    CURLM* multi = static_cast<CURLM*>(multiHandle);
    CURL* easy = curl_easy_init();
    if (!multi || !easy) {
        if (easy) curl_easy_cleanup(easy);
        return failure(job.request, 0, "HTTP client could not start a transfer", false);
    }

    net::LimitedBody body(job.maxReplyBytes);
    Transfer transfer;
    transfer.abort = &shared_->abort;
    // A picture nobody waits for any more is not worth its connection.
    if (job.lane == HttpLane::Picture && job.hasTarget) transfer.target = &job.target;
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    // The empty header stops libcurl from sending "Expect: 100-continue" and waiting for the
    // server's go-ahead.
    curl_slist* headers = curl_slist_append(nullptr, "Expect:");
    if (job.method == HttpMethod::Post)
        headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");

    curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Only the address checked above is requested: a 302 is not followed and ends below as a
    // failure with that status.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!job.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, job.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Fennory");
    // "*" turns proxies off for this transfer, so a loopback request goes straight to this
    // machine.
    if (net::urlIsLoopback(job.url)) curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    const long timeoutMs = toMillis(timeout);
    long connectMs = toMillis(job.connectTimeout);
    // Connecting may not outlast the whole request: with 6000 ms left, a connect limit of 0 or
    // 10000 becomes 6000.
    if (timeoutMs > 0 && (connectMs == 0 || connectMs > timeoutMs)) connectMs = timeoutMs;
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, connectMs);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (job.method == HttpMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The explicit size keeps zero bytes in the body. libcurl does not copy POSTFIELDS, so
        // job.body must stay unchanged until the transfer ends.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, job.body.data());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    body.attachTo(easy);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);

    CURLcode result = CURLE_OK;
    bool done = false;
    curl_multi_add_handle(multi, easy);
    while (!done) {
        int active = 0;
        // This code concerns the multi handle only; the outcome of the transfer itself arrives as
        // a CURLMSG_DONE message.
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
        if (transfer.stop()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        // An expiring target wakes nobody, so it is looked for at least every 250 ms; shutdown
        // wakes the poll itself, so other transfers can sleep longer.
        curl_multi_poll(multi, nullptr, 0, transfer.target ? 250 : 1000, nullptr);
    }
    long status = 0;
    // Read before the cleanup frees the handle; 0 when no response arrived.
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi, easy);
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);

    // The null response is still posted, which releases the request on the main thread without
    // calling its handler.
    if (transfer.targetGone) {
        log::debug("http: picture download stopped, its target is gone");
        return nullptr;
    }
    if (result == CURLE_OPERATION_TIMEDOUT) return timedOutAfter(job.request, status, job.timeout);
    // Tested before the general error, so an oversized reply gets its own message.
    if (body.cut(result)) return failure(job.request, status, net::kReplyTooLarge, false);
    if (result != CURLE_OK) {
        std::string error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
        return failure(job.request, status, std::move(error), false);
    }
    // A status such as 404 counts as failure, but the body is kept for the handler to read.
    if (status < 200 || status > 299) {
        log::debug("http: response code: %ld", status);
        return std::make_shared<HttpResponse>(job.request, false, status, std::move(body.data),
                                              "HTTP status " + std::to_string(status), false);
    }
    return std::make_shared<HttpResponse>(job.request, true, status, std::move(body.data), std::string(), false);
}

void HttpClient::post(HttpRequestPtr request, HttpResponsePtr response) {
    // Weak, so a waiting completion does not keep Shared alive: lock fails once the client is
    // destroyed, and owner is null after a shutdown.
    std::weak_ptr<Shared> weak = shared_;
    // Moved, not copied: a copy left on this thread could be the last one,
    // and the caller's objects would then be destroyed off the main thread.
    MainQueue::instance().post([weak, request = std::move(request), response = std::move(response)] {
        auto shared = weak.lock();
        if (!shared || !shared->owner || !response) return;
        // Moved out of the request, so the handler runs at most once and what it captured is
        // released when this function ends.
        HttpRequest::Handler handler = std::move(request->handler_);
        request->handler_ = nullptr;
        if (!handler) return;
        // Checked again because the target may have gone while the completion waited in the queue.
        if (request->hasTarget_ && request->target_.expired()) return;
        handler(shared->owner, response);
    });
}

}  // namespace eng
