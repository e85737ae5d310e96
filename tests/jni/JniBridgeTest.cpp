// The engine's JNI support against a real JVM (started with -Xcheck:jni)
// running the built Java side: the bridge, the test peer and the desktop host.
#include <gtest/gtest.h>

#include "tests/support/TestJvm.h"
#include <jni.h>

#include <cstdio>
#include <fstream>
#include <thread>

#include "engine/core/MainQueue.h"
#include "engine/platform/Files.h"
#include "engine/platform/Jni.h"
#include "engine/platform/JvmLauncher.h"
#include "engine/testing/Harness.h"

namespace {

namespace jni = eng::jni;

// JNI looks classes up by names with slashes, not dots, so these are written the way FindClass
// takes them.
const char* const kBridge = "com/kestrowane/libtools/FennoryBridge";
const char* const kPeer = "com/kestrowane/libtools/peer/TestPeer";
const char* const kHost = "com/kestrowane/libtools/desktop/DesktopHost";
const char* const kStr = "(Ljava/lang/String;)Ljava/lang/String;";


// What the test natives received, read on the main thread.
struct Answer {
    // name holds the Java native's name, so a test can tell which callback filled the entry.
    std::string name;
    std::vector<std::string> texts;
    // Integer and float arguments share this list, since a double holds every jint and jfloat
    // exactly.
    std::vector<double> numbers;
    // The thread that called the native, not the one that appended the entry.
    std::thread::id thread;
};
std::vector<Answer> g_answers;  // main thread only

// The thread id is taken before posting, so it names the caller's thread. The entry itself is
// appended only when the main thread drains its queue, which is why g_answers needs no lock.
void deliver(Answer a) {
    a.thread = std::this_thread::get_id();
    eng::MainQueue::instance().post([a] { g_answers.push_back(a); });
}

// The text is converted here, before anything is posted: a jstring argument is a local reference,
// valid only on this thread and until the native returns. The last empty braces stand for the
// thread id, which deliver fills in.
void JNICALL nativePayReady(JNIEnv* env, jclass, jint status, jint code, jstring text) {
    deliver({"PayReady", {jni::toUtf8(env, text)}, {double(status), double(code)}, {}});
}

// Both floats widen to double without loss, so a test may compare them exactly when it passes
// values a float can hold.
void JNICALL nativeLocation(JNIEnv* env, jclass, jstring status, jstring cities, jstring addresses, jstring names,
                            jfloat first, jfloat second) {
    deliver({"GetMyLocationReady",
             {jni::toUtf8(env, status), jni::toUtf8(env, cities), jni::toUtf8(env, addresses), jni::toUtf8(env, names)},
             {first, second},
             {}});
}

// The six strings keep their argument order, so texts[0] is a and texts[5] is f; numbers stays
// empty.
void JNICALL nativeSearch(JNIEnv* env, jclass, jstring a, jstring b, jstring c, jstring d, jstring e, jstring f) {
    deliver({"GetSearchAPlaceByKeyReady",
             {jni::toUtf8(env, a), jni::toUtf8(env, b), jni::toUtf8(env, c), jni::toUtf8(env, d),
              jni::toUtf8(env, e), jni::toUtf8(env, f)},
             {},
             {}});
}

// The platform number becomes numbers[0], behind five texts.
void JNICALL nativeLogin(JNIEnv* env, jclass, jstring a, jstring b, jstring c, jstring d, jstring e, jint platform) {
    deliver({"ThirdPlatLoginReady",
             {jni::toUtf8(env, a), jni::toUtf8(env, b), jni::toUtf8(env, c), jni::toUtf8(env, d), jni::toUtf8(env, e)},
             {double(platform)},
             {}});
}

std::string g_hostConfig;

// The static's initializer runs once per process, so all tests share one JVM. A failed start is
// remembered as well: each later call gives false again without another try.
bool startJvm() {
    static const bool started = [] {
        // The desktop host reads its answers from a file given at start; these
        // answer without delay.
        g_hostConfig = eng::files::makeTempDir("fennory-jni-") + "host.properties";
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the JVM is started with its path. The nickname goes in as UTF-8 and is expected
        // back unchanged in the desktop host test.
        std::ofstream(g_hostConfig) << "location.delay.ms=0\nsearch.delay.ms=0\npayment.delay.ms=0\n"
                                       "login.delay.ms=0\nlogin.nickname=测试用户😀\n";
        if (!testjvm::start({FENNORY_JAR_PATH}, {"-Dfennory.host.config=" + g_hostConfig, "-Xmx64m"}))
            return false;
        JNIEnv* env = jni::env();
        jclass bridge = jni::findClass(env, kBridge);
        if (!bridge) return false;
        // Each signature must match the Java declaration exactly, or registration fails. The
        // const_casts are there because JNINativeMethod has plain char* fields in some jni.h
        // headers.
        const JNINativeMethod natives[] = {
            {const_cast<char*>("PayReady"), const_cast<char*>("(IILjava/lang/String;)V"),
             reinterpret_cast<void*>(nativePayReady)},
            {const_cast<char*>("GetMyLocationReady"),
             const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;FF)V"),
             reinterpret_cast<void*>(nativeLocation)},
            {const_cast<char*>("GetSearchAPlaceByKeyReady"),
             const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                               "Ljava/lang/String;Ljava/lang/String;)V"),
             reinterpret_cast<void*>(nativeSearch)},
            {const_cast<char*>("ThirdPlatLoginReady"),
             const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                               "Ljava/lang/String;I)V"),
             reinterpret_cast<void*>(nativeLogin)},
        };
        // The count must follow the array's length. A failed registration leaves a Java exception
        // pending, which has to be cleared before ordinary JNI calls may go on.
        const bool ok = env->RegisterNatives(bridge, natives, 4) == JNI_OK;
        jni::clearException(env);
        env->DeleteLocalRef(bridge);
        return ok;
    }();
    return started;
}

