/*
 * Runs an HTTP server on a thread of its own and answers from tables the test fills in. Each
 * handler copies the request into the log, picks a Reply while holding mutex_, and sends it with
 * the lock released, so a slow reply does not block the test or other requests. changed_ serves
 * two kinds of waiter: tests waiting for requests to arrive and delayed replies waiting for
 * stop().
 */
#include "tests/support/ServiceStub.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

#include "engine/net/FormData.h"

namespace stub {

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

std::string formDecode(const std::string& s) { return eng::form::decode(s); }

std::string RecordedRequest::header(const std::string& name) const {
    auto it = headers.find(lower(name));
    return it == headers.end() ? std::string() : it->second;
}

std::string RecordedRequest::form(const std::string& key) const {
    return eng::form::value(body, key).value_or(std::string());
}

std::string RecordedRequest::script() const { return path.empty() || path[0] != '/' ? path : path.substr(1); }

ServiceStub::ServiceStub() : server_(std::make_unique<httplib::Server>()) {
    default_.status = 404;
    // A delayed or endless reply occupies its worker thread until it ends, so up to eight requests
    // can be in progress at once.
    server_->new_task_queue = [] { return new httplib::ThreadPool(8); };
    // One request per connection: an idle kept-alive connection would hold
    // stop() up for the server's keep-alive time-out.
    server_->set_keep_alive_max_count(1);

    server_->Post(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest r;
        r.method = "POST";
        r.path = req.path;
        for (const auto& h : req.headers) r.headers.emplace(lower(h.first), h.second);
        r.body = req.body;
        for (const auto& f : req.files) r.parts.push_back({f.second.name, f.second.filename, f.second.content_type,
                                                           f.second.content});
        const std::string script = r.script();
        // A multipart POST leaves the body empty, so it is looked up under the type "".
        const std::string type = eng::form::value(req.body, "type").value_or(std::string());
        // Recording comes before the delay in answer(), so waitForRequests() can return while the
        // reply is still held back. The script and type are read first because r is moved away
        // here.
        record(std::move(r));
        Reply reply;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto queued = sequences_.find({script, type});
            if (queued != sequences_.end() && !queued->second.empty()) {
                reply = queued->second.front();
                // The last reply stays in the list. With replies A and B, the first POST gets A,
                // the second gets B, and so does every later one.
                if (queued->second.size() > 1) queued->second.erase(queued->second.begin());
            } else {
                auto it = cases_.find({script, type});
                reply = it != cases_.end() ? it->second : default_;
            }
        }
        answer(reply, &res);
    });

    server_->Get(R"(/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest r;
        r.method = "GET";
        r.path = req.path;
        for (const auto& h : req.headers) r.headers.emplace(lower(h.first), h.second);
        const std::string path = r.script();
        record(std::move(r));
        Reply reply;
        reply.status = 404;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = pictures_.find(path);
            if (it != pictures_.end()) reply = it->second;
        }
        answer(reply, &res);
    });

    // Binding happens here rather than on the thread, so the port is known, and a failure can be
    // thrown, before the constructor returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("service stub: no free loopback port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only ends a server that is already running.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ServiceStub::~ServiceStub() { stop(); }

std::string ServiceStub::baseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

void ServiceStub::on(const std::string& script, const std::string& type, Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    cases_[{script, type}] = std::move(reply);
    // A sequence takes precedence over a case in the lookup, so a leftover one would hide the
    // reply just set.
    sequences_.erase({script, type});
}

void ServiceStub::onEach(const std::string& script, const std::string& type, std::vector<Reply> replies) {
    std::lock_guard<std::mutex> lock(mutex_);
    sequences_[{script, type}] = std::move(replies);
}

void ServiceStub::onDefault(Reply reply) {
    std::lock_guard<std::mutex> lock(mutex_);
    default_ = std::move(reply);
}

void ServiceStub::picture(const std::string& path, std::string bytes, int status, double delaySeconds) {
    Reply r;
    r.status = status;
    r.body = std::move(bytes);
    r.delaySeconds = delaySeconds;
    r.contentType = "image/jpeg";
    std::lock_guard<std::mutex> lock(mutex_);
    pictures_[path] = std::move(r);
}

std::vector<RecordedRequest> ServiceStub::requests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

std::vector<RecordedRequest> ServiceStub::posts(const std::string& type) const {
    std::vector<RecordedRequest> out;
    // requests() returns a copy, so the form bodies are parsed without holding the lock.
    for (const auto& r : requests())
        if (r.method == "POST" && r.form("type") == type) out.push_back(r);
    return out;
}

size_t ServiceStub::requestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
}

bool ServiceStub::waitForRequests(size_t n, double seconds) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return requests_.size() >= n; });
}

void ServiceStub::clearRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.clear();
}

void ServiceStub::record(RecordedRequest r) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(std::move(r));
    }
    // Delayed replies wake here too, but their predicate tests only stopping_, so they go back to
    // waiting for the rest of their time.
    changed_.notify_all();
}

bool ServiceStub::waitOrStop(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    // True means the whole delay has passed; false means stop() cut it short.
    return !changed_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping_; });
}

void ServiceStub::answer(const Reply& reply, void* response) {
    auto& res = *static_cast<httplib::Response*>(response);
    if (reply.delaySeconds > 0 && !waitOrStop(reply.delaySeconds)) {
        res.status = 503;
        return;
    }
    res.status = reply.status;
    if (reply.endless) {
        // The provider runs after answer() has returned and the handler's Reply is gone, so it
        // captures its own copy of the chunk.
        const std::string chunk = reply.body.empty() ? std::string(64 * 1024, 'x') : reply.body;
        res.set_chunked_content_provider(reply.contentType, [this, chunk](size_t, httplib::DataSink& sink) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // Returning false ends the transfer. Without this check a client that keeps
                // reading would hold its worker, and so stop(), for ever.
                if (stopping_) return false;
            }
            return sink.write(chunk.data(), chunk.size());
        });
        return;
    }
    if (reply.claimedLength > 0) {
        res.set_content_provider(reply.claimedLength, reply.contentType,
                                 [](size_t, size_t length, httplib::DataSink& sink) {
                                     // length is what remains of the claimed size. A claim of
                                     // 150000 bytes goes out as 65536, 65536 and 18928.
                                     const std::string bytes(std::min<size_t>(length, 64 * 1024), 'x');
                                     return sink.write(bytes.data(), bytes.size());
                                 });
        return;
    }
    if (!reply.body.empty() || reply.status != 204) res.set_content(reply.body, reply.contentType.c_str());
}

void ServiceStub::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Lets the destructor follow an explicit stop() without doing the work twice.
        if (stopping_ && !thread_.joinable()) return;
        stopping_ = true;
    }
    // Delayed replies must wake before the join: the listening thread ends only once its workers
    // are done, and they would otherwise sleep out their delays.
    changed_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace stub
