// The request road against a real loopback service: what is sent, who gets
// the reply, and what a failure does.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "shell/HttpConnect.h"
#include "ServiceUrl.h"
#include "shell/PublicClass.h"
#include "engine/notify/NotificationCenter.h"
#include "engine/platform/Config.h"
#include "engine/stage/Stage.h"
#include "engine/testing/Harness.h"
#include "tests/support/FailureCases.h"
#include "tests/support/ServiceStub.h"

namespace {

// A screen that observes one tag name and keeps the replies it got.
class Screen : public eng::Layer {
public:
    static std::shared_ptr<Screen> create() { return std::make_shared<Screen>(); }
    // The observer removes itself before it records, so one call takes at most one reply. A screen
    // that expects a second reply has to observe again, which send() does on each call.
    void observe(const std::string& name) {
        eng::NotificationCenter::instance().observe(this, name, [this, name](const eng::ObjectPtr& reply) {
            eng::NotificationCenter::instance().remove(this, name);
            replies.push_back(eng::textOf(reply));
            // Recorded only when a test has set the shared list; by default the pointer is null
            // and the screen keeps just its own replies.
            if (arrivals) arrivals->push_back(eng::textOf(reply));
        });
    }
    // Observes first and sends second, so the reply cannot find the screen without an observer.
    // The tag is both the name observed and the name given to the request, and the screen passes
    // itself as the receiver.
    void send(const std::string& script, const std::string& body, const std::string& tag) {
        observe(tag);
        HttpConnect::sharedHttpConnectUtil()->httpconnect(1, script, body, tag, this);
    }
    std::vector<std::string> replies;
    std::vector<std::string>* arrivals = nullptr;  // shared by screens, in arrival order
};

class HttpConnectTest : public ::testing::Test {
protected:
    void SetUp() override {
        useServiceUrl(stub.baseUrl());
    }
    void TearDown() override {
        stub.stop();
        resetServiceUrl();
    }

    // Sends a request from a screen of its own and waits for its reply; the
    // client runs requests in order, so everything sent before is handled.
    void flush() {
        // The body is empty, so the stub is keyed on an empty type. Tests call this before
        // asserting that something did not arrive: once this reply is in, a stray delivery from an
        // earlier request would already show. The helper returns void because ASSERT_TRUE needs
        // that; a failure here leaves the helper but not the calling test.
        stub.on("flush.aspx", "", {200, "done"});
        auto s = Screen::create();
        s->send("flush.aspx", "", "FlushCallBack");
        ASSERT_TRUE(h.runUntil([&] { return !s->replies.empty(); }));
    }