using testjvm::JString;

// Calls a static method returning an object, gives its text ("" for null).
template <class... Args>
std::string callText(const char* cls, const char* name, const char* sig, Args... args) {
    jni::StaticMethod m;
    if (!jni::findStaticMethod(m, cls, name, sig)) {
        ADD_FAILURE() << "missing " << name;
        // A text no test expects, so the caller's comparison fails too instead of passing where ""
        // was wanted.
        return "<missing>";
    }
    // The arguments go through a C variadic call, so the compiler does not check them against sig:
    // integers must be passed as jint, strings as jstring, in the signature's order.
    jobject r = m.env->CallStaticObjectMethod(m.classRef, m.id, args...);
    // The exception is cleared before the result is converted, because most JNI functions must not
    // be called while one is pending.
    if (jni::clearException(m.env)) ADD_FAILURE() << name << " threw";
    std::string text = jni::toUtf8(m.env, static_cast<jstring>(r));
    // A thread attached from native code has no returning Java frame to free its local references,
    // so the result is released by hand.
    jni::deleteLocal(m.env, r);
    m.release();
    return text;
}

template <class... Args>
jboolean callBool(const char* cls, const char* name, const char* sig, Args... args) {
    jni::StaticMethod m;
    if (!jni::findStaticMethod(m, cls, name, sig)) {
        ADD_FAILURE() << "missing " << name;
        return JNI_FALSE;
    }
    // After an exception this value means nothing; the failure added below is what marks the test.
    const jboolean r = m.env->CallStaticBooleanMethod(m.classRef, m.id, args...);
    if (jni::clearException(m.env)) ADD_FAILURE() << name << " threw";
    m.release();
    return r;
}

// ADD_FAILURE does not stop the test, so this can also be called from a lambda or a second thread;
// the caller simply carries on.
template <class... Args>
void callVoid(const char* cls, const char* name, const char* sig, Args... args) {
    jni::StaticMethod m;
    if (!jni::findStaticMethod(m, cls, name, sig)) {
        ADD_FAILURE() << "missing " << name;
        return;
    }
    m.env->CallStaticVoidMethod(m.classRef, m.id, args...);
    if (jni::clearException(m.env)) ADD_FAILURE() << name << " threw";
    m.release();
}

