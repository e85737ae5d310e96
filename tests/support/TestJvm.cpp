#include "tests/support/TestJvm.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "engine/platform/JvmLauncher.h"

// Every program that starts a VM links this file. The VM uses SIGSEGV itself;
// under AddressSanitizer it must get it. Its threads keep pointers in
// thread-local storage the leak checker cannot walk, so that scan is off
// here, and only here.
extern "C" const char* __asan_default_options() { return "handle_segv=0:allow_user_segv_handler=1"; }
extern "C" const char* __lsan_default_options() { return "use_tls=0"; }

namespace testjvm {

namespace {

// Never destroyed: the VM may print while the process ends.
std::mutex& outputMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::string& printed() {
    static auto* s = new std::string;
    return *s;
}

int collect(FILE*, const char* format, va_list args) {
    char line[2048];
    const int n = std::vsnprintf(line, sizeof line, format, args);
    std::lock_guard<std::mutex> lock(outputMutex());
    printed() += line;
    std::fputs(line, stderr);
    return n;
}

}  // namespace

bool start(const std::vector<std::string>& classPath, const std::vector<std::string>& options) {
    static const bool started = [&] {
        eng::jvm::LaunchOptions launch;
        launch.classPath = classPath;
        launch.checkJni = true;
        launch.options = options;
        launch.printHook = collect;
        std::string error;
        const bool ok = eng::jvm::launch(launch, &error);
        if (!ok) ADD_FAILURE() << "no JVM: " << error;
        return ok;
    }();
    return started;
}

std::string output() {
    std::lock_guard<std::mutex> lock(outputMutex());
    return printed();
}

}  // namespace testjvm
