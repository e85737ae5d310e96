// The bridge in a Java VM that lacks the Java side (started with -Xcheck:jni
// and no class path): nothing is sent, nothing breaks, answers are "-1".
#include <gtest/gtest.h>
#include <jni.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "MyNativeHelper.h"
#include "engine/platform/Jni.h"
#include "engine/platform/JvmLauncher.h"
#include "engine/platform/NativeCalls.h"
#include "engine/testing/Harness.h"

// The VM uses SIGSEGV itself; under AddressSanitizer it must get it.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}

namespace {

std::mutex& outputMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::string& output() {
    static auto* s = new std::string;
    return *s;
}
int collectVmOutput(FILE*, const char* format, va_list args) {
    char line[2048];
    const int n = std::vsnprintf(line, sizeof line, format, args);
    std::lock_guard<std::mutex> lock(outputMutex());
    output() += line;
    std::fputs(line, stderr);
    return n;
}

bool startJvmWithoutJavaSide() {
    static const bool started = [] {
        eng::jvm::LaunchOptions options;
        options.checkJni = true;
        options.options = {"-Xmx32m"};
        options.printHook = collectVmOutput;
        std::string error;
        const bool ok = eng::jvm::launch(options, &error);
        if (!ok) ADD_FAILURE() << "no JVM: " << error;
        return ok;
    }();
    return started;
}

TEST(NoBridgeClass, CallsSendNothingAndAnswersAreMinusOne) {
    ASSERT_TRUE(startJvmWithoutJavaSide());
    eng::testkit::Harness h;
    std::vector<std::string> reported;
    eng::nativecalls::setObserver([&](const std::string& c) { reported.push_back(c); });

    MyNativeHelper* bridge = MyNativeHelper::getMyNativeHelper();
    bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kInitParams, "null");
    bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kGetMyLocation, "null");
    EXPECT_EQ(bridge->RunNativeFunctionWithReturn(MyNativeHelper::kGetChannel, "null"), "-1");
    EXPECT_FALSE(MyNativeHelper::registerNatives(eng::jni::env()));
    eng::nativecalls::setObserver(nullptr);

    JNIEnv* env = eng::jni::env();
    ASSERT_NE(env, nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(h.logged("not found"));
    // The calls were still made as far as the app can tell.
    EXPECT_EQ(reported, (std::vector<std::string>{"InitParams null", "GetMyLocation null", "GetChannel null"}));
    std::lock_guard<std::mutex> lock(outputMutex());
    EXPECT_EQ(output().find("WARNING"), std::string::npos) << output();
}

}  // namespace
