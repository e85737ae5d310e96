/*
 * Turns a function index and a parameter into a call string and hands it to a static Java method
 * over JNI, then brings the Java side's later answers back to the main thread. An outgoing call is
 * checked, reported, and then either sent at once or held as a finished string while the future
 * given to holdCallsUntil is unsettled. Held strings leave before any newer call, so Java sees
 * calls in the order made. Answers take the opposite path: each exported callback copies its Java
 * strings into C++ values, posts them to the main queue, and the slot is looked up only when that
 * queue drains.
 */
#include "shell/MyNativeHelper.h"

#include <chrono>

#include "shell/PublicClass.h"
#include "engine/core/Log.h"
#include "engine/core/MainQueue.h"
#include "engine/platform/Jni.h"
#include "engine/platform/NativeCalls.h"

namespace {

// The order must match the Function enum, because the index alone picks the name: 9 gives
// "AliPay". A missing entry would leave a null pointer at the end, which the constructor cannot
// copy into a std::string.
const char* const kFunctionNames[MyNativeHelper::kFunctionCount] = {
    "CallTel",       "InitParams",     "TakePhoto", "Update",         "GetSDKType",
    "getVersionCode", "GetChannel",    "getDeviceNames", "GetMyLocation", "AliPay",
    "WechatPay",     "ThirdPlatLogin", "OneKeyShare",    "SearchAPlace",
};

bool validIndex(int index) { return index >= 0 && index < MyNativeHelper::kFunctionCount; }

// Escaping the backslash as well as the quote keeps a parameter ending in a backslash from
// swallowing the closing quote. Working byte by byte does not break UTF-8, since the bytes of a
// multi-byte character are never equal to either of these two.
void escapeInto(std::string& out, const std::string& s) {
    for (char c : s) {
        if (c == '\\' || c == '"') out.push_back('\\');
        out.push_back(c);
    }
}

// Tells the watcher (headless runner, tests) about a call. Payment and login
// parameters carry user ids and amounts: only their name is given.
void reportCall(int index, const std::string& name, const std::string& param) {
    // The choice goes by index, so a new function with a confidential parameter has to be added
    // here. With "1", kCallTel is reported as "CallTel 1", while kAliPay is reported as just
    // "AliPay".
    const bool private_ = index == MyNativeHelper::kAliPay || index == MyNativeHelper::kWechatPay ||
                          index == MyNativeHelper::kThirdPlatLogin;
    eng::nativecalls::report(private_ ? name : name + " " + param);
}

// Calls a static String -> (void | String) method with the call string.
// Gives whether the method was found; `answer` gets a returned string.
bool callBridge(const char* method, const char* signature, const std::string& call, bool wantsAnswer,
                std::string* answer) {
    eng::jni::StaticMethod m;
    if (!eng::jni::findStaticMethod(m, MyNativeHelper::kBridgeClass, method, signature)) return false;
    JNIEnv* env = m.env;
    jstring arg = eng::jni::newString(env, call);
    if (wantsAnswer) {
        jobject result = env->CallStaticObjectMethod(m.classRef, m.id, arg);
        // A pending Java exception has to be cleared before further JNI calls such as the string
        // conversion. After an exception or a null result `answer` keeps the caller's value, which
        // is how "-1" survives.
        if (eng::jni::clearException(env)) {
            result = nullptr;
        } else if (result && answer) {
            *answer = eng::jni::toUtf8(env, static_cast<jstring>(result));
        }
        eng::jni::deleteLocal(env, result);
    } else {
        env->CallStaticVoidMethod(m.classRef, m.id, arg);
        eng::jni::clearException(env);
    }
    // Local references are released by hand because a native thread that stays attached may not
    // return to Java for a long time, and they would pile up until then.
    eng::jni::deleteLocal(env, arg);
    m.release();
    return true;
}

// A null Java string becomes an empty one, so the callbacks cannot tell null from empty.
std::string text(JNIEnv* env, jstring s) { return s ? eng::jni::toUtf8(env, s) : std::string(); }

// Cuts one '@'-joined Java string into its parts, so "a@b" arrives in the slot as the two texts
// "a" and "b".
MyNativeHelper::Texts list(JNIEnv* env, jstring s) {
    MyNativeHelper::Texts out;
    PublicClass::split(text(env, s), "@", out);
    return out;
}

// Runs `call` on the main thread with the bridge, on the next drain.
template <class Fn>
void onMainThread(Fn call) {
    // The caller's captures are already converted when this runs, which matters because a JNIEnv
    // belongs to its thread and the jstring arguments expire when the native method returns. Only
    // plain C++ values may be captured in `call`.
    eng::MainQueue::instance().post([call = std::move(call)]() mutable { call(*MyNativeHelper::getMyNativeHelper()); });
}

}  // namespace