    // Members are destroyed in reverse order, so the harness declared here outlives the stub below
    // it.
    eng::testkit::Harness h;
    stub::ServiceStub stub;
};

TEST_F(HttpConnectTest, PostsTheBodyUnchangedToTheBaseUrlAndScript) {
    std::string body = "type=1001";
    PublicClass::AppendField(body, "pos_x", "120.38");
    PublicClass::AppendField(body, "keyword", "a&b=c 鲜");
    PublicClass::AppendField(body, "empty", "");
    stub.on("fennory.aspx", "1001", {200, "ok"});
    auto screen = Screen::create();
    screen->send("fennory.aspx", body, "LoadInfoCallBack");
    EXPECT_DOUBLE_EQ(eng::HttpClient::instance().timeout(), 5.0);  // a service request's time-out
    ASSERT_TRUE(h.runUntil([&] { return !screen->replies.empty(); }));

    const auto requests = stub.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/fennory.aspx");
    // Traced from the fields above: in the keyword, & becomes %26, = becomes %3D, the space
    // becomes + and 鲜 becomes its three UTF-8 bytes E9 B2 9C. An empty value still leaves its
    // name, as "empty=". Without the escapes the service would read the keyword as "a" followed by
    // a field named b.
    EXPECT_EQ(requests[0].body, "type=1001&pos_x=120.38&keyword=a%26b%3Dc+%E9%B2%9C&empty=");
    // The stub's decoded form gives the original keyword back, so the escaping loses nothing.
    EXPECT_EQ(requests[0].form("keyword"), "a&b=c 鲜");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(screen->replies, std::vector<std::string>{"ok"});
    EXPECT_TRUE(h.messages().empty());
}

TEST_F(HttpConnectTest, RepliesArriveByteExactAndAnEmptyReplyAsEmptyText) {
    // The zero bytes are appended as characters because a plain literal would end at the first
    // one. One sits in the middle and one at the very end, so a reply passed along as a C string
    // anywhere would come out shorter than what was sent.
    const std::string reply = std::string("1├1┤青岛市|鲜菜*") + '\0' + "尾|" + '\0';
    stub.on("fennory.aspx", "1", {200, reply});
    stub.on("fennory.aspx", "2", {200, ""});
    auto a = Screen::create();
    auto b = Screen::create();
    a->send("fennory.aspx", "type=1", "FirstCallBack");
    b->send("fennory.aspx", "type=2", "SecondCallBack");
    ASSERT_TRUE(h.runUntil([&] { return !a->replies.empty() && !b->replies.empty(); }));
    ASSERT_EQ(a->replies.size(), 1u);
    EXPECT_EQ(a->replies[0], reply);
    EXPECT_EQ(a->replies[0].size(), reply.size());
    // One empty string, not an empty list: the handler has to run even though the reply has no
    // bytes. The wait above relies on the same difference.
    EXPECT_EQ(b->replies, std::vector<std::string>{""});
}

TEST_F(HttpConnectTest, EachScreenObservingTheSameNameGetsOnlyItsOwnReply) {
    stub.on("fennory.aspx", "1", {200, "for A", 0.2});
    stub.on("fennory.aspx", "2", {200, "for B"});
    auto a = Screen::create();
    auto b = Screen::create();
    // Observes the same name but sends nothing, so a reply handed out by name alone would reach it
    // too.
    auto bystander = Screen::create();
    bystander->observe("LoadInfoCallBack");
    std::vector<std::string> arrivals;
    // Both screens write to one list, which is the only way to see the order across screens. The
    // first reply is held back 0.2 s, so handling them as they became ready would put "for B"
    // first.
    a->arrivals = b->arrivals = &arrivals;
    a->send("fennory.aspx", "type=1", "LoadInfoCallBack");
    b->send("fennory.aspx", "type=2", "LoadInfoCallBack");
    ASSERT_TRUE(h.runUntil([&] { return !a->replies.empty() && !b->replies.empty(); }));
    flush();
    EXPECT_EQ(a->replies, std::vector<std::string>{"for A"});
    EXPECT_EQ(b->replies, std::vector<std::string>{"for B"});
    EXPECT_TRUE(bystander->replies.empty());
    // In the order sent, although the first reply was the slower one.
    EXPECT_EQ(arrivals, (std::vector<std::string>{"for A", "for B"}));
}

TEST_F(HttpConnectTest, AReplyForAScreenThatIsGoneReachesNobody) {
    stub.on("fennory.aspx", "1", {200, "late", 0.3});
    auto other = Screen::create();
    // A live observer of the same name: if the reply fell back to a broadcast once its own screen
    // was gone, this one would catch it.
    other->observe("LoadInfoCallBack");
    std::weak_ptr<Screen> watch;
    {
        auto closing = Screen::create();
        watch = closing;
        closing->send("fennory.aspx", "type=1", "LoadInfoCallBack");
        // Waits until the stub has the request before the scope ends. Otherwise the screen could
        // be gone before anything was sent, and the case of a reply still on its way would not be
        // tested.
        ASSERT_TRUE(stub.waitForRequests(1));
    }  // the screen is destroyed while its request is in flight
    EXPECT_TRUE(watch.expired()) << "the request must not keep its screen alive";
    flush();
    EXPECT_TRUE(other->replies.empty());
    // The late reply is a success, so there is no alert either; a failed request for a closed
    // screen behaves differently and does show one.
    EXPECT_TRUE(h.messages().empty());
}

TEST_F(HttpConnectTest, AReplyForAScreenThatStoppedObservingReachesNobody) {
    stub.on("fennory.aspx", "1", {200, "unwanted", 0.2});
    auto other = Screen::create();
    other->observe("LoadInfoCallBack");
    auto screen = Screen::create();
    screen->send("fennory.aspx", "type=1", "LoadInfoCallBack");
    // The screen stays alive and only its observer goes, so this tells a missing observer apart
    // from a missing screen. The reply is delayed by 0.2 s so that the removal comes first.
    eng::NotificationCenter::instance().remove(screen.get(), "LoadInfoCallBack");
    flush();
    EXPECT_TRUE(screen->replies.empty());
    EXPECT_TRUE(other->replies.empty());
}

struct FailureCase {
    const char* name;
    int status;
    // Seconds the stub waits before it answers. The TimedOut row uses 5.6, which is past the 5.0
    // limit, so its status of 200 never counts.
    double delay;  // beyond the 5 s request time-out
    bool refused;  // nothing listens at the base URL
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class HttpConnectFailureTest : public HttpConnectTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HttpConnectFailureTest, ShowsTheNetworkAlertOnceAndDeliversNothing) {
    const FailureCase& c = GetParam();
    stub.on("fennory.aspx", "1", {c.status, "error page", c.delay});
    if (c.refused) {
        // A temporary stub supplies a base URL that was just in use; once it is stopped, nothing
        // accepts connections there. The fixture's own stub keeps running but is no longer
        // addressed.
        stub::ServiceStub closed;
        const std::string url = closed.baseUrl();
        closed.stop();
        useServiceUrl(url);
    }
    auto screen = Screen::create();
    screen->send("fennory.aspx", "type=1", "LoadInfoCallBack");
    // The limit of 15 s leaves room for the TimedOut row, whose alert can only come after the 5 s
    // time-out.
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }, 15));
    // Runs on for half a second so that a second alert would be counted by the size check below.
    h.advance(0.5f);

    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text, "您当前网络环境不给力哦");
    EXPECT_EQ(h.messages()[0].title, "提示");
    EXPECT_TRUE(screen->replies.empty());
    // The screen still waits for the reply.
    EXPECT_TRUE(eng::NotificationCenter::instance().observes(screen.get(), "LoadInfoCallBack"));
}

