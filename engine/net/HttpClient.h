#pragma once
// The asynchronous HTTP client. Requests wait in the queue of their lane
// (HttpRequest::setLane): one worker runs the service requests one at a time
// in the order sent, kPictureConnections workers run the pictures, several at
// once. Each completion is posted to the main-thread queue, so handlers run
// on the main thread: service ones in the order sent, pictures as they end.
//
//   request->setLane(eng::HttpLane::Picture);  // a picture; Service otherwise
//   eng::HttpClient::instance().send(request);
//
// Each request carries the time-out in force when it was sent (setTimeout
// changes it for later sends only). A service request's time-out counts from
// its send: one that waited it out in the queue fails as timed out unsent,
// one that starts late gets what is left. A picture's bounds its own transfer.
// A request whose target is gone is dropped unsent (see HttpRequest).
// https is fetched with certificate and host checks on and TLS 1.2 at least;
// plain http only on loopback hosts, any other URL fails as a failed response.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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
    // Pictures downloaded at the same time.
    static constexpr size_t kPictureConnections = 4;

    // Queues the request on its lane; it captures the current time-out and
    // the moment of sending. Main thread.
    void send(const HttpRequestPtr& request);

    // Fuzzing and tests without a network: while a responder is set, send()
    // performs nothing; the responder makes the response, delivered like a
    // real one through the main-thread queue. A null response never comes
    // (a request that does not end).
    using Responder = std::function<HttpResponsePtr(const HttpRequestPtr& request)>;
    void setResponder(Responder responder);

    // Requests queued or running, of every lane (not counting completions
    // waiting in the main-thread queue).
    size_t pending() const;

    // Drops the queued requests, aborts the running ones and joins every
    // worker. Nothing of them is delivered; completions already posted are
    // dropped. Later sends are dropped. Idempotent.
    void shutdown();

private:
    struct Job;
    struct Shared;
    struct Worker;
    struct Lane;

    Lane& laneOf(HttpLane lane);
    void workerLoop(Lane& lane, Worker& self);
    // The response of a job taken from the queue; null when it is dropped
    // (its target is gone).
    HttpResponsePtr run(Job& job, void* multi);
    HttpResponsePtr perform(Job& job, void* multi, double timeout);
    // Hands the completion to the main thread, with the worker's last
    // references to the request and response; a null response delivers
    // nothing and only releases the request there.
    void post(HttpRequestPtr request, HttpResponsePtr response);

    std::shared_ptr<Shared> shared_;  // outlives posted completions' checks
    mutable std::mutex mutex_;
    std::unique_ptr<Lane> service_;
    std::unique_ptr<Lane> pictures_;
    // Jobs a worker held when the client stopped; released by shutdown() on
    // its own thread rather than on the worker.
    std::vector<std::shared_ptr<Job>> leftovers_;
    bool stopping_ = false;
    double timeout_ = 60.0;
    double connectTimeout_ = 30.0;
    std::string caFile_;
    Responder responder_;
};

}  // namespace eng
