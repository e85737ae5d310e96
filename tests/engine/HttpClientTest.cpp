// The HTTP client against a real loopback server.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "engine/core/MainQueue.h"
#include "engine/net/HttpClient.h"
#include "engine/net/UrlPolicy.h"
#include "engine/testing/Harness.h"
#include "tests/support/ServiceStub.h"

namespace {

using eng::HttpClient;
using eng::HttpMethod;
using eng::HttpRequest;
using eng::HttpResponsePtr;

// A copy of what the handler saw, so tests can look at a result after its request and response are
// gone. The handler fills it by position, so the field order must match the list in request().
struct Done {
    std::string tag;
    bool ok = false;
    long status = 0;
    std::string data;
    std::string error;
    bool timedOut = false;
    double timeout = 0;
    std::thread::id thread;
};

class HttpClientTest : public ::testing::Test {
protected:
    eng::testkit::Harness harness;
    stub::ServiceStub service;
    std::vector<Done> done;

    // Asks for the instance on every call. A stored reference would dangle after resetInstance(),
    // which the shutdown test calls halfway through.
    HttpClient& client() { return HttpClient::instance(); }

    eng::HttpRequestPtr request(HttpMethod method, const std::string& url, const std::string& body,
                                const std::string& tag) {
        // Only builds the request; the caller sends it. That leaves room to set a reply limit or
        // another handler first, and a later setHandler() replaces the recording one set here.
        auto r = HttpRequest::create(method, url);
        r->setBody(body);
        r->setTag(tag);
        r->setHandler([this](HttpClient*, const HttpResponsePtr& res) {
            done.push_back({res->request()->tag(), res->succeeded(), res->statusCode(), res->data(),
                            res->errorText(), res->timedOut(), res->request()->timeoutSeconds(),
                            std::this_thread::get_id()});
        });
        return r;
    }

    // The type selects the stub's reply and the tag names the result, so several requests can
    // share one reply and still be told apart.
    eng::HttpRequestPtr post(const std::string& type, const std::string& tag) {
        return request(HttpMethod::Post, service.baseUrl() + "fennory.aspx", "type=" + type, tag);
    }

    // A GET of `path` on the picture lane.
    eng::HttpRequestPtr picture(const std::string& path, const std::string& tag) {
        auto r = request(HttpMethod::Get, service.baseUrl() + path, "", tag);
        r->setLane(eng::HttpLane::Picture);
        return r;
    }

    bool waitFor(size_t n) {
        // Keeps the main loop running until at least n completions are recorded or the limit of 10
        // is reached. Extra completions go unnoticed here, so tests that care also check the exact
        // size.
        return harness.runUntil([&] { return done.size() >= n; }, 10.0f);
    }

    // Finds the first match, or null if that request has not completed. The pointer goes into done
    // and is valid only until the next completion is appended.
    const Done* byTag(const std::string& tag) const {
        for (const auto& d : done)
            if (d.tag == tag) return &d;
        return nullptr;
    }
};

stub::Reply reply(int status, std::string body, double delay = 0) {
    stub::Reply r;
    r.status = status;
    r.body = std::move(body);
    r.delaySeconds = delay;
    return r;
}

TEST_F(HttpClientTest, ServiceCompletionsRunOnTheMainThreadInTheOrderSent) {
    service.on("fennory.aspx", "1", reply(200, "first", 0.2));
    service.on("fennory.aspx", "2", reply(200, "second"));
    service.picture("Images/a.jpg", "picture");
    service.picture("Images/p.jpg", "on its own lane", 200, 0.1);

    client().send(post("1", "a"));
    client().send(picture("Images/p.jpg", "p"));
    client().send(post("2", "b"));
    client().send(request(HttpMethod::Get, service.baseUrl() + "Images/a.jpg", "", "c"));
    ASSERT_TRUE(waitFor(4));

    ASSERT_EQ(done.size(), 4u);
    std::vector<std::string> serviceOrder;
    for (const auto& d : done) {
        EXPECT_TRUE(d.ok) << d.tag << ": " << d.error;
        EXPECT_EQ(d.thread, std::this_thread::get_id());
        if (d.tag != "p") serviceOrder.push_back(d.tag);
    }
    EXPECT_EQ(serviceOrder, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(byTag("a")->data, "first");
    EXPECT_EQ(byTag("c")->data, "picture");
    // One at a time: the slow first request was answered before the second was sent.
    std::vector<std::string> seen;
    for (const auto& r : service.requests())
        if (r.path != "/Images/p.jpg") seen.push_back(r.method == "GET" ? r.path : r.form("type"));
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "2", "/Images/a.jpg"}));
}

