// The app's bridge against a real Java VM (started with -Xcheck:jni) running
// the Java side with its test peer: the call strings the peer receives and
// the answers it sends back from Java threads into the bound slots.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "tests/support/TestJvm.h"
#include <jni.h>

#include <cstdio>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "shell/MyNativeHelper.h"
#include "engine/core/MainQueue.h"
#include "engine/platform/Jni.h"
#include "engine/platform/JvmLauncher.h"
#include "engine/testing/Harness.h"
#include "tests/support/TestPeer.h"

namespace {

using Texts = MyNativeHelper::Texts;

using testpeer::startJvm;
using testpeer::callCount;
using testpeer::lastCall;
using testpeer::fireLocation;
using testpeer::fireLogin;
using testpeer::firePlaces;
using testjvm::JString;

std::string vmOutput() { return testjvm::output(); }

// The last call has index callCount() - 1, so at least one call must have been recorded.
std::string lastParam() { return testpeer::text("paramOf", "(I)Ljava/lang/String;", jint(callCount() - 1)); }
std::string lastFunction() { return testpeer::text("functionOf", "(I)Ljava/lang/String;", jint(callCount() - 1)); }
// Java itself names the code points, so a character beyond U+FFFF shows as one point and not as
// two UTF-16 halves.
std::string codePointsOf(const std::string& text) {
    JString s(text);
    return testpeer::text("codePoints", "(Ljava/lang/String;)Ljava/lang/String;", s.ref);
}
void answerWith(const char* text) {
    JString s(text);
    testpeer::invoke("answerWith", "(Ljava/lang/String;)V", s.ref);
}

// These build the JNI descriptors of the peer's methods, which take ints and strings and return a
// boolean (Z). For example sig("II" + strings(1)) gives "(IILjava/lang/String;)Z".
const char* const kS = "Ljava/lang/String;";
std::string sig(const std::string& args) { return "(" + args + ")Z"; }
std::string strings(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += kS;
    return s;
}

bool firePay(int status, int code, const char* text) {
    JString t(text);
    return testpeer::boolean("firePayReady", sig("II" + strings(1)).c_str(), jint(status), jint(code), t.ref);
}
bool firePhoto(const char* a, const char* b, const char* c) {
    JString s1(a), s2(b), s3(c);
    return testpeer::boolean("fireTakePhotoReady", sig(strings(3)).c_str(), s1.ref, s2.ref, s3.ref);
}
bool fireShare(int status) { return testpeer::boolean("fireOneKeyShareReady", "(I)Z", jint(status)); }

// A screen binding the slots the way the app's screens do.
class WaitingScreen : public eng::Layer {
public:
    static std::shared_ptr<WaitingScreen> create() { return std::make_shared<WaitingScreen>(); }
    // Each slot is released with this screen as the owner, so a slot that another screen has bound
    // since is left alone.
    ~WaitingScreen() override {
        MyNativeHelper* b = MyNativeHelper::getMyNativeHelper();
        b->unbind(b->m_payCallBack, this);
        b->unbind(b->m_locationCallBack, this);
        b->unbind(b->m_searchPlaceCallBack, this);
        b->unbind(b->m_thirdPlatLoginCallBack, this);
    }
    // Binds four slots; the destructor releases the same four. A slot added to one list has to be
    // added to the other.
    void bindAll() {
        MyNativeHelper* b = MyNativeHelper::getMyNativeHelper();
        b->bind(b->m_payCallBack, this, &WaitingScreen::PayCallBack);
        b->bind(b->m_locationCallBack, this, &WaitingScreen::DealWithMap);
        b->bind(b->m_searchPlaceCallBack, this, &WaitingScreen::DealWithPlaces);
        b->bind(b->m_thirdPlatLoginCallBack, this, &WaitingScreen::ThirdPlatLoginCallBack);
    }
    void PayCallBack(int status, int code, std::string text) {
        seen("pay " + std::to_string(status) + " " + std::to_string(code) + " " + text);
    }
    // The status, lists and floats are overwritten by each answer, while calls grows, so after
    // several answers only calls still shows the earlier ones.
    void DealWithMap(std::string status, Texts a, Texts b, Texts c, float x, float y) {
        status_ = status;
        lists = {a, b, c};
        floats = {x, y};
        seen("location");
    }
    // Only the first entry of the third list goes into the record: "五四广场@栈桥" is noted as "search
    // 五四广场". An empty text is noted as "search " with nothing after it.
    void DealWithPlaces(std::string status, Texts a, Texts b, Texts c, Texts d, Texts e) {
        status_ = status;
        lists = {a, b, c, d, e};
        seen("search " + (c.empty() ? std::string() : c[0]));
    }
    void ThirdPlatLoginCallBack(std::string id, std::string token, std::string expiry, std::string nick,
                                std::string extra, int platform) {
        seen("login " + id + " " + token + " " + expiry + " " + nick + " " + extra + " " + std::to_string(platform));
    }

