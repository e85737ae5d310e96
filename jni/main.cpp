// The library's entry on Android: the engine's Android start-up calls
// fennory_main once the host has made its view; it creates the application
// object, whose hooks the engine then calls (context attributes, launch,
// background, foreground). JNI_OnLoad keeps the Java VM for the bridge.
#include <jni.h>

#include "shell/FennoryApp.h"
#include "shell/MyNativeHelper.h"
#include "engine/platform/Jni.h"

#ifdef __ANDROID__
#include <android/log.h>
#define FENNORY_LOGD(...) __android_log_print(ANDROID_LOG_DEBUG, "main", __VA_ARGS__)
#else
#include "engine/core/Log.h"
#define FENNORY_LOGD(...) eng::log::debug(__VA_ARGS__)
#endif

extern "C" {

// Runs on the thread loading the library, whose class loader sees the app's
// classes: it is remembered for native threads that call into Java later.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    const jint version = eng::jni::onLoad(vm);
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), version) == JNI_OK && env) {
        if (jclass bridge = eng::jni::findClass(env, MyNativeHelper::kBridgeClass)) {
            eng::jni::rememberClassLoader(env, bridge);
            eng::jni::deleteLocal(env, bridge);
        }
    }
    return version;
}

// Neither argument is read. The application object lives for the whole run;
// a second call (the host's activity made again in the same process) keeps it.
JNIEXPORT void fennory_main(JNIEnv*, jobject) {
    FENNORY_LOGD("fennory_main: creating the application");
    if (!eng::Application::current()) new FennoryApp();
}

}  // extern "C"