TEST_F(HttpClientTest, AServiceRequestIsAnsweredWhileASlowPictureDownloads) {
    service.picture("Images/slow.jpg", "slow", 200, 30.0);
    service.on("fennory.aspx", "1", reply(200, "answer"));
    client().setTimeout(60);
    client().send(picture("Images/slow.jpg", "slow"));
    ASSERT_TRUE(service.waitForRequests(1));
    client().send(post("1", "login"));
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(done[0].tag, "login");
    EXPECT_TRUE(done[0].ok) << done[0].error;
    EXPECT_EQ(client().pending(), 1u) << "the picture is still coming";
}

// One slow picture holds none of the rest; at most kPictureConnections run
// at once.
TEST_F(HttpClientTest, PicturesDownloadOverSeveralConnectionsAtOnce) {
    service.picture("Images/slow.jpg", "slow", 200, 30.0);
    for (const char* name : {"a", "b", "c"}) service.picture(std::string("Images/") + name + ".jpg", name);
    client().setTimeout(60);
    client().send(picture("Images/slow.jpg", "slow-1"));
    for (const char* name : {"a", "b", "c"}) client().send(picture(std::string("Images/") + name + ".jpg", name));
    ASSERT_TRUE(waitFor(3));
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_NE(byTag(name), nullptr) << name;
        EXPECT_EQ(byTag(name)->data, name);
    }
    EXPECT_EQ(byTag("slow-1"), nullptr);

    ASSERT_EQ(HttpClient::kPictureConnections, 4u);
    for (int i = 2; i <= 5; ++i) client().send(picture("Images/slow.jpg", "slow-" + std::to_string(i)));
    ASSERT_TRUE(service.waitForRequests(7));  // slow-1, a, b, c, and slow-2 to slow-4 beside slow-1
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(service.requestCount(), 7u) << "slow-5 waits for a free connection";
    EXPECT_EQ(client().pending(), 5u);
}

TEST_F(HttpClientTest, AResponderAnswersInsteadOfTheNetworkThroughTheMainQueue) {
    std::vector<std::string> asked;
    client().setResponder([&](const eng::HttpRequestPtr& r) -> HttpResponsePtr {
        asked.push_back(r->body());
        if (r->tag() == "never") return nullptr;
        const bool ok = r->tag() == "a";
        return std::make_shared<eng::HttpResponse>(r, ok, ok ? 200 : 500, "reply to " + r->tag(), "", false);
    });
    client().send(post("1", "a"));
    client().send(post("2", "never"));
    client().send(post("3", "c"));
    EXPECT_TRUE(done.empty()) << "delivered by the main-thread queue, not inside send";
    ASSERT_TRUE(waitFor(2));
    harness.advance(0.2f);
    client().setResponder(nullptr);
    EXPECT_EQ(asked, (std::vector<std::string>{"type=1", "type=2", "type=3"}));
    ASSERT_EQ(done.size(), 2u) << "a null response never comes";
    EXPECT_EQ(done[0].data, "reply to a");
    EXPECT_TRUE(done[0].ok);
    EXPECT_EQ(done[1].tag, "c");
    EXPECT_EQ(done[1].status, 500);
    EXPECT_TRUE(service.requests().empty());
}