    std::vector<std::string> calls;
    std::vector<std::thread::id> threads;
    std::string status_;
    std::vector<Texts> lists;
    std::vector<float> floats;

private:
    // Both vectors grow together, so threads[i] is the thread on which calls[i] ran.
    void seen(std::string what) {
        calls.push_back(std::move(what));
        threads.push_back(std::this_thread::get_id());
    }
};

class NativeHelperBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(startJvm());
        testpeer::install();
        // The VM runs on across tests and its output piles up, so TearDown looks only at what was
        // printed after this point.
        outputBefore = vmOutput().size();
    }
    void TearDown() override {
        // The slots belong to the shared helper and not to the fixture. Emptying them keeps one
        // test's screens and lambdas out of the next test.
        MyNativeHelper* b = MyNativeHelper::getMyNativeHelper();
        b->m_payCallBack = nullptr;
        b->m_takePhotoCallBack = nullptr;
        b->m_locationCallBack = nullptr;
        b->m_shareCallBack = nullptr;
        b->m_thirdPlatLoginCallBack = nullptr;
        b->m_searchPlaceCallBack = nullptr;
        // With -Xcheck:jni the VM reports wrong JNI use as text and may carry on running, so each
        // test also has to search the output for it.
        EXPECT_EQ(vmOutput().find("WARNING", outputBefore), std::string::npos) << vmOutput().substr(outputBefore);
        EXPECT_EQ(vmOutput().find("FATAL", outputBefore), std::string::npos);
    }
    eng::testkit::Harness h;
    MyNativeHelper* bridge = MyNativeHelper::getMyNativeHelper();
    size_t outputBefore = 0;
};

TEST_F(NativeHelperBridgeTest, TheCallStringReachesJavaExactlyAndParsesBack) {
    // These try the word null, an empty text, quotes, backslashes and a parameter that itself
    // looks like a call string.
    const std::string params[] = {"null", "", "青岛@a\"b\\c", "\\\"\\", "{function:\"x\"}"};
    for (const std::string& p : params) {
        bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kSearchAPlace, p);
        // Two views of the same call: the raw string must equal what CreatFunctionStyle builds,
        // and the parameter that Java parses out of it must equal the text put in, so the escaping
        // is undone exactly.
        EXPECT_EQ(lastCall(), MyNativeHelper::CreatFunctionStyle("SearchAPlace", p));
        EXPECT_EQ(lastParam(), p);
        EXPECT_EQ(lastFunction(), "SearchAPlace");
    }
    EXPECT_EQ(callCount(), 5);
    bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kInitParams, "null");
    EXPECT_EQ(lastCall(), R"({function:"InitParams",param:"null"})");
}

TEST_F(NativeHelperBridgeTest, OutsideTextNeverUpsetsTheVm) {
    // An emoji beyond U+FFFF and a byte that is no UTF-8.
    bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kCallTel, "😀\xff" "4");
    // The stray byte arrives as U+FFFD and the 4 behind it survives. The literal above is split
    // before the 4 because a hex escape would otherwise take that digit in.
    EXPECT_EQ(codePointsOf(lastParam()), "U+1F600 U+FFFD U+0034");
}

TEST_F(NativeHelperBridgeTest, IndexesOutsideTheTableSendNothing) {
    // One index below zero and two past the end. The call without an answer does nothing, and the
    // answering one returns "-1" without asking Java, as the count of zero shows.
    for (int index : {-1, 14, 1000}) {
        bridge->RunNativeFunctionWithOutReturn(index, "null");
        EXPECT_EQ(bridge->RunNativeFunctionWithReturn(index, "null"), "-1");
    }
    EXPECT_EQ(callCount(), 0);
}

TEST_F(NativeHelperBridgeTest, TheAnsweringCallGivesJavasAnswerOrMinusOne) {
    // The peer answers with the parameter by default.
    EXPECT_EQ(bridge->RunNativeFunctionWithReturn(MyNativeHelper::kGetChannel, "渠道\"7\""), "渠道\"7\"");
    // The set answer replaces the default echo and holds for the calls that follow, until it is
    // set again.
    answerWith("fennory-store");
    EXPECT_EQ(bridge->RunNativeFunctionWithReturn(MyNativeHelper::kGetChannel, "null"), "fennory-store");
    // A null from Java becomes "-1", the same text as for a bad index, but here the call did reach
    // Java and is counted among the three.
    answerWith(nullptr);
    EXPECT_EQ(bridge->RunNativeFunctionWithReturn(MyNativeHelper::kGetVersionCode, "null"), "-1");
    EXPECT_EQ(callCount(), 3);
}