// Builds the call text the bridge parses. Only backslash and quote are escaped: the parameter
// a"b\c goes out as a\"b\\c. Going byte by byte leaves UTF-8 whole, since no byte of a multi-byte
// character equals either of them.
std::string callString(const std::string& function, const std::string& param) {
    auto escape = [](const std::string& s) {
        std::string out;
        for (char c : s) {
            if (c == '\\' || c == '"') out.push_back('\\');
            out.push_back(c);
        }
        return out;
    };
    return "{function:\"" + escape(function) + "\",param:\"" + escape(param) + "\"}";
}

class JniBridgeTest : public ::testing::Test {
protected:
    // The output's length is taken last, so what the JVM printed while starting or installing the
    // peer is not charged to this test.
    void SetUp() override {
        ASSERT_TRUE(startJvm());
        g_answers.clear();
        callVoid(kPeer, "install", "()V");
        warningsBefore = testjvm::output().size();
    }
    // Looks only at output printed since SetUp. With -Xcheck:jni the JVM reports JNI misuse as
    // warnings there, so a test can fail here although its own expectations held.
    void TearDown() override {
        const std::string printed = testjvm::output().substr(warningsBefore);
        EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
    }
    // Java answers in plain ASCII such as U+9C9C, so a fault in the conversion back cannot hide
    // one in the conversion to Java.
    std::string codePoints(const std::string& utf8) {
        JString s(utf8);
        return callText(kPeer, "codePoints", kStr, s.ref);
    }

    eng::testkit::Harness harness;
    // Zero matters when the JVM fails to start: SetUp then stops early, TearDown still runs, and
    // substr(0) stays in range.
    size_t warningsBefore = 0;
};

TEST_F(JniBridgeTest, ChineseAndEmojiSurviveTheRoundTrip) {
    const std::string texts[] = {"青岛市市南区香港中路76号", "鲜果😀外卖🥬", "a\"b\\c", "", "plain"};
    for (const auto& text : texts) {
        // C++ -> Java: the peer records the call; its answer (the parameter it
        // parsed) comes back Java -> C++.
        JString call(callString("Echo", text));
        EXPECT_EQ(callText(kBridge, "RunJavaFunctionWithReturn", kStr, call.ref), text);
    }
    // Calls are numbered from 0, so 1 is the second text of the loop.
    EXPECT_EQ(callText(kPeer, "paramOf", "(I)Ljava/lang/String;", jint(1)), "鲜果😀外卖🥬");
    // What Java holds is checked by code point, apart from the conversion.
    EXPECT_EQ(codePoints("鲜😀"), "U+9C9C U+1F600");
    // The input is ASCII hex and Java builds the characters, so this tests the Java to C++
    // direction alone.
    JString hex("9752 5C9B 1F600");
    EXPECT_EQ(callText(kPeer, "fromCodePoints", kStr, hex.ref), "青岛😀");
}

TEST_F(JniBridgeTest, InvalidUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string utf8;
        const char* codePoints;
    };
    // One U+FFFD stands for each longest run that could have begun a valid sequence. F0 9F 98 is
    // such a run and gives one; A0 may not follow ED, so ED A0 80 gives three. The first literal
    // is split because "\xFFb" would read b as another hex digit.
    const Case cases[] = {
        {"a\xFF"
         "b",
         "U+0061 U+FFFD U+0062"},
        {"\xC0\xAF", "U+FFFD U+FFFD"},                    // overlong '/'
        {"\xED\xA0\x80", "U+FFFD U+FFFD U+FFFD"},         // an encoded surrogate
        {"\xF0\x9F\x98", "U+FFFD"},                       // a cut 4-byte sequence
        {"\xE9\x9D" "x", "U+FFFD U+0078"},                // a cut 3-byte sequence
        {"\xF4\x90\x80\x80", "U+FFFD U+FFFD U+FFFD U+FFFD"},  // beyond U+10FFFF
        {std::string("a\0b", 3), "U+0061 U+0000 U+0062"},  // a zero byte stays a character
        {"\xF0\x9F\xA5\xAC", "U+1F96C"},
    };
    for (const auto& c : cases) EXPECT_EQ(codePoints(c.utf8), c.codePoints) << testing::PrintToString(c.utf8);

    // Java -> C++: a lone surrogate becomes U+FFFD, a zero stays a byte.
    JString lone("D800 41 0 1F600");
    // The length is given because the zero byte would end a C string: 3 bytes for U+FFFD, 1 for A,
    // 1 for the zero and 4 for the emoji make 9.
    EXPECT_EQ(callText(kPeer, "fromCodePoints", kStr, lone.ref), std::string("\xEF\xBF\xBD" "A\0\xF0\x9F\x98\x80", 9));
}

