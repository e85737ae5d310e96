#include "desktop/JavaSide.h"

#include <filesystem>
#include <iostream>
#include <string>

#include "shell/MyNativeHelper.h"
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

// The Java side: a VM in this process running the bridge with the desktop
// host as its handler. Without it native calls simply go nowhere.
bool startJavaSide() {
    eng::Config& config = eng::Config::instance();
    const std::string jar = config.get("jar", FENNORY_JAR_PATH);
    if (jar.empty() || !std::filesystem::exists(jar)) {
        std::cerr << "fennory: no Java side (jar not found: " << jar << ")\n";
        return false;
    }
    eng::jvm::LaunchOptions options;
    options.classPath = {jar};
    // -Xrs: Ctrl-C and SIGTERM stay with the app (the window closes as usual)
    // instead of the VM running the process's exit under the frame loop.
    options.options = {"-Xrs", "-Dfennory.bridge.handler=com.kestrowane.libtools.desktop.DesktopHost"};
    const std::string hostConfig = config.get("host-config");
    if (!hostConfig.empty()) options.options.push_back("-Dfennory.host.config=" + hostConfig);
    std::string error;
    if (!eng::jvm::launch(options, &error)) {
        std::cerr << "fennory: no Java side: " << error << "\n";
        return false;
    }
    if (!MyNativeHelper::registerNatives(eng::jni::env())) {
        std::cerr << "fennory: the Java side's answers cannot reach the app\n";
        return false;
    }
    return true;
}

}  // namespace desktop
