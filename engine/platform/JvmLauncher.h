#pragma once
// Starts a Java VM inside this process (desktop runs and tests; on a phone the
// VM comes from the host through JNI_OnLoad). libjvm is loaded at run time, so
// nothing links against it.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace eng {
namespace jvm {

struct LaunchOptions {
    // Jars and directories for -Djava.class.path, joined with ':'.
    std::vector<std::string> classPath;
    // Adds -Xcheck:jni.
    bool checkJni = false;
    // Further VM options as given ("-Dkey=value", "-Xmx64m", ...).
    std::vector<std::string> options;
    // libjvm to load; empty: the "libjvm" setting, else the JDK found at build
    // time, else "libjvm.so" from the library path.
    std::string libjvmPath;
    // Receives everything the VM itself prints (its -Xcheck:jni warnings
    // included) instead of standard output; a return value is ignored.
    using PrintHook = int (*)(FILE* stream, const char* format, va_list args);
    PrintHook printHook = nullptr;
};

// Creates the process's VM once and hands it to jni::setJavaVM; the calling
// thread stays attached. The VM is destroyed at process exit (it waits for
// the VM's non-daemon threads). A VM that already exists (made by an earlier call
// or by anyone else in the process) is reused and the options are ignored.
// false with the reason in `error` when no VM could be made.
bool launch(const LaunchOptions& options, std::string* error = nullptr);

// A VM is running in this process.
bool running();

// The libjvm path launch() would use for an empty LaunchOptions::libjvmPath.
std::string defaultLibjvmPath();

}  // namespace jvm
}  // namespace eng
