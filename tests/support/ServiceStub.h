#pragma once
// A real HTTP server on 127.0.0.1 (a free port) standing in for the service in
// tests. POSTs are answered by script name and the form body's "type" value,
// with a scripted status, delay and body per case (and a default for the
// rest); GETs of picture paths are answered from a map. Every request is
// recorded. Thread-safe.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace stub {

struct Reply {
    int status = 200;
    std::string body;
    double delaySeconds = 0;  // waited before answering; cut short by stop()
    std::string contentType = "text/plain; charset=utf-8";
    // A body without end: `body` sent again and again, chunked, until the
    // client hangs up or the stub stops.
    bool endless = false;
    // Content-Length announced (bytes of 'x' are sent as read); 0: the body's own.
    size_t claimedLength = 0;
};

struct RecordedRequest {
    std::string method;  // "GET" or "POST"
    std::string path;    // as requested, with the leading '/'
    std::multimap<std::string, std::string> headers;  // names in lower case
    std::string body;    // every byte as received (empty for a multipart form)
    // The parts of a multipart/form-data POST.
    struct Part {
        std::string name;
        std::string filename;
        std::string contentType;
        std::string content;
    };
    std::vector<Part> parts;

    // The first value of a header (any case), "" when absent.
    std::string header(const std::string& name) const;
    // The decoded value of a form field of the body, "" when absent.
    std::string form(const std::string& key) const;
    // The path without its leading '/', the script name of a POST.
    std::string script() const;
};

// Decodes "%XX" and '+' of a form value.
std::string formDecode(const std::string& s);

class ServiceStub {
public:
    // Starts listening; baseUrl() is ready when the constructor returns.
    ServiceStub();
    ~ServiceStub();  // stop()
    ServiceStub(const ServiceStub&) = delete;
    ServiceStub& operator=(const ServiceStub&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT/"
    std::string baseUrl() const;

    // The reply to POSTs to `script` whose body has type=`type` ("" for a
    // body without a type). Later calls replace earlier ones.
    void on(const std::string& script, const std::string& type, Reply reply);
    // Replies in turn to successive such POSTs, the last one to every later
    // POST (the order requests arrive in, whatever the timing).
    void onEach(const std::string& script, const std::string& type, std::vector<Reply> replies);
    // The reply to POSTs no case matches (at start: 404, empty body).
    void onDefault(Reply reply);
    // The reply to GETs of `path` (relative, no leading '/'); other GETs get 404.
    void picture(const std::string& path, std::string bytes, int status = 200, double delaySeconds = 0);

    std::vector<RecordedRequest> requests() const;
    // The POSTs so far whose form field "type" is `type`, in arrival order.
    std::vector<RecordedRequest> posts(const std::string& type) const;
    size_t requestCount() const;
    // Waits until at least `n` requests have arrived; false after `seconds`.
    bool waitForRequests(size_t n, double seconds = 5.0) const;
    void clearRequests();

    // Ends every delayed reply at once and stops the server. Idempotent.
    void stop();

private:
    void record(RecordedRequest r);
    void answer(const Reply& reply, void* response);  // httplib::Response*
    bool waitOrStop(double seconds);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::map<std::pair<std::string, std::string>, Reply> cases_;
    std::map<std::pair<std::string, std::string>, std::vector<Reply>> sequences_;
    Reply default_;
    std::map<std::string, Reply> pictures_;
    std::vector<RecordedRequest> requests_;
    bool stopping_ = false;
};

}  // namespace stub
