#pragma once
// Starting the one Java VM of a test program, with -Xcheck:jni, and reading
// back everything the VM printed (misuse reports land there).
#include <string>
#include <vector>

#include "engine/platform/Jni.h"

namespace testjvm {

// Starts the VM once per process; later calls give the first result.
// A failure is reported as a test failure.
bool start(const std::vector<std::string>& classPath, const std::vector<std::string>& options);
// Everything the VM has printed so far.
std::string output();

// A Java string argument (null for a null pointer), released at scope end.
struct JString {
    explicit JString(const char* text) : env(eng::jni::env()), ref(text ? eng::jni::newString(env, text) : nullptr) {}
    explicit JString(const std::string& text) : env(eng::jni::env()), ref(eng::jni::newString(env, text)) {}
    ~JString() { eng::jni::deleteLocal(env, ref); }
    JString(const JString&) = delete;
    JString& operator=(const JString&) = delete;
    JNIEnv* env;
    jstring ref;
};

}  // namespace testjvm