TEST_F(HttpClientTest, PostCarriesTheBodyByteExactAsAFormAndTheReplyComesBackWhole) {
    // The name is percent-encoded: %26 is & and %3D is =, so the stub must read it back as
    // "a&b=c", while the raw body has to arrive still encoded.
    std::string body = "type=1001&pos_x=120.38&name=a%26b%3Dc&raw=";
    // All 256 byte values, zero included, go in, so any treatment of the body as text or as a C
    // string would show. The counter is an int because a char could not reach 256.
    for (int c = 0; c < 256; ++c) body.push_back(static_cast<char>(c));
    // The zero byte is added as a one-character string, since inside a plain literal it would end
    // the conversion to std::string.
    const std::string replyBytes = std::string("青岛├0┤鲜食|1*") + std::string(1, '\0') + "end";
    service.on("fennory.aspx", "1001", reply(200, replyBytes));

    client().send(request(HttpMethod::Post, service.baseUrl() + "fennory.aspx", body, "feed"));
    ASSERT_TRUE(waitFor(1));

    ASSERT_TRUE(done[0].ok) << done[0].error;
    EXPECT_EQ(done[0].data, replyBytes);
    const auto seen = service.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].path, "/fennory.aspx");
    EXPECT_EQ(seen[0].body, body);
    EXPECT_EQ(seen[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // No cookie is set in this test, and the stub gives an empty string for a header that did not
    // come.
    EXPECT_EQ(seen[0].header("Cookie"), "");
    EXPECT_EQ(seen[0].form("name"), "a&b=c");
}

TEST_F(HttpClientTest, OnlyTwoHundredStatusesSucceed) {
    struct Case {
        int status;
        bool ok;
    };
    const Case cases[] = {{200, true}, {204, true}, {302, false}, {404, false}, {500, false}};
    for (const auto& c : cases) {
        // The status doubles as form type and tag, so each case gets its own stub reply and can be
        // found again without relying on order.
        const std::string type = std::to_string(c.status);
        service.on("fennory.aspx", type, reply(c.status, c.status == 204 ? "" : "body " + type));
        client().send(post(type, type));
    }
    ASSERT_TRUE(waitFor(5));
    for (const auto& c : cases) {
        const Done* d = byTag(std::to_string(c.status));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->ok, c.ok) << c.status;
        EXPECT_EQ(d->status, c.status);
        // The error text is empty exactly when the request succeeded, so a 404 needs a message
        // even though the server answered properly.
        EXPECT_EQ(d->error.empty(), c.ok) << c.status << ": " << d->error;
        EXPECT_FALSE(d->timedOut);
    }
    EXPECT_EQ(byTag("204")->data, "");
    EXPECT_EQ(byTag("200")->data, "body 200");
    // Nothing is retried and redirects are not followed.
    EXPECT_EQ(service.requestCount(), 5u);
}

TEST_F(HttpClientTest, AReplySlowerThanTheTimeoutFails) {
    client().setTimeout(0.3);
    // The reply takes ten times the timeout, a margin that keeps a slow machine from letting it
    // through. Even so, it comes well before the limit of waitFor().
    service.on("fennory.aspx", "1", reply(200, "late", 3.0));
    client().send(post("1", "slow"));
    ASSERT_TRUE(waitFor(1));
    EXPECT_FALSE(done[0].ok);
    EXPECT_TRUE(done[0].timedOut);
    EXPECT_NE(done[0].error.find("timed out"), std::string::npos) << done[0].error;
    EXPECT_EQ(done[0].data, "");
}

TEST_F(HttpClientTest, EachRequestKeepsTheTimeoutInForceWhenItWasSent) {
    // "b" waits in the queue while the setting drops to 0.3 s; it still runs
    // with its own 5 s. "c", sent under 0.3 s, times out.
    client().setTimeout(5.0);
    // The delays carry the test. "a" keeps the worker busy for 0.3 s, so "b" is still queued when
    // the setting changes. "b" needs 0.6 s and would fail if it took up the new 0.3 s.
    service.on("fennory.aspx", "1", reply(200, "a", 0.3));
    service.on("fennory.aspx", "2", reply(200, "b", 0.6));
    service.on("fennory.aspx", "3", reply(200, "c", 1.5));
    client().send(post("1", "a"));
    client().send(post("2", "b"));
    client().setTimeout(0.3);
    client().send(post("3", "c"));
    ASSERT_TRUE(waitFor(3));

    EXPECT_TRUE(byTag("a")->ok);
    EXPECT_TRUE(byTag("b")->ok) << byTag("b")->error;
    EXPECT_DOUBLE_EQ(byTag("b")->timeout, 5.0);
    EXPECT_FALSE(byTag("c")->ok);
    EXPECT_TRUE(byTag("c")->timedOut);
    EXPECT_DOUBLE_EQ(byTag("c")->timeout, 0.3);
}