TEST_F(NativeHelperBridgeTest, AnAnswerFromAJavaThreadRunsTheSlotOnTheMainThreadNextFrame) {
    auto screen = WaitingScreen::create();
    screen->bindAll();
    // The peer reports that the answer was sent; the slot has not run yet, because the answer
    // waits in the queue for the main thread.
    ASSERT_TRUE(firePay(200, 7, "支付成功😀"));
    EXPECT_TRUE(screen->calls.empty());  // not on the Java thread
    h.frame();
    ASSERT_EQ(screen->calls, std::vector<std::string>{"pay 200 7 支付成功😀"});
    // The frame was run by the test's own thread, so the slot must have run there and not on the
    // Java thread that brought the answer.
    EXPECT_EQ(screen->threads[0], std::this_thread::get_id());
}

TEST_F(NativeHelperBridgeTest, LocationListsAreSplitOnAt) {
    auto screen = WaitingScreen::create();
    screen->bindAll();
    // A text with n separators gives n + 1 entries: "x@y" gives x and y, "p@" gives p and an empty
    // entry, and an empty text gives one empty entry. The status is not split, even though it
    // holds an @.
    ASSERT_TRUE(fireLocation("ok@1", "x@y", "", "p@", 120.5f, 36.25f));
    h.frame();
    ASSERT_EQ(screen->calls.size(), 1u);
    EXPECT_EQ(screen->status_, "ok@1");  // passed unchanged
    ASSERT_EQ(screen->lists.size(), 3u);
    EXPECT_EQ(screen->lists[0], (Texts{"x", "y"}));
    EXPECT_EQ(screen->lists[1], (Texts{""}));
    EXPECT_EQ(screen->lists[2], (Texts{"p", ""}));
    EXPECT_EQ(screen->floats, (std::vector<float>{120.5f, 36.25f}));

    // Null strings arrive as empty text: one empty entry per list.
    ASSERT_TRUE(fireLocation(nullptr, nullptr, "@@", nullptr, 0, 0));
    h.frame();
    EXPECT_EQ(screen->status_, "");
    EXPECT_EQ(screen->lists[0], (Texts{""}));
    // Two separators with nothing around them give three empty entries; none are dropped.
    EXPECT_EQ(screen->lists[1], (Texts{"", "", ""}));
}

TEST_F(NativeHelperBridgeTest, PlaceSearchAnswersArriveInOrderAndSplit) {
    auto screen = WaitingScreen::create();
    screen->bindAll();
    ASSERT_TRUE(firePlaces("ok", "a", "b", "五四广场@栈桥", "36.06@36.05", "120.38@120.31"));
    ASSERT_TRUE(firePlaces("error", "", "", "", "", ""));
    // Both answers are waiting by now, and this one frame runs them in the order they were sent.
    h.frame();
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"search 五四广场", "search "}));
    // The second answer has overwritten the status of the first.
    EXPECT_EQ(screen->status_, "error");
    EXPECT_EQ(screen->lists.size(), 5u);
}

TEST_F(NativeHelperBridgeTest, LoginPhotoAndShareAnswersReachTheirSlots) {
    auto screen = WaitingScreen::create();
    screen->bindAll();
    std::vector<std::string> other;
    // The screen is named as owner here too, but its destructor releases only the four slots of
    // bindAll; these two are emptied in TearDown.
    bridge->bind(bridge->m_takePhotoCallBack, screen.get(),
                 [&](std::string a, std::string b, std::string c) { other.push_back(a + b + c); });
    bridge->bind(bridge->m_shareCallBack, screen.get(), [&](int s) { other.push_back(std::to_string(s)); });
    ASSERT_TRUE(fireLogin("uid", "tok", "3600", "小鲜😀", nullptr, 998));
    ASSERT_TRUE(firePhoto("a", nullptr, "c"));
    ASSERT_TRUE(fireShare(-2));
    h.frame();
    // The null extra arrives as empty text, which leaves two spaces in a row before 998.
    EXPECT_EQ(screen->calls, std::vector<std::string>{"login uid tok 3600 小鲜😀  998"});
    // The null in the middle adds nothing, so "a", null and "c" join to "ac".
    EXPECT_EQ(other, (std::vector<std::string>{"ac", "-2"}));
}

TEST_F(NativeHelperBridgeTest, AnAnswerWithNoSlotBoundIsDropped) {
    ASSERT_TRUE(firePay(200, 0, "x"));
    h.frame();  // nobody bound: dropped, not kept for later
    auto screen = WaitingScreen::create();
    screen->bindAll();
    h.frame();
    // The slots were bound after the frame that handled the answer, so neither the second frame
    // nor the queue may have anything left for them.
    EXPECT_TRUE(screen->calls.empty());
    EXPECT_EQ(eng::MainQueue::instance().pending(), 0u);
}

