#pragma once
// One HTTP exchange: the request a caller fills in and hands to the
// HttpClient, and the response delivered back on the main thread.
//
// A picture download goes on the picture lane, tied to the node that wants it:
//
//   auto r = eng::HttpRequest::create(eng::HttpMethod::Get, url);
//   r->setLane(eng::HttpLane::Picture);
//   r->setHandler(card, &Card::onPicture);  // not fetched once `card` is gone
//   eng::HttpClient::instance().send(r);
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Object.h"

namespace eng {

class HttpClient;
class HttpRequest;
class HttpResponse;

using HttpRequestPtr = std::shared_ptr<HttpRequest>;
using HttpResponsePtr = std::shared_ptr<HttpResponse>;

enum class HttpMethod { Get, Post };

// The queue a request waits in. Service requests run one at a time in the
// order sent, and their time-out counts from the send; pictures run over a
// few connections at once, each time-out from its own start, so neither a
// slow picture nor a long list of them holds a service request up.
enum class HttpLane { Service, Picture };

class HttpRequest : public Object {
public:
    // Called on the main thread once the exchange has ended, successfully or
    // not; never for a request dropped because its target is gone.
    using Handler = std::function<void(HttpClient* client, const HttpResponsePtr& response)>;

    static HttpRequestPtr create(HttpMethod method = HttpMethod::Get, std::string url = {}) {
        auto r = std::make_shared<HttpRequest>();
        r->method_ = method;
        r->url_ = std::move(url);
        return r;
    }

    void setMethod(HttpMethod m) { method_ = m; }
    HttpMethod method() const { return method_; }
    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& url() const { return url_; }
    // Bytes posted as "application/x-www-form-urlencoded"; ignored for GET.
    void setBody(std::string bytes) { body_ = std::move(bytes); }
    const std::string& body() const { return body_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& tag() const { return tag_; }
    // Anything the caller wants back with the response; kept alive by the request.
    void setUserData(ObjectPtr data) { userData_ = std::move(data); }
    const ObjectPtr& userData() const { return userData_; }

    // Service (the default) or Picture; read when the request is sent.
    void setLane(HttpLane lane) { lane_ = lane; }
    HttpLane lane() const { return lane_; }

    // A request without a target is always performed and its completion
    // always runs.
    void setHandler(Handler h) {
        handler_ = std::move(h);
        hasTarget_ = false;
        target_.reset();
    }
    // A request with a target is performed only while the target is alive: one
    // whose target is gone when its turn comes is dropped unsent, a running
    // picture download is stopped, and a response for a gone target is
    // dropped. Nothing is delivered for a dropped request.
    void setHandler(Handler h, WeakObject target) {
        handler_ = std::move(h);
        hasTarget_ = true;
        target_ = std::move(target);
    }
    // Binds a member function of `target`, held weakly.
    template <class T>
    void setHandler(const std::shared_ptr<T>& target, void (T::*fn)(HttpClient*, const HttpResponsePtr&)) {
        std::weak_ptr<T> weak = target;
        setHandler(
            [weak, fn](HttpClient* c, const HttpResponsePtr& r) {
                if (auto t = weak.lock()) (t.get()->*fn)(c, r);
            },
            WeakObject(std::static_pointer_cast<Object>(target)));
    }
    template <class T>
    void setHandler(T* target, void (T::*fn)(HttpClient*, const HttpResponsePtr&)) {
        WeakObject weak = weakOf(target);
        setHandler(
            [weak, fn](HttpClient* c, const HttpResponsePtr& r) {
                if (auto o = weak.lock()) (static_cast<T*>(o.get())->*fn)(c, r);
            },
            weak);
    }
    const WeakObject& target() const { return target_; }
    bool hasTarget() const { return hasTarget_; }

    // The time-out (seconds) this request carries: the client's setting at the
    // moment it was sent; 0 until then. A service request's counts from that
    // moment, a picture's from when its transfer starts.
    double timeoutSeconds() const { return timeout_; }

    // The most reply bytes this request takes (0: the client's default); a
    // longer reply fails as "reply too large".
    void setMaxReplyBytes(size_t bytes) { maxReplyBytes_ = bytes; }
    size_t maxReplyBytes() const { return maxReplyBytes_; }

private:
    friend class HttpClient;

    HttpMethod method_ = HttpMethod::Get;
    HttpLane lane_ = HttpLane::Service;
    std::string url_;
    std::string body_;
    std::string tag_;
    ObjectPtr userData_;
    Handler handler_;
    WeakObject target_;
    bool hasTarget_ = false;
    double timeout_ = 0;
    size_t maxReplyBytes_ = 0;
};

class HttpResponse : public Object {
public:
    HttpResponse(HttpRequestPtr request, bool succeeded, long status, std::string data, std::string error,
                 bool timedOut)
        : request_(std::move(request)),
          succeeded_(succeeded),
          status_(status),
          data_(std::move(data)),
          error_(std::move(error)),
          timedOut_(timedOut) {}

    const HttpRequestPtr& request() const { return request_; }
    // No transport error, no time-out and a status of 200 to 299.
    bool succeeded() const { return succeeded_; }
    // The HTTP status, 0 when no reply arrived.
    long statusCode() const { return status_; }
    // The reply body, every byte as received.
    const std::string& data() const { return data_; }
    // Why the exchange failed; empty on success.
    const std::string& errorText() const { return error_; }
    bool timedOut() const { return timedOut_; }

private:
    HttpRequestPtr request_;
    bool succeeded_;
    long status_;
    std::string data_;
    std::string error_;
    bool timedOut_;
};

}  // namespace eng
