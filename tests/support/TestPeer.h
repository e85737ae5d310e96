#pragma once
// The Java side's test peer (com.kestrowane.libtools.peer.TestPeer) as C++
// tests drive it: the call strings it received, and its fire... methods,
// which call a native callback of the bridge from a Java thread of their own.
#include <string>

#include "tests/support/TestJvm.h"
#include "engine/platform/Jni.h"
#include "shell/MyNativeHelper.h"

namespace testpeer {

constexpr const char* kClass = "com/kestrowane/libtools/peer/TestPeer";

// Starts the program's VM with the Java side's jar once and binds the
// bridge's natives; later calls give the first result.
inline bool startJvm() {
    static const bool started = testjvm::start({FENNORY_JAR_PATH}, {"-Xmx64m"}) &&
                                MyNativeHelper::registerNatives(eng::jni::env());
    return started;
}

// Calls a static method of the peer; a missing method or a thrown exception
// gives "<no method>" / "<null>", -1, false or nothing.
template <class... Args>
std::string text(const char* name, const char* signature, Args... args) {
    eng::jni::StaticMethod m;
    if (!eng::jni::findStaticMethod(m, kClass, name, signature)) return "<no method>";
    auto s = static_cast<jstring>(m.env->CallStaticObjectMethod(m.classRef, m.id, args...));
    if (eng::jni::clearException(m.env)) s = nullptr;
    std::string out = s ? eng::jni::toUtf8(m.env, s) : "<null>";
    eng::jni::deleteLocal(m.env, s);
    m.release();
    return out;
}
template <class... Args>
jint integer(const char* name, const char* signature, Args... args) {
    eng::jni::StaticMethod m;
    if (!eng::jni::findStaticMethod(m, kClass, name, signature)) return -1;
    const jint v = m.env->CallStaticIntMethod(m.classRef, m.id, args...);
    eng::jni::clearException(m.env);
    m.release();
    return v;
}
template <class... Args>
bool boolean(const char* name, const char* signature, Args... args) {
    eng::jni::StaticMethod m;
    if (!eng::jni::findStaticMethod(m, kClass, name, signature)) return false;
    const bool v = m.env->CallStaticBooleanMethod(m.classRef, m.id, args...) == JNI_TRUE;
    eng::jni::clearException(m.env);
    m.release();
    return v;
}
template <class... Args>
void invoke(const char* name, const char* signature, Args... args) {
    eng::jni::StaticMethod m;
    if (!eng::jni::findStaticMethod(m, kClass, name, signature)) return;
    m.env->CallStaticVoidMethod(m.classRef, m.id, args...);
    eng::jni::clearException(m.env);
    m.release();
}

// Makes the peer the bridge's handler and forgets earlier calls.
inline void install() { invoke("install", "()V"); }
// Forgets earlier calls and queued answers.
inline void clear() { invoke("clear", "()V"); }

inline int callCount() { return integer("callCount", "()I"); }
// The i-th call string received, "<null>" when there is none.
inline std::string call(int i) { return text("call", "(I)Ljava/lang/String;", jint(i)); }
inline std::string lastCall() { return text("lastCall", "()Ljava/lang/String;"); }

// GetMyLocationReady(status, cities, addresses, names, first, second).
inline bool fireLocation(const char* status, const char* cities, const char* addresses, const char* names,
                         float first, float second) {
    testjvm::JString s(status), a(cities), b(addresses), c(names);
    return boolean("fireGetMyLocationReady",
                   "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;FF)Z", s.ref, a.ref,
                   b.ref, c.ref, jdouble(first), jdouble(second));
}

// GetSearchAPlaceByKeyReady(status, list 1 to 5), each list '@'-joined.
inline bool firePlaces(const char* status, const char* first, const char* second, const char* names,
                       const char* ys, const char* xs) {
    testjvm::JString s(status), a(first), b(second), c(names), d(ys), e(xs);
    return boolean("fireGetSearchAPlaceByKeyReady",
                   "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                   "Ljava/lang/String;)Z",
                   s.ref, a.ref, b.ref, c.ref, d.ref, e.ref);
}

// ThirdPlatLoginReady(id, token, expiry, nickname, extra, platform).
inline bool fireLogin(const char* id, const char* token, const char* expiry, const char* nickname,
                      const char* extra, int platform) {
    testjvm::JString a(id), b(token), c(expiry), d(nickname), e(extra);
    return boolean("fireThirdPlatLoginReady",
                   "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)Z",
                   a.ref, b.ref, c.ref, d.ref, e.ref, jint(platform));
}

}  // namespace testpeer
