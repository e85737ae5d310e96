/*
 * Loads libjvm with dlopen and either adopts a VM already present in the process or creates one
 * from the given options. The result is stored through jni::setJavaVM, and that stored pointer is
 * also what running() and repeated launches look at. launch() holds a mutex from start to end, so
 * concurrent callers cannot both create a VM. Only a VM created here gets an exit handler that
 * destroys it.
 */
#include "engine/platform/JvmLauncher.h"

#include <dlfcn.h>
#include <jni.h>

#include <cstdlib>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/platform/Config.h"
#include "engine/platform/Jni.h"

#ifndef ENGINE_DEFAULT_LIBJVM
#define ENGINE_DEFAULT_LIBJVM ""
#endif

namespace eng {
namespace jvm {

namespace {

using CreateVmFn = jint (*)(JavaVM**, void**, void*);
using CreatedVmsFn = jint (*)(JavaVM**, jsize, jsize*);

std::mutex g_mutex;

// The VM's threads would otherwise go on running while the process tears
// down its static objects (the VM's own included).
void destroyAtExit() {
    JavaVM* vm = jni::javaVM();
    if (!vm) return;
    // Cleared before the destroy call, which can block, so that jni::env() and running() already
    // report no VM during shutdown.
    jni::setJavaVM(nullptr);
    vm->DestroyJavaVM();
}

}  // namespace

std::string defaultLibjvmPath() {
    const std::string configured = Config::instance().get("libjvm");
    if (!configured.empty()) return configured;
    const std::string built = ENGINE_DEFAULT_LIBJVM;
    if (!built.empty()) return built;
    return "libjvm.so";
}

bool running() { return jni::javaVM() != nullptr; }

bool launch(const LaunchOptions& options, std::string* error) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Logs the reason, stores it if the caller asked, and returns false so that each failure is a
    // single return statement.
    auto failWith = [error](const std::string& why) {
        log::debug("jvm: %s", why.c_str());
        if (error) *error = why;
        return false;
    };
    if (jni::javaVM()) return true;

    const std::string path = options.libjvmPath.empty() ? defaultLibjvmPath() : options.libjvmPath;
    // Kept loaded for the rest of the process: the VM cannot be unloaded.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!lib) {
        const char* why = dlerror();
        return failWith("cannot load " + path + ": " + (why ? why : "unknown error"));
    }
    auto createVm = reinterpret_cast<CreateVmFn>(dlsym(lib, "JNI_CreateJavaVM"));
    auto createdVms = reinterpret_cast<CreatedVmsFn>(dlsym(lib, "JNI_GetCreatedJavaVMs"));
    if (!createVm || !createdVms) return failWith(path + " has no JNI_CreateJavaVM");

    JavaVM* existing = nullptr;
    jsize count = 0;
    // Asks for at most one VM. On this path no exit handler is registered, so a VM made elsewhere
    // is not destroyed here.
    if (createdVms(&existing, 1, &count) == JNI_OK && count > 0 && existing) {
        jni::setJavaVM(existing);
        // env() attaches the calling thread if needed, matching the state after a fresh creation.
        return jni::env() != nullptr || failWith("cannot attach to the running VM");
    }

    std::vector<std::string> texts;
    std::string classPath;
    for (const auto& entry : options.classPath) {
        if (!classPath.empty()) classPath += ':';
        classPath += entry;
    }
    if (!classPath.empty()) texts.push_back("-Djava.class.path=" + classPath);
    if (options.checkJni) texts.push_back("-Xcheck:jni");
    texts.insert(texts.end(), options.options.begin(), options.options.end());

    // Must remain the last entry, because the hook's function pointer is attached through
    // vmOptions.back() below.
    if (options.printHook) texts.push_back("vfprintf");

    std::vector<JavaVMOption> vmOptions(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        // Points into texts, so texts must not change between here and the createVm call.
        vmOptions[i].optionString = const_cast<char*>(texts[i].c_str());
        vmOptions[i].extraInfo = nullptr;
    }
    if (options.printHook) vmOptions.back().extraInfo = reinterpret_cast<void*>(options.printHook);
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.empty() ? nullptr : vmOptions.data();
    // An option the VM does not know makes creation fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint made = createVm(&vm, reinterpret_cast<void**>(&env), &args);
    if (made != JNI_OK || !vm) return failWith("JNI_CreateJavaVM failed with code " + std::to_string(made));
    jni::setJavaVM(vm);
    // Registered only after success, and later launches return early, so one handler is added.
    std::atexit(destroyAtExit);
    log::debug("jvm: started (class path %s)", classPath.c_str());
    return true;
}

}  // namespace jvm
}  // namespace eng
