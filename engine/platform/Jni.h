#pragma once
// JNI support: the process's Java VM, per-thread environments, class and
// static-method lookup, and text conversion between UTF-8 and Java strings.
//
// Text always goes through UTF-16 (NewString / GetStringChars), never through
// JNI's modified UTF-8, so any text (emoji and invalid bytes included) is safe
// under -Xcheck:jni. Failures are values: a missing class or method clears the
// pending Java exception, logs "... not found" and gives false.
#include <jni.h>

#include <string>

namespace eng {
namespace jni {

// Keeps the VM: call from JNI_OnLoad, or let the launcher call it.
void setJavaVM(JavaVM* vm);
JavaVM* javaVM();
// What a library's JNI_OnLoad does: keeps the VM and gives the JNI version
// the library needs.
jint onLoad(JavaVM* vm);

// The calling thread's environment, attaching the thread to the VM when it is
// not attached yet (it is detached again when the thread ends). nullptr
// without a VM.
JNIEnv* env();

// Remembers the class loader of `anyAppClass` (global reference), used by
// findClass when the thread's own loader cannot see the app's classes (a
// native thread attached on Android).
void rememberClassLoader(JNIEnv* env, jclass anyAppClass);

// A class by its path ("com/kestrowane/libtools/X"): a new local reference,
// or nullptr (exception cleared, "not found" logged).
jclass findClass(JNIEnv* env, const std::string& classPath);

struct StaticMethod {
    JNIEnv* env = nullptr;
    jclass classRef = nullptr;  // local reference: release with release()
    jmethodID id = nullptr;
    void release();
};

// Finds a static method by class path, name and JNI signature on the calling
// thread's environment. false (and `out` empty) when the VM, the class or the
// method is missing; the pending exception is cleared and "not found" logged.
bool findStaticMethod(StaticMethod& out, const std::string& classPath, const std::string& name,
                      const std::string& signature);

// A Java string's text as UTF-8; null gives "". Unpaired surrogates become U+FFFD.
std::string toUtf8(JNIEnv* env, jstring s);
// A new Java string (local reference) from UTF-8 text; invalid bytes become
// U+FFFD, characters beyond U+FFFF surrogate pairs. nullptr only when the VM
// cannot allocate it (the exception is cleared).
jstring newString(JNIEnv* env, const std::string& utf8);

// Clears a pending Java exception; true when there was one. The exception is
// described on the log first when `describe` is set.
bool clearException(JNIEnv* env, bool describe = true);

// Deletes a local reference when it is not null.
void deleteLocal(JNIEnv* env, jobject ref);

// Conversions themselves (no VM needed).
std::u16string utf8ToUtf16(const std::string& utf8);
std::string utf16ToUtf8(const char16_t* units, size_t count);

}  // namespace jni
}  // namespace eng
