#pragma once
// The Java side's test peer (com.kestrowane.libtools.peer.TestPeer) as C++
// tests drive it: the call strings it received, and its fire... methods,
// which call a native callback of the bridge from a Java thread of their own.
#include <string>

#include "tests/support/TestJvm.h"
#include "engine/platform/Jni.h"

namespace testpeer {

constexpr const char* kClass = "com/kestrowane/libtools/peer/TestPeer";

// Makes the peer the bridge's handler and forgets earlier calls.
inline void install() {
    eng::jni::StaticMethod m;
    if (!eng::jni::findStaticMethod(m, kClass, "install", "()V")) return;
    m.env->CallStaticVoidMethod(m.classRef, m.id);
    eng::jni::clearException(m.env);
    m.release();
}

inline int callCount() {
    eng::jni::StaticMethod m;
    if (!eng::jni::findStaticMethod(m, kClass, "callCount", "()I")) return -1;
    const jint n = m.env->CallStaticIntMethod(m.classRef, m.id);
    eng::jni::clearException(m.env);
    m.release();
    return n;
}

// The i-th call string received, "<null>" when there is none.
inline std::string call(int i) {
    eng::jni::StaticMethod m;
    if (!eng::jni::findStaticMethod(m, kClass, "call", "(I)Ljava/lang/String;")) return "<no method>";
    auto s = static_cast<jstring>(m.env->CallStaticObjectMethod(m.classRef, m.id, jint(i)));
    if (eng::jni::clearException(m.env)) s = nullptr;
    std::string text = s ? eng::jni::toUtf8(m.env, s) : "<null>";
    eng::jni::deleteLocal(m.env, s);
    m.release();
    return text;
}

// GetMyLocationReady(status, cities, addresses, names, first, second).
inline bool fireLocation(const char* status, const char* cities, const char* addresses, const char* names,
                         float first, float second) {
    testjvm::JString s(status), a(cities), b(addresses), c(names);
    eng::jni::StaticMethod m;
    const char* sig = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;FF)Z";
    if (!eng::jni::findStaticMethod(m, kClass, "fireGetMyLocationReady", sig)) return false;
    const bool ok = m.env->CallStaticBooleanMethod(m.classRef, m.id, s.ref, a.ref, b.ref, c.ref, jdouble(first),
                                                   jdouble(second)) == JNI_TRUE;
    eng::jni::clearException(m.env);
    m.release();
    return ok;
}

// GetSearchAPlaceByKeyReady(status, list 1 to 5), each list '@'-joined.
inline bool firePlaces(const char* status, const char* first, const char* second, const char* names,
                       const char* ys, const char* xs) {
    testjvm::JString s(status), a(first), b(second), c(names), d(ys), e(xs);
    eng::jni::StaticMethod m;
    const char* sig = "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                      "Ljava/lang/String;)Z";
    if (!eng::jni::findStaticMethod(m, kClass, "fireGetSearchAPlaceByKeyReady", sig)) return false;
    const bool ok =
        m.env->CallStaticBooleanMethod(m.classRef, m.id, s.ref, a.ref, b.ref, c.ref, d.ref, e.ref) == JNI_TRUE;
    eng::jni::clearException(m.env);
    m.release();
    return ok;
}

}  // namespace testpeer
