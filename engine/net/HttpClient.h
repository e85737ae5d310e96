#pragma once
// The asynchronous HTTP client. One worker thread runs the requests one at a
// time in the order sent; each completion is posted to the main-thread queue,
// so handlers run on the main thread in the same order.
//
// Each request carries the time-out in force when it was sent (setTimeout
// changes it for later sends only), and that time-out bounds the whole
// exchange. https is fetched with certificate and host checks on; plain http
// only on loopback hosts, any other URL fails as a failed response.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/net/HttpRequest.h"

namespace eng {

class HttpClient {
public:
    // The process's client, made on first use.
    static HttpClient& instance();
    // Shuts the current client down and discards it; the next instance() call
    // makes a fresh one (tests).
    static void resetInstance();
    // libcurl's process-wide set-up; runs once however often it is called.
    // Anything else in the process using libcurl calls this first.
    static void globalInit();

    HttpClient();
    ~HttpClient();  // shutdown()
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The time-out (seconds) given to requests sent from now on.
    void setTimeout(double seconds);
    double timeout() const;
    // The limit for establishing a connection, within the time-out.
    void setConnectTimeout(double seconds);
    // A PEM file of the certificate authorities https is checked against, for
    // requests sent from now on; empty: the system's store. A phone has no
    // store libcurl can read, so its host app ships one.
    void setCaFile(const std::string& path);

    // The reply limit of requests that set none of their own.
    static constexpr size_t kDefaultMaxReplyBytes = 16u * 1024 * 1024;

    // Queues the request; it captures the current time-out. Main thread.
    void send(const HttpRequestPtr& request);

    // Fuzzing and tests without a network: while a responder is set, send()
    // performs nothing; the responder makes the response, delivered like a
    // real one through the main-thread queue. A null response never comes
    // (a request that does not end).
    using Responder = std::function<HttpResponsePtr(const HttpRequestPtr& request)>;
    void setResponder(Responder responder);

    // Requests queued or running (not counting completions waiting in the
    // main-thread queue).
    size_t pending() const;

    // Drops the queued requests, aborts the running one and joins the worker.
    // Nothing of them is delivered; completions already posted are dropped.
    // Later sends fail at once with a failed response. Idempotent.
    void shutdown();

private:
    struct Job;
    struct Shared;

    void workerLoop();
    HttpResponsePtr perform(Job& job);
    // Hands the completion to the main thread, with the worker's last
    // references to the request and response.
    void post(HttpRequestPtr request, HttpResponsePtr response);

    std::shared_ptr<Shared> shared_;  // outlives posted completions' checks
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> queue_;
    bool running_ = false;  // a job is on the worker
    bool stopping_ = false;
    std::thread worker_;
    double timeout_ = 60.0;
    double connectTimeout_ = 30.0;
    std::string caFile_;
    Responder responder_;
    void* multi_ = nullptr;  // the worker's CURLM handle
};

}  // namespace eng
