#include "desktop/JavaSide.h"

#include <filesystem>
#include <future>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "shell/MyNativeHelper.h"
#include "engine/core/MainQueue.h"
#include "engine/platform/Config.h"
#include "engine/platform/Jni.h"
#include "engine/platform/JvmLauncher.h"

#ifndef FENNORY_JAR_PATH
#define FENNORY_JAR_PATH ""
#endif

// The programs that start a VM (the desktop app, the runner) under the
// sanitizers: the VM takes SIGSEGV itself, and its threads keep pointers in
// thread-local storage the leak checker cannot walk. Inert in normal builds.
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1"; }
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }

namespace desktop {

namespace {

struct Start {
    std::thread thread;
    std::shared_future<bool> ready;
    ~Start() {
        if (thread.joinable()) thread.join();
    }
};

Start& current() {
    static Start start;
    return start;
}

// Makes the VM and registers the callbacks, on the calling thread, which is
// detached from the VM again afterwards (the VM lives on).
bool launchVm(const eng::jvm::LaunchOptions& options) {
    std::string error;
    if (!eng::jvm::launch(options, &error)) {
        std::cerr << "fennory: no Java side: " << error << "\n";
        return false;
    }
    const bool registered = MyNativeHelper::registerNatives(eng::jni::env());
    if (!registered) std::cerr << "fennory: the Java side's answers cannot reach the app\n";
    if (JavaVM* vm = eng::jni::javaVM()) vm->DetachCurrentThread();
    return registered;
}

}  // namespace

void startJavaSide() {
    Start& start = current();
    if (start.ready.valid()) return;  // once a process
    const eng::Config& config = eng::Config::instance();
    const std::string jar = config.get("jar", FENNORY_JAR_PATH);
    if (jar.empty() || !std::filesystem::exists(jar)) {
        std::cerr << "fennory: no Java side (jar not found: " << jar << ")\n";
        return;
    }
    eng::jvm::LaunchOptions options;
    options.classPath = {jar};
    // -Xrs: Ctrl-C and SIGTERM stay with the app (the window closes as usual)
    // instead of the VM running the process's exit under the frame loop.
    options.options = {"-Xrs", "-Dfennory.bridge.handler=com.kestrowane.libtools.desktop.DesktopHost"};
    const std::string hostConfig = config.get("host-config");
    if (!hostConfig.empty()) options.options.push_back("-Dfennory.host.config=" + hostConfig);

    auto promise = std::make_shared<std::promise<bool>>();
    start.ready = promise->get_future().share();
    MyNativeHelper::getMyNativeHelper()->holdCallsUntil(start.ready);
    start.thread = std::thread([options, promise] {
        promise->set_value(launchVm(options));
        eng::MainQueue::instance().post([] { MyNativeHelper::getMyNativeHelper()->sendHeldCalls(); });
    });
}

bool waitForJavaSide() {
    Start& start = current();
    if (!start.ready.valid()) return false;
    if (start.thread.joinable()) start.thread.join();
    MyNativeHelper::getMyNativeHelper()->sendHeldCalls();
    return start.ready.get();
}

}  // namespace desktop