// The versions a TLS client offers in its first message: a loopback listener
// reads the ClientHello and hangs up. Empty when none arrived or it does not
// parse.
std::vector<unsigned> offeredTlsVersions(const std::function<void(const std::string& url)>& connect) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 1) != 0) return {};
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    std::string hello;
    std::thread reader([fd, &hello] {
        const int peer = ::accept(fd, nullptr, nullptr);
        if (peer < 0) return;
        char buf[4096];
        // One TLS record: 5 header bytes, then its announced length.
        auto whole = [&hello] {
            if (hello.size() < 5) return false;
            const size_t length = (size_t{static_cast<unsigned char>(hello[3])} << 8) | static_cast<unsigned char>(hello[4]);
            return hello.size() >= 5 + length;
        };
        while (!whole()) {
            const ssize_t n = ::recv(peer, buf, sizeof buf, 0);
            if (n <= 0) break;
            hello.append(buf, static_cast<size_t>(n));
        }
        ::close(peer);
    });
    connect("https://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/fennory.aspx");
    reader.join();
    ::close(fd);

    // Record header, handshake header, version, random, then the session id,
    // cipher suites and compression methods, each behind its length, then
    // the extensions; supported_versions (43) lists two bytes per version.
    auto byte = [&hello](size_t i) { return i < hello.size() ? static_cast<unsigned char>(hello[i]) : 0u; };
    auto u16 = [&byte](size_t i) { return (byte(i) << 8) | byte(i + 1); };
    if (hello.size() < 5 || byte(0) != 22 || byte(5) != 1) return {};
    size_t p = 5 + 4 + 2 + 32;
    p += 1 + byte(p);
    p += 2 + u16(p);
    p += 1 + byte(p);
    const size_t end = std::min(hello.size(), p + 2 + u16(p));
    std::vector<unsigned> versions;
    for (p += 2; p + 4 <= end; p += 4 + u16(p + 2)) {
        if (u16(p) != 43) continue;
        const size_t n = byte(p + 4);
        for (size_t i = 0; i + 1 < n; i += 2) versions.push_back(u16(p + 5 + i));
    }
    return versions;
}

// The client offers TLS 1.2 and later only, whatever the system's policy
// would allow (libcurl offers 1.0 and 1.1 here by default).
TEST_F(HttpClientTest, TheClientOffersNoTlsVersionBelowOnePointTwo) {
    client().setTimeout(5.0);
    const auto versions = offeredTlsVersions([this](const std::string& url) {
        client().send(request(HttpMethod::Post, url, "type=1", "tls"));
        ASSERT_TRUE(waitFor(1));
    });
    ASSERT_FALSE(versions.empty()) << "no ClientHello with supported versions";
    for (unsigned v : versions) EXPECT_GE(v, 0x0303u) << std::hex << v;
    EXPECT_NE(std::find(versions.begin(), versions.end(), 0x0303u), versions.end()) << "TLS 1.2 offered";
    EXPECT_FALSE(done[0].ok);
}

// A service request's time-out counts from its send: "queued" waits it out
// behind "blocker" and fails unsent; "late" starts with what is left of its
// 1.2 s and the server's 0.8 s is too long for that. A picture's counts from
// its own start.
TEST_F(HttpClientTest, AServiceTimeOutCountsFromTheSend) {
    service.on("fennory.aspx", "0", reply(200, "blocker", 0.8));
    service.on("fennory.aspx", "1", reply(200, "queued"));
    service.on("fennory.aspx", "2", reply(200, "late", 0.8));
    service.on("fennory.aspx", "3", reply(200, "next"));
    service.picture("Images/busy.jpg", "busy", 200, 0.8);
    service.picture("Images/a.jpg", "picture");
    client().setTimeout(5.0);
    client().send(post("0", "blocker"));
    for (size_t i = 0; i < HttpClient::kPictureConnections; ++i) client().send(picture("Images/busy.jpg", "busy"));
    client().setTimeout(0.3);
    client().send(post("1", "queued"));
    client().send(picture("Images/a.jpg", "picture"));
    client().setTimeout(1.2);
    client().send(post("2", "late"));
    client().setTimeout(5.0);
    client().send(post("3", "next"));
    ASSERT_TRUE(waitFor(5 + HttpClient::kPictureConnections));

    EXPECT_TRUE(byTag("blocker")->ok);
    EXPECT_TRUE(byTag("queued")->timedOut);
    EXPECT_NE(byTag("queued")->error.find("timed out after 0.3 s"), std::string::npos) << byTag("queued")->error;
    EXPECT_TRUE(service.posts("1").empty()) << "sent after its time was up";
    EXPECT_TRUE(byTag("late")->timedOut) << byTag("late")->error;
    EXPECT_EQ(service.posts("2").size(), 1u);
    EXPECT_TRUE(byTag("next")->ok);
    EXPECT_TRUE(byTag("picture")->ok) << byTag("picture")->error;
}

