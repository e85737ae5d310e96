// The Android entry in a real Java VM: the host's settings string decides
// the writable directory, the package files' place, the service URL and the
// CA file before the application object exists.
#include <gtest/gtest.h>

#include <jni.h>

#include <string>

#include "start/FennoryApp.h"
#include "shell/HttpConnect.h"
#include "engine/platform/Config.h"
#include "engine/platform/Files.h"
#include "engine/platform/Jni.h"
#include "tests/support/TestJvm.h"

extern "C" void fennory_main(JNIEnv* env, jobject settings);

namespace {

TEST(AndroidEntry, TakesTheHostsSettingsBeforeTheApplicationExists) {
    ASSERT_TRUE(testjvm::start({FENNORY_JAR_PATH}, {"-Xmx64m"}));
    ASSERT_EQ(eng::Application::current(), nullptr);
    const std::string dir = eng::files::makeTempDir("fennory-entry-");
    testjvm::JString settings("writable-dir=" + dir + "/files\nres-dir=" + dir +
                              "/assets\nservice-url=http://127.0.0.1:9/\n# a comment\nca-file=" + dir +
                              "/cacert.pem\n");
    fennory_main(eng::jni::env(), settings.ref);

    EXPECT_EQ(eng::files::writableDir(), dir + "/files/");
    EXPECT_EQ(eng::files::resourceDir(), dir + "/assets/");
    EXPECT_EQ(dataIP, "http://127.0.0.1:9/");
    EXPECT_EQ(eng::Config::instance().get(HttpConnect::kCaFileKey), dir + "/cacert.pem");
    ASSERT_NE(eng::Application::current(), nullptr);
    EXPECT_NE(dynamic_cast<FennoryApp*>(eng::Application::current()), nullptr);

    // The host's activity made again: the application and its settings stay.
    eng::Application* first = eng::Application::current();
    testjvm::JString again("writable-dir=/elsewhere\n");
    fennory_main(eng::jni::env(), again.ref);
    fennory_main(eng::jni::env(), nullptr);
    EXPECT_EQ(eng::Application::current(), first);
    EXPECT_EQ(eng::files::writableDir(), dir + "/files/");
    EXPECT_FALSE(eng::jni::env()->ExceptionCheck());
}

}  // namespace