MyNativeHelper* MyNativeHelper::getMyNativeHelper() {
    // A function-local static is initialised once even when several threads arrive together.
    static MyNativeHelper* helper = new MyNativeHelper();
    return helper;
}

MyNativeHelper::MyNativeHelper() {
    for (int i = 0; i < kFunctionCount; ++i) m_functionNames[i] = kFunctionNames[i];
}

// Name `CallTel` with param `a"b` gives {function:"CallTel",param:"a\"b"}. The keys carry no
// quotes, so the reader on the Java side has to accept that form.
std::string MyNativeHelper::CreatFunctionStyle(const std::string& name, const std::string& param) {
    std::string out = "{function:\"";
    escapeInto(out, name);
    out += "\",param:\"";
    escapeInto(out, param);
    out += "\"}";
    return out;
}

void MyNativeHelper::RunNativeFunctionWithOutReturn(int index, const std::string& param) {
    // Must come before the name lookup, which would otherwise read outside the array.
    if (!validIndex(index)) return;
    const std::string& name = m_functionNames[index];
    // Reported when the call is made, not when it is sent, so a held call is reported once, and
    // also when it is dropped later.
    reportCall(index, name, param);
    if (!callsMayGo(false)) {
        // The finished string is all that is kept; sendHeldCalls therefore needs neither index nor
        // name and uses the method without an answer.
        m_held.push_back(CreatFunctionStyle(name, param));
        return;
    }
    callBridge(kRunWithOutReturn, kRunWithOutReturnSignature, CreatFunctionStyle(name, param), false, nullptr);
}

void MyNativeHelper::holdCallsUntil(std::shared_future<bool> ready) {
    m_ready = std::move(ready);
    // An empty future turns holding off, since waiting on one is undefined. Calls then go straight
    // through.
    m_holding = m_ready.valid();
}