TEST_F(HttpClientTest, ARefusedConnectionIsAFailedResponse) {
    // A port that was free a moment ago and has no listener now.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // Loopback passes the rule on plain http, so the failure has to come from the connection
    // attempt and not from a refused address.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    // The address was bound with port 0, which lets the system choose a free port; this call reads
    // back which one. The socket never listens and is closed before the request goes out.
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const int port = ntohs(addr.sin_port);
    ::close(fd);

    client().send(request(HttpMethod::Get, "http://127.0.0.1:" + std::to_string(port) + "/x.jpg", "", "refused"));
    ASSERT_TRUE(waitFor(1));
    EXPECT_FALSE(done[0].ok);
    // A status of 0 means that no HTTP reply arrived at all, as opposed to an error status sent by
    // a server.
    EXPECT_EQ(done[0].status, 0);
    EXPECT_FALSE(done[0].error.empty());
    EXPECT_FALSE(done[0].timedOut);
}

// Stands in for an object whose member function receives completions; the counter shows whether it
// was called.
struct Screen : eng::Object {
    int calls = 0;
    void onDone(HttpClient*, const HttpResponsePtr&) { ++calls; }
};

// Nothing of a request whose target is gone when its turn comes reaches the
// server or the target, on either lane.
TEST_F(HttpClientTest, ARequestWhoseTargetIsGoneIsNotSent) {
    service.on("fennory.aspx", "0", reply(200, "blocker", 0.4));
    service.on("fennory.aspx", "1", reply(200, "x"));
    service.on("fennory.aspx", "2", reply(200, "alive"));
    service.picture("Images/busy.jpg", "busy", 200, 0.4);
    service.picture("Images/gone.jpg", "gone");
    auto gone = std::make_shared<Screen>();
    auto alive = std::make_shared<Screen>();
    int goneCalls = 0;

    client().send(post("0", "blocker"));
    for (size_t i = 0; i < HttpClient::kPictureConnections; ++i) client().send(picture("Images/busy.jpg", "busy"));
    auto p = picture("Images/gone.jpg", "gone-picture");
    p->setHandler(gone, &Screen::onDone);
    client().send(p);
    auto r1 = post("1", "gone");
    r1->setHandler([&goneCalls](HttpClient*, const HttpResponsePtr&) { ++goneCalls; }, eng::WeakObject(gone));
    auto r2 = post("1", "member-gone");
    r2->setHandler(gone, &Screen::onDone);
    auto r3 = post("2", "alive");
    r3->setHandler(alive, &Screen::onDone);
    client().send(r1);
    client().send(r2);
    client().send(r3);
    gone.reset();
    client().send(post("0", "last"));
    ASSERT_TRUE(waitFor(1 + HttpClient::kPictureConnections + 1));  // the blocker, the busy pictures, "last"
    ASSERT_TRUE(harness.runUntil([&] { return client().pending() == 0 && alive->calls == 1; }));
    harness.advance(0.1f);

    EXPECT_EQ(goneCalls, 0);
    EXPECT_EQ(done.size(), 1 + HttpClient::kPictureConnections + 1);
    EXPECT_TRUE(service.posts("1").empty());
    EXPECT_EQ(service.posts("2").size(), 1u);
    for (const auto& r : service.requests()) EXPECT_NE(r.path, "/Images/gone.jpg");
}

TEST_F(HttpClientTest, ARunningPictureWhoseTargetGoesIsStopped) {
    service.picture("Images/slow.jpg", "slow", 200, 30.0);
    client().setTimeout(60);
    auto card = std::make_shared<Screen>();
    auto r = picture("Images/slow.jpg", "slow");
    r->setHandler(card, &Screen::onDone);
    client().send(r);
    ASSERT_TRUE(service.waitForRequests(1));
    card.reset();
    ASSERT_TRUE(harness.runUntil([&] { return client().pending() == 0; }, 5.0f)) << "still downloading";
    harness.advance(0.1f);
    EXPECT_TRUE(done.empty());
}