TEST_F(JniBridgeTest, ANullStringReadsAsEmpty) {
    EXPECT_EQ(jni::toUtf8(jni::env(), nullptr), "");
    // Makes the peer answer null, so the call below takes the null path through a real Java return
    // value.
    callVoid(kPeer, "answerWith", "(Ljava/lang/String;)V", static_cast<jstring>(nullptr));
    JString call(callString("getVersionCode", "null"));
    EXPECT_EQ(callText(kBridge, "RunJavaFunctionWithReturn", kStr, call.ref), "");
}

TEST_F(JniBridgeTest, AMissingClassOrMethodIsReportedNotFound) {
    struct Case {
        const char* cls;
        const char* name;
        const char* sig;
        bool found;
    };
    const Case cases[] = {
        {kBridge, "RunJavaFunctionWithOutReturn", "(Ljava/lang/String;)V", true},
        {kBridge, "RunJavaFunctionWithReturn", kStr, true},
        {kBridge, "RunJavaFunctionWithOutReturn", "(I)V", false},
        {kBridge, "NoSuchFunction", "(Ljava/lang/String;)V", false},
        {"com/kestrowane/libtools/NoSuchBridge", "RunJavaFunctionWithOutReturn", "(Ljava/lang/String;)V", false},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so a "not found" logged by an earlier one cannot satisfy the
        // check below.
        harness.clearRecords();
        jni::StaticMethod m;
        EXPECT_EQ(jni::findStaticMethod(m, c.cls, c.name, c.sig), c.found) << c.cls << "." << c.name << c.sig;
        // A failed JNI lookup raises a Java exception; the helper must have cleared it, or the
        // next JNI call would run with it pending.
        EXPECT_FALSE(jni::env()->ExceptionCheck());
        EXPECT_EQ(harness.logged("not found"), !c.found) << c.name;
        // Runs after failed lookups as well, so release has to accept a method that was never
        // found.
        m.release();
    }
}

TEST_F(JniBridgeTest, CallsWithoutResultReachThePeerFromAnyThread) {
    // The main thread and a native thread that the support attaches (and
    // detaches when it ends).
    JString call(callString("InitParams", "null"));
    callVoid(kBridge, "RunJavaFunctionWithOutReturn", "(Ljava/lang/String;)V", call.ref);
    std::thread other([] {
        // The string is made inside the thread that uses it, because a JNIEnv and its local
        // references belong to one thread.
        JString c(callString("SearchAPlace", "青岛@五四广场"));
        callVoid(kBridge, "RunJavaFunctionWithOutReturn", "(Ljava/lang/String;)V", c.ref);
    });
    // Joining before the checks fixes the order: the main thread's call is 0, this thread's is 1.
    other.join();
    ASSERT_EQ(callText(kPeer, "call", "(I)Ljava/lang/String;", jint(0)), "{function:\"InitParams\",param:\"null\"}");
    EXPECT_EQ(callText(kPeer, "paramOf", "(I)Ljava/lang/String;", jint(1)), "青岛@五四广场");
}