TEST_F(NativeHelperBridgeTest, AnAnswerAfterTheBindingScreenIsGoneReachesNobody) {
    auto stays = WaitingScreen::create();
    {
        auto closing = WaitingScreen::create();
        closing->bindAll();
        // The answer is queued while its screen still lives. The screen goes at the end of this
        // block, before the frame that would have called it.
        ASSERT_TRUE(firePlaces("ok", "", "", "late", "", ""));  // in the queue when the screen goes
    }
    h.frame();
    EXPECT_TRUE(stays->calls.empty());
    // The closing screen's destructor released the slot; stays never bound it, so it is empty.
    EXPECT_FALSE(bridge->m_searchPlaceCallBack);

    // A screen bound later keeps its slot when an older one closes.
    auto older = WaitingScreen::create();
    older->bindAll();
    stays->bindAll();
    // By now stays has taken over all four slots. The older screen's destructor asks to release
    // them, but it is no longer the owner, so they stay bound.
    older.reset();
    ASSERT_TRUE(firePlaces("ok", "", "", "now", "", ""));
    h.frame();
    EXPECT_EQ(stays->calls, std::vector<std::string>{"search now"});
}

// The exported name of a static native method of the bridge class.
std::string jniName(const std::string& method) {
    std::string name = "Java_";
    // JNI joins the name parts with "_", so a real underscore has to be written "_1". A class
    // "a/b_c" with the method "PayReady" gives "Java_a_b_1c_PayReady".
    for (char c : std::string(MyNativeHelper::kBridgeClass) + "/" + method) {
        if (c == '/') name += '_';
        else if (c == '_') name += "_1";
        else name += c;
    }
    return name;
}

// Calls made while the VM is still starting (the desktop makes it off the
// main thread) wait, and reach Java in the order made once it is up; a call
// that needs an answer waits for the start instead.
TEST(HeldCalls, CallsMadeBeforeTheVmIsReadyArriveInOrder) {
    eng::testkit::Harness h;
    MyNativeHelper* bridge = MyNativeHelper::getMyNativeHelper();
    // The promise stands in for the end of the VM's start: calls are held until its value is set.
    std::promise<bool> up;
    bridge->holdCallsUntil(up.get_future().share());
    bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kInitParams, "null");
    bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kGetMyLocation, "null");
    bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kCallTel, "0532-1");

    // The VM is really up from here on, so the count of zero below shows that the unset promise
    // holds the calls back, not the lack of a VM.
    ASSERT_TRUE(startJvm());
    testpeer::install();
    EXPECT_EQ(callCount(), 0) << "nothing goes before the start has ended";
    up.set_value(true);
    // This call finds the start ended, sends the three held calls and then itself, which makes
    // four.
    bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kSearchAPlace, "青岛@");  // sends the held ones first
    ASSERT_EQ(callCount(), 4);
    const char* order[] = {"InitParams", "GetMyLocation", "CallTel", "SearchAPlace"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(testpeer::text("functionOf", "(I)Ljava/lang/String;", jint(i)), order[i]);
    EXPECT_EQ(testpeer::text("paramOf", "(I)Ljava/lang/String;", jint(2)), "0532-1");
    // The held calls were used up by the flush, so a second flush must not send them again.
    bridge->sendHeldCalls();  // nothing is held any more
    EXPECT_EQ(callCount(), 4);
}

TEST(HeldCalls, CallsHeldForAStartThatFailedAreDropped) {
    eng::testkit::Harness h;
    MyNativeHelper* bridge = MyNativeHelper::getMyNativeHelper();
    std::promise<bool> up;
    bridge->holdCallsUntil(up.get_future().share());
    bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kInitParams, "null");
    ASSERT_TRUE(startJvm());
    testpeer::install();
    // The VM itself is running, so it is the value false alone that makes the held calls drop.
    up.set_value(false);
    bridge->sendHeldCalls();
    EXPECT_EQ(callCount(), 0);
    // The failed start loses only what was held; this call is not held and reaches Java at once.
    bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kCallTel, "1");  // later calls go as usual
    EXPECT_EQ(callCount(), 1);
}

TEST(NativeHelperExports, TheCallbacksAreExportedUnderTheirJniNames) {
    for (const char* method : {"PayReady", "TakePhotoReady", "GetMyLocationReady", "ThirdPlatLoginReady",
                               "OneKeyShareReady", "GetSearchAPlaceByKeyReady"}) {
        // The lookup covers the symbols that the running program and its libraries export. A
        // function that is missing, not exported or spelled differently gives null.
        EXPECT_NE(dlsym(RTLD_DEFAULT, jniName(method).c_str()), nullptr) << jniName(method);
    }
}

}  // namespace