TEST_F(HttpClientTest, PlainHttpToAnotherHostFailsWithoutBeingSent) {
    // A refused request still completes through its handler, with an error text, so callers need
    // no second path for it.
    client().send(request(HttpMethod::Post, "http://example.com/fennory.aspx", "type=1&password=secret", "remote"));
    // The host is loopback here, so it is the scheme alone that must cause the failure.
    client().send(request(HttpMethod::Get, "ftp://127.0.0.1/a.jpg", "", "ftp"));
    ASSERT_TRUE(waitFor(2));
    EXPECT_FALSE(byTag("remote")->ok);
    EXPECT_NE(byTag("remote")->error.find("plain http refused"), std::string::npos) << byTag("remote")->error;
    EXPECT_FALSE(byTag("ftp")->ok);
    EXPECT_EQ(service.requestCount(), 0u);
}

TEST(UrlPolicyTest, PlainHttpOnlyForLoopbackHosts) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const Case cases[] = {
        {"https://shop.example.com/fennory.aspx", true},
        {"http://127.0.0.1:8080/fennory.aspx", true},
        {"http://127.3.4.5/", true},
        {"http://localhost:1/", true},
        {"http://LOCALHOST./", true},
        {"http://[::1]:9/", true},
        {"http://[::ffff:127.0.0.1]/", true},
        {"http://example.com/", false},
        {"http://localhost.example.com/", false},
        {"http://128.0.0.1/", false},
        {"http://10.0.0.1/", false},
        {"http://0.0.0.0/", false},
        {"http://[::2]/", false},
        {"http://127.0.0.1.example.com/", false},
        {"file:///etc/passwd", false},
        {"not a url", false},
    };
    // refusalFor() returns the reason for refusing, so an empty text means that the address is
    // allowed.
    for (const auto& c : cases) EXPECT_EQ(eng::net::refusalFor(c.url).empty(), c.allowed) << c.url;
}

TEST(UrlPolicyTest, ALoggedUrlHasNoUserInfo) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://user:pass@shop.example.com/fennory.aspx", "https://shop.example.com/fennory.aspx"},
        {"http://user@127.0.0.1:8080/", "http://127.0.0.1:8080/"},
        {"https://a:b%40c@host", "https://host"},
        {"https://a@b:c@host/?q=1", "https://host/?q=1"},
        {"https://host/path@x?y=@z#@", "https://host/path@x?y=@z#@"},
        {"https://shop.example.com/Images/a.jpg", "https://shop.example.com/Images/a.jpg"},
        {"user:pass@host/fennory.aspx", "host/fennory.aspx"},
        {"fennory.aspx", "fennory.aspx"},
        {"", ""},
    };
    for (const auto& [url, logged] : cases) EXPECT_EQ(eng::net::urlForLog(url), logged) << url;
}

TEST_F(HttpClientTest, ShutdownWithRequestsRunningAndQueuedEndsCleanly) {
    // A 30 s reply under a 60 s timeout cannot finish by itself within the test, so only the reset
    // can end it.
    service.on("fennory.aspx", "1", reply(200, "never", 30.0));
    service.on("fennory.aspx", "2", reply(200, "fresh"));
    client().setTimeout(60);
    client().send(post("1", "running"));
    client().send(post("1", "queued-1"));
    client().send(post("1", "queued-2"));
    // Without this wait the reset could come before the first request left the queue, and aborting
    // a running transfer would go untested.
    ASSERT_TRUE(service.waitForRequests(1));

    HttpClient::resetInstance();  // aborts "running", drops the queue, joins the worker
    // Drives the main loop once more so that a completion left over from the old client would show
    // up in done.
    harness.advance(0.1f);
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(service.requestCount(), 1u);

    // The next client starts afresh.
    client().send(post("2", "fresh"));
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(done[0].tag, "fresh");
    EXPECT_TRUE(done[0].ok);
}

}  // namespace