TEST_F(JniBridgeTest, CallbacksFromAJavaThreadRunOnTheMainThread) {
    // The JString temporaries live until the end of the full expression, so their references
    // outlast the call. The null name must arrive as "". 36.0625 and 120.375 are exact in binary,
    // which allows the exact comparison below.
    const jboolean fired = callBool(
        kPeer, "fireGetMyLocationReady",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;FF)Z", JString("ok").ref,
        JString("青岛市").ref, JString("香港中路76号@五四广场😀").ref, static_cast<jstring>(nullptr), jfloat(36.0625f),
        jfloat(120.375f));
    ASSERT_TRUE(fired) << callText(kPeer, "callbackError", "()Ljava/lang/String;");
    EXPECT_TRUE(callBool(kPeer, "firePayReady", "(IILjava/lang/String;)Z", jint(200), jint(7), JString("支付成功").ref));

    EXPECT_TRUE(g_answers.empty());  // nothing runs before the main thread drains its queue
    // One frame drains the main queue, appending both answers in the order they were posted.
    harness.frame();
    ASSERT_EQ(g_answers.size(), 2u);
    const Answer& loc = g_answers[0];
    EXPECT_EQ(loc.name, "GetMyLocationReady");
    EXPECT_EQ(loc.texts, (std::vector<std::string>{"ok", "青岛市", "香港中路76号@五四广场😀", ""}));
    EXPECT_EQ(loc.numbers, (std::vector<double>{36.0625, 120.375}));
    EXPECT_NE(loc.thread, std::this_thread::get_id());  // converted on the Java thread
    EXPECT_EQ(g_answers[1].name, "PayReady");
    EXPECT_EQ(g_answers[1].texts[0], "支付成功");
    EXPECT_EQ(g_answers[1].numbers, (std::vector<double>{200, 7}));
}

TEST_F(JniBridgeTest, TheDesktopHostAnswersFromItsConfig) {
    // From here the desktop host, not the peer, answers the bridge's calls.
    callVoid(kHost, "install", "()V");
    auto run = [](const std::string& function, const std::string& param) {
        JString call(callString(function, param));
        callVoid(kBridge, "RunJavaFunctionWithOutReturn", "(Ljava/lang/String;)V", call.ref);
    };
    run("GetMyLocation", "null");
    // Answers arrive later through the main queue, so each request is awaited before the next one.
    // That fixes the index of every answer checked below.
    ASSERT_TRUE(harness.runUntil([] { return g_answers.size() == 1; }, 5));
    run("SearchAPlace", "青岛@广场");
    ASSERT_TRUE(harness.runUntil([] { return g_answers.size() == 2; }, 5));
    // A place without a match still brings an answer, whose first text is "error".
    run("SearchAPlace", "青岛@没有这个地方");
    ASSERT_TRUE(harness.runUntil([] { return g_answers.size() == 3; }, 5));
    run("AliPay", "28.00@1001@u1@1");
    ASSERT_TRUE(harness.runUntil([] { return g_answers.size() == 4; }, 5));
    run("ThirdPlatLogin", "997");
    ASSERT_TRUE(harness.runUntil([] { return g_answers.size() == 5; }, 5));
    run("CallTel", "0532-88886666");  // logged only

    const Answer& loc = g_answers[0];
    EXPECT_EQ(loc.name, "GetMyLocationReady");
    // Compares the part before the first '@' only; the rest of the list is left unchecked.
    EXPECT_EQ(loc.texts[2].substr(0, loc.texts[2].find('@')), "山东省青岛市市南区香港中路76号");
    // The value travelled as a jfloat, so it is narrowed again: widened to double, it would not
    // equal the decimal 36.062030.
    EXPECT_FLOAT_EQ(static_cast<float>(loc.numbers[0]), 36.062030f);   // latitude first
    EXPECT_FLOAT_EQ(static_cast<float>(loc.numbers[1]), 120.384428f);  // then longitude

    const Answer& found = g_answers[1];
    EXPECT_EQ(found.texts[0], "success");
    EXPECT_EQ(found.texts[3], "五四广场");
    // A search gives its coordinates as text with six decimals, unlike the location's floats.
    EXPECT_EQ(found.texts[4], "36.062030");
    EXPECT_EQ(found.texts[5], "120.384428");
    EXPECT_EQ(g_answers[2].texts[0], "error");

    EXPECT_EQ(g_answers[3].name, "PayReady");
    EXPECT_EQ(g_answers[3].numbers[0], 200);
    EXPECT_EQ(g_answers[4].name, "ThirdPlatLoginReady");
    EXPECT_EQ(g_answers[4].texts[3], "测试用户😀");  // from the override file
    EXPECT_EQ(g_answers[4].numbers[0], 997);
    // Gives a late answer time to arrive before counting: still five, so CallTel sent none.
    harness.advance(0.05f);
    EXPECT_EQ(g_answers.size(), 5u);
    callVoid(kPeer, "install", "()V");
}

}  // namespace