INSTANTIATE_TEST_SUITE_P(Failures, HttpConnectFailureTest,
                         ::testing::Values(FailureCase{"Status500", 500, 0, false},
                                           FailureCase{"Status404", 404, 0, false},
                                           FailureCase{"TimedOut", 200, 5.6, false},
                                           FailureCase{"Refused", 200, 0, true}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// The failure callback: after the alert on a transport failure, only while
// the screen lives; never for a reply that arrived, however odd.
class FailureCallbackTest : public HttpConnectTest, public ::testing::WithParamInterface<stub::Failure> {};

TEST_P(FailureCallbackTest, RunsAfterTheAlertOnlyWhenTheTransportFailed) {
    const stub::Failure f = GetParam();
    stub::useShortServiceTimeout();
    stub::arrange(stub, f, "fennory.aspx", "1", {"ok*1", "ok"});
    auto screen = Screen::create();
    int calls = 0;
    size_t alertsAtCall = 0;
    // The request is made directly, because send() takes no failure callback, so the observer has
    // to be registered by hand first.
    screen->observe("LoadInfoCallBack");
    HttpConnect::sharedHttpConnectUtil()->httpconnect(1, "fennory.aspx", "type=1", "LoadInfoCallBack", screen.get(),
                                                      [&] { ++calls; alertsAtCall = h.messages().size(); });
    // Either result ends the wait, since the parameter decides whether the callback or the reply
    // comes.
    ASSERT_TRUE(h.runUntil([&] { return calls > 0 || !screen->replies.empty(); }, 10));
    h.advance(0.2f);
    if (stub::isNetworkFailure(f)) {
        EXPECT_EQ(calls, 1);
        // The callback noted the number of alerts at the moment it ran. Had it run before the
        // alert, the value would be 0.
        EXPECT_EQ(alertsAtCall, 1u) << "the alert shows first";
        EXPECT_TRUE(screen->replies.empty());
        EXPECT_TRUE(eng::NotificationCenter::instance().observes(screen.get(), "LoadInfoCallBack"));
    } else {
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(screen->replies.size(), 1u);
        EXPECT_TRUE(h.messages().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FailureCallbackTest,
                         stub::failureRows({stub::Failure::ServiceDown, stub::Failure::Http500,
                                            stub::Failure::TimedOut, stub::Failure::Empty, stub::Failure::Garbage}),
                         stub::failureName);

TEST_F(HttpConnectTest, NoFailureCallbackForAScreenThatIsGone) {
    stub.on("fennory.aspx", "1", {500, "", 0.3});
    int calls = 0;
    {
        auto closing = Screen::create();
        HttpConnect::sharedHttpConnectUtil()->httpconnect(1, "fennory.aspx", "type=1", "LoadInfoCallBack",
                                                          closing.get(), [&] { ++calls; });
        // The request has reached the stub before the screen is destroyed, and the 0.3 s delay
        // keeps the error from arriving earlier than that.
        ASSERT_TRUE(stub.waitForRequests(1));
    }
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
    // The alert is already up here. The extra time gives a callback that follows the alert the
    // chance to run, so a count of 0 means it was dropped and not merely late.
    h.advance(0.2f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(h.messages().size(), 1u) << "the alert still shows";
}

TEST_F(HttpConnectTest, TheTimeOutSettingOnlyShortensTheServiceTimeOut) {
    // Only 0.5 takes effect, being a positive number below 5. Empty text, "abc" and -1 fall back
    // to 5.0, and 60 is held at 5.0.
    const std::pair<const char*, double> rows[] = {{"0.5", 0.5}, {"", 5.0}, {"abc", 5.0}, {"-1", 5.0}, {"60", 5.0}};
    for (const auto& [value, seconds] : rows) {
        eng::Config::instance().set(HttpConnect::kTimeoutKey, value);
        auto screen = Screen::create();
        // No answer is set up for this script, because only the time-out counts and it is in force
        // as soon as the call returns. The setting is read for each request, so the rows can
        // follow one another without a restart.
        HttpConnect::sharedHttpConnectUtil()->httpconnect(1, "none.aspx", "", "NoCallBack", screen.get());
        EXPECT_DOUBLE_EQ(eng::HttpClient::instance().timeout(), seconds) << value;
    }
}

// A service reply over 4 MiB is a failed request: the alert, no reply.
TEST_F(HttpConnectTest, AReplyOverTheServiceLimitIsAFailedRequest) {
    // The two replies sit on either side of the limit: with 4 MiB, 4,194,304 bytes are delivered
    // and 4,194,305 are refused. The limit itself is therefore still allowed.
    stub.on("fennory.aspx", "1", {200, std::string(HttpConnect::kMaxReplyBytes, 'a')});
    stub.on("fennory.aspx", "2", {200, std::string(HttpConnect::kMaxReplyBytes + 1, 'b')});
    auto fits = Screen::create(), over = Screen::create();
    fits->send("fennory.aspx", "type=1", "LoadInfoCallBack");
    over->send("fennory.aspx", "type=2", "LoadInfoCallBack");
    ASSERT_TRUE(h.runUntil([&] { return !fits->replies.empty() && !h.messages().empty(); }));
    EXPECT_EQ(fits->replies[0].size(), HttpConnect::kMaxReplyBytes);
    EXPECT_TRUE(over->replies.empty());
    ASSERT_EQ(h.messages().size(), 1u);
    EXPECT_EQ(h.messages()[0].text, "您当前网络环境不给力哦");
}

// A scene holding the home screen's layer (9988) with its spinner (981).
std::shared_ptr<eng::Scene> homeScene(eng::NodePtr& spinner) {
    // The spinner is handed back through the parameter so that a test can check its visibility
    // later, while the scene owns the tree. The two tags must match the ones used by the failure
    // handling, or the spinner is not found.
    auto scene = eng::Scene::create();
    auto home = eng::Layer::create();
    spinner = eng::Node::create();
    home->addChild(spinner, HttpConnect::kHomeSpinnerTag, HttpConnect::kHomeSpinnerTag);
    scene->addChild(home, 0, HttpConnect::kHomeLayerTag);
    return scene;
}

TEST_F(HttpConnectTest, AFailureHidesTheHomeSpinnerOnlyWhileTheHomeScreenRuns) {
    stub.on("fennory.aspx", "9", {500, ""});
    eng::NodePtr spinner;
    eng::Stage::instance().runScene(homeScene(spinner));
    // This screen is not part of any scene, so what decides about the spinner is the scene that is
    // running and not the screen that asked.
    auto screen = Screen::create();
    screen->send("fennory.aspx", "type=9", "getBanBen");
    ASSERT_TRUE(h.runUntil([&] { return h.messages().size() == 1; }));
    EXPECT_FALSE(spinner->visible());

    // Covered by another screen: the home spinner stays as it is.
    spinner->setVisible(true);
    // The home scene stays on the stage below the new one. The frame that follows lets the push
    // take effect before the second request fails.
    eng::Stage::instance().pushScene(eng::Scene::create());
    h.frame();
    screen->send("fennory.aspx", "type=9", "getBanBen");
    ASSERT_TRUE(h.runUntil([&] { return h.messages().size() == 2; }));
    EXPECT_TRUE(spinner->visible());
}

TEST_F(HttpConnectTest, AFailureForAScreenThatIsGoneStillShowsTheAlert) {
    stub.on("fennory.aspx", "1", {500, "", 0.2});
    {
        auto closing = Screen::create();
        // Unlike the callback test above, this one does not wait for the stub, so the screen may
        // be gone even before the request arrives there. The alert must show all the same.
        closing->send("fennory.aspx", "type=1", "LoadInfoCallBack");
    }
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));
    EXPECT_EQ(h.messages().size(), 1u);
}

TEST_F(HttpConnectTest, NeitherBodiesNorRepliesAreLogged) {
    // One reply succeeds and the next one fails, so the normal path and the error path are both
    // checked. Each request body and each reply carries its own number, which shows which of the
    // four was logged if the test fails.
    stub.on("shouji.aspx", "3", {200, "reply-secret-7781406"});
    stub.on("shouji.aspx", "4", {500, "error-secret-5521873"});
    auto screen = Screen::create();
    screen->send("shouji.aspx", "type=3&password=body-secret-9931254", "LoginCallBack2");
    ASSERT_TRUE(h.runUntil([&] { return !screen->replies.empty(); }));
    screen->send("shouji.aspx", "type=4&thisrand=body-secret-4410698", "LoginCallBack3");
    ASSERT_TRUE(h.runUntil([&] { return !h.messages().empty(); }));

    // Marks longer than a port number: the stub's port in a logged address cannot match one.
    for (const char* secret : {"secret", "9931254", "4410698", "7781406", "5521873"}) EXPECT_FALSE(h.logged(secret)) << secret;
    // The script and tag names do appear, which proves that requests were logged and that the
    // absence of the marks means something.
    EXPECT_TRUE(h.logged("shouji.aspx"));
    EXPECT_TRUE(h.logged("LoginCallBack2"));
}

TEST_F(HttpConnectTest, CredentialsInTheServiceUrlAreNotLogged) {
    const std::string base = stub.baseUrl();  // "http://127.0.0.1:PORT/"
    // Cuts off the scheme so that the user name and password can be placed between it and the
    // host.
    const std::string host = base.substr(std::string("http://").size());
    useServiceUrl("http://fennory-user:pass-secret-8812345@" + host);
    stub.on("fennory.aspx", "1", {200, "ok"});
    auto screen = Screen::create();
    screen->send("fennory.aspx", "type=1", "LoadInfoCallBack");
    ASSERT_TRUE(h.runUntil([&] { return !screen->replies.empty(); }));

    // The request is logged with the plain base address, so the log still tells which service was
    // asked.
    EXPECT_TRUE(h.logged("http: POST " + base + "fennory.aspx"));
    for (const char* secret : {"8812345", "fennory-user"}) EXPECT_FALSE(h.logged(secret)) << secret;
}

TEST(HttpConnectSettings, TheBaseUrlComesFromTheSettingAndEndsWithASlash) {
    eng::testkit::Harness h;
    struct Row {
        // A null row resets the setting, while an empty string is really set; both must end at the
        // default address.
        const char* setting;  // nullptr: unset
        const char* expected;
    };
    const Row rows[] = {
        {nullptr, HttpConnect::kDefaultServiceUrl},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/"},
        {"https://shop.example.org/api", "https://shop.example.org/api/"},
        {"", HttpConnect::kDefaultServiceUrl},
    };
    for (const Row& r : rows) {
        if (r.setting)
            useServiceUrl(r.setting);
        else
            resetServiceUrl();
        EXPECT_EQ(dataIP, r.expected) << (r.setting ? r.setting : "(unset)");
        // Both globals follow each change of the setting and hold the same text.
        EXPECT_EQ(ServerIP, dataIP);
    }
    resetServiceUrl();
    // rfind with position 0 only matches at the very start, so this checks that the default
    // address begins with https.
    EXPECT_EQ(dataIP.rfind("https://", 0), 0u);
}

}  // namespace