// A reply over the request's limit fails as "reply too large", whether its
// Content-Length says so up front or its bytes only show it as they arrive;
// the client takes no more than the limit meanwhile.
TEST_F(HttpClientTest, AReplyOverItsLimitFailsAsTooLarge) {
    // 65536 bytes. The rows sit right around it: that size passes and 65537 fails.
    const size_t limit = 64 * 1024;
    struct Row {
        const char* type;
        stub::Reply reply;
        bool ok;
    };
    stub::Reply endless = reply(200, std::string(4096, 'e'));
    endless.endless = true;
    // The body is empty, so only the announced length can trigger the failure.
    stub::Reply claimed = reply(200, "");
    claimed.claimedLength = 1u << 30;  // 1 GiB announced
    const std::vector<Row> rows = {
        {"1", reply(200, std::string(limit, 'a')), true},       // exactly at the limit
        {"2", reply(200, std::string(limit + 1, 'b')), false},  // one byte over
        {"3", endless, false},
        {"4", claimed, false},
        {"5", reply(500, std::string(limit * 4, 'c')), false},  // an error page over it too
    };
    client().setTimeout(5.0);
    for (const Row& r : rows) {
        service.on("fennory.aspx", r.type, r.reply);
        auto req = post(r.type, r.type);
        // Must be set before sending; other requests keep the client's default.
        req->setMaxReplyBytes(limit);
        client().send(req);
    }
    ASSERT_TRUE(waitFor(rows.size()));
    for (const Row& r : rows) {
        const Done* d = byTag(r.type);
        ASSERT_NE(d, nullptr) << r.type;
        EXPECT_EQ(d->ok, r.ok) << r.type;
        // A failed reply may hold part of its data, but never more than the limit.
        EXPECT_LE(d->data.size(), limit) << r.type;
        EXPECT_FALSE(d->timedOut) << r.type;
        if (!r.ok) {
            // The same text is wanted for the status 500 row too, so the size failure takes
            // precedence over the status.
            EXPECT_EQ(d->error, "reply too large") << r.type;
        }
    }
    EXPECT_EQ(byTag("1")->data.size(), limit);
}

TEST_F(HttpClientTest, RequestsWithoutALimitOfTheirOwnTakeTheClientDefault) {
    stub::Reply endless = reply(200, "");
    endless.endless = true;
    service.on("fennory.aspx", "1", endless);
    // Longer than waitFor() is willing to wait, so a timeout cannot end this request and pass for
    // the size limit.
    client().setTimeout(30.0);
    client().send(post("1", "endless"));
    ASSERT_TRUE(waitFor(1));
    EXPECT_FALSE(done[0].ok);
    EXPECT_EQ(done[0].error, "reply too large");
    EXPECT_EQ(HttpClient::kDefaultMaxReplyBytes, 16u * 1024 * 1024);
}

// What a request holds is released by its completion on the main thread: the
// worker keeps no reference that could turn out to be the last one, however
// soon the main thread runs the completion after the hand-over.
TEST_F(HttpClientTest, WhatARequestHoldsIsReleasedOnTheMainThread) {
    // Reports the thread on which its last owner lets go. The counters are references to the
    // test's own atomics, because they are read after the object is gone.
    struct Held : eng::Object {
        Held(std::atomic<int>& offMain, std::atomic<int>& released, std::thread::id main)
            : offMain(offMain), released(released), main(main) {}
        ~Held() override {
            // Counted before released, so once the test sees the full number of releases, every
            // release off the main thread is already counted.
            if (std::this_thread::get_id() != main) ++offMain;
            ++released;
        }
        std::atomic<int>& offMain;
        std::atomic<int>& released;
        std::thread::id main;
    };
    std::atomic<int> offMain{0};
    std::atomic<int> released{0};
    int completed = 0;
    // Refused requests complete at once; draining without a pause runs each
    // completion right after the worker hands it over.
    constexpr int kRounds = 4, kRequests = 2000;
    for (int round = 1; round <= kRounds; ++round) {
        for (int i = 0; i < kRequests; ++i) {
            auto r = HttpRequest::create(HttpMethod::Get, "http://example.com/a.jpg");
            // The request is the sole owner from here on, and the local r is dropped at the end of
            // each pass, so the object dies with the last reference to the request.
            r->setUserData(std::make_shared<Held>(offMain, released, std::this_thread::get_id()));
            r->setHandler([&completed](HttpClient*, const HttpResponsePtr&) { ++completed; });
            client().send(r);
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The deadline is per round and keeps a lost completion from hanging the test; the
        // assertion after the loop then reports the count.
        while (completed < round * kRequests && std::chrono::steady_clock::now() < end)
            eng::MainQueue::instance().drain();
        ASSERT_EQ(completed, round * kRequests);
        // A completion may be counted a little before its request is freed, so the releases are
        // awaited separately.
        ASSERT_TRUE(harness.runUntil([&] { return released.load() == round * kRequests; }, 5.0f));
    }
    EXPECT_EQ(offMain.load(), 0) << "of " << kRounds * kRequests << " requests";
}
