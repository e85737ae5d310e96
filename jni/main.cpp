// The library's entry on Android: the engine's Android start-up calls
// fennory_main once the host has made its view; it creates the application
// object, whose hooks the engine then calls (context attributes, launch,
// background, foreground). JNI_OnLoad keeps the Java VM for the bridge.
//
// The host hands its settings as the second argument: a java.lang.String of
// "key=value" lines, at least "writable-dir" (the app's files directory) and
// "res-dir" (where the package's files are unpacked), and "ca-file" (the PEM
// bundle it ships for https); "service-url" and "upload-url" when it overrides
// the shipped ones. Anything else (null, not a String) leaves the defaults.
#include <jni.h>

#include <string>

#include "start/FennoryApp.h"
#include "shell/MyNativeHelper.h"
#include "engine/platform/Config.h"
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

// The application object lives for the whole run; a second call (the host's
// activity made again in the same process) keeps it and its settings.
JNIEXPORT void fennory_main(JNIEnv* env, jobject settings) {
    if (eng::Application::current()) return;
    if (env && settings) {
        jclass stringClass = env->FindClass("java/lang/String");
        if (stringClass && env->IsInstanceOf(settings, stringClass)) {
            auto text = static_cast<jstring>(settings);
            if (const char* utf = env->GetStringUTFChars(text, nullptr)) {
                eng::Config::instance().loadText(utf);
                env->ReleaseStringUTFChars(text, utf);
            }
        }
        eng::jni::clearException(env, false);
        if (stringClass) eng::jni::deleteLocal(env, stringClass);
    }
    FennoryApp::applySettings();
    FENNORY_LOGD("fennory_main: creating the application");
    new FennoryApp();
}

}  // extern "C"
