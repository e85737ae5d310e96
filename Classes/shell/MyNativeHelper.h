#pragma once
// The bridge to the Java side. A native call sends one call string,
// {function:"NAME",param:"PARAM"}, to a static method of the bridge class;
// the Java side answers later through six exported callbacks, which convert
// their arguments and call the matching slot on the main thread.
//
// A screen waiting for an answer binds one of its member functions first,
// then calls:
//
//   MyNativeHelper* bridge = MyNativeHelper::getMyNativeHelper();
//   bridge->bind(bridge->m_payCallBack, this, &JiesuanCenter::PayCallBack);
//   bridge->RunNativeFunctionWithOutReturn(MyNativeHelper::kAliPay, param);
//
// and in its destructor: bridge->unbind(bridge->m_payCallBack, this).
// A bound slot holds its screen weakly: an answer for a screen that is gone
// is dropped, and unbind clears the slot only while it is still the screen's.
#include <jni.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

class MyNativeHelper : public eng::Object {
public:
    // The bridge class on the Java side and its two entry points.
    static constexpr const char* kBridgeClass = "com/kestrowane/libtools/FennoryBridge";
    static constexpr const char* kRunWithOutReturn = "RunJavaFunctionWithOutReturn";
    static constexpr const char* kRunWithOutReturnSignature = "(Ljava/lang/String;)V";
    static constexpr const char* kRunWithReturn = "RunJavaFunctionWithReturn";
    static constexpr const char* kRunWithReturnSignature = "(Ljava/lang/String;)Ljava/lang/String;";

    // Function indexes.
    enum Function {
        kCallTel = 0,
        kInitParams = 1,
        kTakePhoto = 2,
        kUpdate = 3,
        kGetSDKType = 4,
        kGetVersionCode = 5,
        kGetChannel = 6,
        kGetDeviceNames = 7,
        kGetMyLocation = 8,
        kAliPay = 9,
        kWechatPay = 10,
        kThirdPlatLogin = 11,
        kOneKeyShare = 12,
        kSearchAPlace = 13,
    };
    static constexpr int kFunctionCount = 14;

    using Texts = std::vector<std::string>;

    // The process's bridge, never destroyed.
    static MyNativeHelper* getMyNativeHelper();

    // The Java-side function names by index.
    std::string m_functionNames[kFunctionCount];

    // Answer slots, empty until a screen binds one. Read and called on the
    // main thread only.
    std::function<void(int, int, std::string)> m_payCallBack;
    std::function<void(std::string, std::string, std::string)> m_takePhotoCallBack;
    std::function<void(std::string, Texts, Texts, Texts, float, float)> m_locationCallBack;
    std::function<void(int)> m_shareCallBack;
    std::function<void(std::string, std::string, std::string, std::string, std::string, int)>
        m_thirdPlatLoginCallBack;
    std::function<void(std::string, Texts, Texts, Texts, Texts, Texts)> m_searchPlaceCallBack;

    // {function:"name",param:"param"}, a backslash or double quote inside
    // either written with a backslash before it.
    static std::string CreatFunctionStyle(const std::string& name, const std::string& param);

    // Sends function `index` (0 to 13) with `param`; nothing for another
    // index, or when the Java side has no bridge. Main thread.
    void RunNativeFunctionWithOutReturn(int index, const std::string& param);
    // The same through the answering method: its answer, or "-1" when there
    // is none (no bridge, bad index, a null answer or a Java exception).
    std::string RunNativeFunctionWithReturn(int index, const std::string& param);

    // Binds `fn`, a member function of `owner` or any callable, into `slot`
    // for `owner` (a shared-owned object, held weakly), replacing what the
    // slot held. A call arriving after the owner is gone is dropped.
    template <class... A, class T, class Fn>
    void bind(std::function<void(A...)>& slot, T* owner, Fn fn) {
        static_assert(std::is_base_of<eng::Object, T>::value, "a slot's owner is an engine object");
        Binding<A...> binding;
        binding.owner = static_cast<const eng::Object*>(owner);
        binding.weak = eng::weakOf(owner);
        if constexpr (std::is_member_function_pointer<Fn>::value) {
            binding.call = [owner, fn](A... args) { (owner->*fn)(std::move(args)...); };
        } else {
            binding.call = std::move(fn);
        }
        slot = std::move(binding);
    }
    // Empties `slot` when `owner` bound what it holds now; a slot another
    // screen has bound since is left as it is. Safe in the owner's destructor.
    template <class... A>
    void unbind(std::function<void(A...)>& slot, const eng::Object* owner) {
        if (boundBy(slot, owner)) slot = nullptr;
    }
    // Whether `owner` bound what `slot` holds now.
    template <class... A>
    static bool boundBy(const std::function<void(A...)>& slot, const eng::Object* owner) {
        const auto* b = slot.template target<Binding<A...>>();
        return b && owner && b->owner == owner;
    }

    // Binds the six callbacks to the bridge class's native methods, for a
    // Java VM started inside this process (desktop runs, tests); a VM that
    // loads this library finds them by their exported names instead.
    static bool registerNatives(JNIEnv* env);

    // While the Java side is still starting (a desktop VM made off the main
    // thread), calls wait here in the order made and go once `ready` holds
    // true (or are dropped when it holds false: no Java side came up). They
    // go with the first call after it is ready, or with sendHeldCalls, which
    // the starter posts to the main thread. A call that needs an answer waits
    // for the start. Main thread.
    void holdCallsUntil(std::shared_future<bool> ready);
    void sendHeldCalls();

    MyNativeHelper();

private:
    // The held calls' turn: false (hold this call too) while the start runs.
    bool callsMayGo(bool wait);
    std::shared_future<bool> m_ready;
    bool m_holding = false;
    std::vector<std::string> m_held;  // call strings

    template <class... A>
    struct Binding {
        const eng::Object* owner = nullptr;
        eng::WeakObject weak;
        std::function<void(A...)> call;
        void operator()(A... args) const {
            auto alive = weak.lock();
            if (alive) call(std::move(args)...);
        }
    };
};

// The answers of the Java side (static native methods of the bridge class).
// They may be called on any Java thread.
extern "C" {
JNIEXPORT void JNICALL Java_com_kestrowane_libtools_FennoryBridge_PayReady(JNIEnv* env, jclass cls, jint status,
                                                                          jint code, jstring text);
JNIEXPORT void JNICALL Java_com_kestrowane_libtools_FennoryBridge_TakePhotoReady(JNIEnv* env, jclass cls,
                                                                                jstring first, jstring second,
                                                                                jstring third);
JNIEXPORT void JNICALL Java_com_kestrowane_libtools_FennoryBridge_GetMyLocationReady(
    JNIEnv* env, jclass cls, jstring status, jstring first, jstring second, jstring third, jfloat a, jfloat b);
JNIEXPORT void JNICALL Java_com_kestrowane_libtools_FennoryBridge_ThirdPlatLoginReady(
    JNIEnv* env, jclass cls, jstring userId, jstring token, jstring expiry, jstring nickname, jstring extra,
    jint platform);
JNIEXPORT void JNICALL Java_com_kestrowane_libtools_FennoryBridge_OneKeyShareReady(JNIEnv* env, jclass cls,
                                                                                  jint status);
JNIEXPORT void JNICALL Java_com_kestrowane_libtools_FennoryBridge_GetSearchAPlaceByKeyReady(
    JNIEnv* env, jclass cls, jstring status, jstring first, jstring second, jstring third, jstring fourth,
    jstring fifth);
}