bool MyNativeHelper::callsMayGo(bool wait) {
    if (!m_holding) return true;
    // A zero timeout only polls, so the main thread does not block here. With `wait` set the poll
    // is skipped and sendHeldCalls blocks in get() instead.
    if (!wait && m_ready.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    sendHeldCalls();
    return true;
}

void MyNativeHelper::sendHeldCalls() {
    if (!m_holding) return;
    const bool up = m_ready.get();  // waits for the start when it still runs
    // The flag is cleared and the list emptied before anything is sent, so a call made while Java
    // handles a held one goes out directly and cannot change the vector being walked.
    m_holding = false;
    std::vector<std::string> held;
    held.swap(m_held);
    if (!up) return;
    for (const std::string& call : held)
        callBridge(kRunWithOutReturn, kRunWithOutReturnSignature, call, false, nullptr);
}

std::string MyNativeHelper::RunNativeFunctionWithReturn(int index, const std::string& param) {
    std::string answer = "-1";
    if (!validIndex(index)) return answer;
    const std::string& name = m_functionNames[index];
    reportCall(index, name, param);
    // Blocks until the start is settled and flushes the held calls first, so the answer reflects
    // every earlier call. The result is ignored because callBridge leaves "-1" in place when it
    // finds no method.
    callsMayGo(true);
    callBridge(kRunWithReturn, kRunWithReturnSignature, CreatFunctionStyle(name, param), true, &answer);
    return answer;
}

bool MyNativeHelper::registerNatives(JNIEnv* env) {
    if (!env) return false;
    jclass bridge = eng::jni::findClass(env, kBridgeClass);
    if (!bridge) return false;
    // Each descriptor must agree with both the Java declaration and the C++ parameters:
    // (IILjava/lang/String;)V is two ints and a string, returning nothing. A mismatch in name or
    // descriptor makes RegisterNatives fail.
    const JNINativeMethod natives[] = {
        {const_cast<char*>("PayReady"), const_cast<char*>("(IILjava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_com_kestrowane_libtools_FennoryBridge_PayReady)},
        {const_cast<char*>("TakePhotoReady"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_com_kestrowane_libtools_FennoryBridge_TakePhotoReady)},
        {const_cast<char*>("GetMyLocationReady"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;FF)V"),
         reinterpret_cast<void*>(&Java_com_kestrowane_libtools_FennoryBridge_GetMyLocationReady)},
        {const_cast<char*>("ThirdPlatLoginReady"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                           "Ljava/lang/String;I)V"),
         reinterpret_cast<void*>(&Java_com_kestrowane_libtools_FennoryBridge_ThirdPlatLoginReady)},
        {const_cast<char*>("OneKeyShareReady"), const_cast<char*>("(I)V"),
         reinterpret_cast<void*>(&Java_com_kestrowane_libtools_FennoryBridge_OneKeyShareReady)},
        {const_cast<char*>("GetSearchAPlaceByKeyReady"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
                           "Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_com_kestrowane_libtools_FennoryBridge_GetSearchAPlaceByKeyReady)},
    };
    const bool ok = env->RegisterNatives(bridge, natives, sizeof natives / sizeof natives[0]) == JNI_OK;
    // clearException stands first so that it runs in either case; a failed registration can leave
    // a NoSuchMethodError pending that would disturb the next JNI call.
    if (eng::jni::clearException(env) || !ok) eng::log::write("bridge natives not registered");
    eng::jni::deleteLocal(env, bridge);
    return ok;
}

// ---- Answers from the Java side ---------------------------------------------
// Converted on the calling Java thread; the slot is read and called on the
// main thread, where an empty slot drops the answer.

extern "C" {

JNIEXPORT void JNICALL Java_com_kestrowane_libtools_FennoryBridge_PayReady(JNIEnv* env, jclass, jint status,
                                                                          jint code, jstring text_) {
    onMainThread([status = int(status), code = int(code), t = text(env, text_)](MyNativeHelper& h) {
        // The slot is copied before the call because the handler may unbind or rebind it, which
        // would otherwise destroy the function while it is running. The other callbacks copy
        // theirs for the same reason.
        auto slot = h.m_payCallBack;
        if (slot) slot(status, code, t);
    });
}

JNIEXPORT void JNICALL Java_com_kestrowane_libtools_FennoryBridge_TakePhotoReady(JNIEnv* env, jclass,
                                                                                jstring first, jstring second,
                                                                                jstring third) {
    onMainThread([a = text(env, first), b = text(env, second), c = text(env, third)](MyNativeHelper& h) {
        auto slot = h.m_takePhotoCallBack;
        if (slot) slot(a, b, c);
    });
}

JNIEXPORT void JNICALL Java_com_kestrowane_libtools_FennoryBridge_GetMyLocationReady(
    JNIEnv* env, jclass, jstring status, jstring first, jstring second, jstring third, jfloat a, jfloat b) {
    // The status stays one text while the next three strings are split at '@'. The split also
    // happens on the Java thread, leaving the main thread only the slot call.
    onMainThread([s = text(env, status), l1 = list(env, first), l2 = list(env, second), l3 = list(env, third),
                  x = float(a), y = float(b)](MyNativeHelper& h) {
        auto slot = h.m_locationCallBack;
        if (slot) slot(s, l1, l2, l3, x, y);
    });
}

JNIEXPORT void JNICALL Java_com_kestrowane_libtools_FennoryBridge_ThirdPlatLoginReady(
    JNIEnv* env, jclass, jstring userId, jstring token, jstring expiry, jstring nickname, jstring extra,
    jint platform) {
    // Five strings and then an int, in the order of the slot's signature. Since the strings share
    // one type, the compiler would not notice two of them swapped.
    onMainThread([u = text(env, userId), t = text(env, token), e = text(env, expiry), n = text(env, nickname),
                  x = text(env, extra), p = int(platform)](MyNativeHelper& h) {
        auto slot = h.m_thirdPlatLoginCallBack;
        if (slot) slot(u, t, e, n, x, p);
    });
}

JNIEXPORT void JNICALL Java_com_kestrowane_libtools_FennoryBridge_OneKeyShareReady(JNIEnv*, jclass, jint status) {
    onMainThread([s = int(status)](MyNativeHelper& h) {
        auto slot = h.m_shareCallBack;
        if (slot) slot(s);
    });
}

JNIEXPORT void JNICALL Java_com_kestrowane_libtools_FennoryBridge_GetSearchAPlaceByKeyReady(
    JNIEnv* env, jclass, jstring status, jstring first, jstring second, jstring third, jstring fourth,
    jstring fifth) {
    // The status is again left whole, and the five lists are passed separately: nothing here
    // checks that they have equal lengths, so a handler pairing entries by index has to check that
    // itself.
    onMainThread([s = text(env, status), l1 = list(env, first), l2 = list(env, second), l3 = list(env, third),
                  l4 = list(env, fourth), l5 = list(env, fifth)](MyNativeHelper& h) {
        auto slot = h.m_searchPlaceCallBack;
        if (slot) slot(s, l1, l2, l3, l4, l5);
    });
}

}  // extern "C"
