// The bridge in a Java VM that lacks the Java side (started with -Xcheck:jni
// and no class path): nothing is sent, nothing breaks, answers are "-1".
#include <gtest/gtest.h>

#include "tests/support/TestJvm.h"
#include <jni.h>

#include <cstdio>
#include <string>
#include <vector>

#include "shell/MyNativeHelper.h"
#include "engine/platform/Jni.h"
#include "engine/platform/JvmLauncher.h"
#include "engine/platform/NativeCalls.h"
#include "engine/testing/Harness.h"

namespace {


bool startJvmWithoutJavaSide() { return testjvm::start({}, {"-Xmx32m"}); }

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
    EXPECT_EQ(testjvm::output().find("WARNING"), std::string::npos) << testjvm::output();
}

}  // namespace
