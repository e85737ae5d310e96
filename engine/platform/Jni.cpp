/*
 * Gives native code access to a Java VM and converts text between UTF-8 and UTF-16. The VM pointer
 * must be set first; env() then finds or creates the calling thread's environment, and the lookup
 * helpers build on it. Class lookup tries FindClass and falls back to a remembered class loader,
 * which is shared between threads under a mutex. Java exceptions raised by lookups are cleared
 * here, so callers see null or false instead. The two converters need no VM and replace malformed
 * input with U+FFFD.
 */
#include "engine/platform/Jni.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "engine/core/Log.h"

namespace eng {
namespace jni {

namespace {

// Atomic because env() reads it from any thread without taking a lock.
std::atomic<JavaVM*> g_vm{nullptr};
// Guards g_loader and g_loadClass, which are replaced together.
std::mutex g_loaderMutex;
jobject g_loader = nullptr;           // global reference to a ClassLoader
jmethodID g_loadClass = nullptr;      // ClassLoader.loadClass(String)

// Detaches the thread at its end when this code attached it.
struct Attachment {
    // Stays null on threads that were already attached when env() was called, so their attachment
    // is left to whoever made it.
    JavaVM* vm = nullptr;
    ~Attachment() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local Attachment t_attachment;

constexpr char16_t kReplacement = 0xFFFD;

// Encodes one code point in one to four bytes: U+20AC becomes E2 82 AC. It does not check for
// surrogates; utf16ToUtf8 replaces unpaired ones before calling.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

void setJavaVM(JavaVM* vm) { g_vm = vm; }

JavaVM* javaVM() { return g_vm; }

jint onLoad(JavaVM* vm) {
    setJavaVM(vm);
    return JNI_VERSION_1_6;
}

JNIEnv* env() {
    JavaVM* vm = g_vm;
    if (!vm) return nullptr;
    void* e = nullptr;
    const jint got = vm->GetEnv(&e, JNI_VERSION_1_6);
    // An attached thread returns here without touching t_attachment, so it will not be detached by
    // this code.
    if (got == JNI_OK) return static_cast<JNIEnv*>(e);
    if (got != JNI_EDETACHED) return nullptr;
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("native"), nullptr};
    JNIEnv* attached = nullptr;
#ifdef __ANDROID__
    // Android's jni.h types the out-parameter as JNIEnv**, the JDK's as void**.
    const jint attachedOk = vm->AttachCurrentThread(&attached, &args);
#else
    const jint attachedOk = vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), &args);
#endif
    if (attachedOk != JNI_OK) {
        log::debug("jni: could not attach thread");
        return nullptr;
    }
    // Set only after a successful attach; from here on the thread's end triggers the detach.
    t_attachment.vm = vm;
    return attached;
}

// Most JNI calls are not allowed while an exception is pending, so this must run before further
// work. Describing comes first because it needs the exception still pending.
bool clearException(JNIEnv* e, bool describe) {
    if (!e || !e->ExceptionCheck()) return false;
    if (describe) e->ExceptionDescribe();
    e->ExceptionClear();
    return true;
}

void deleteLocal(JNIEnv* e, jobject ref) {
    if (e && ref) e->DeleteLocalRef(ref);
}

void rememberClassLoader(JNIEnv* e, jclass anyAppClass) {
    if (!e || !anyAppClass) return;
    jclass classClass = e->FindClass("java/lang/Class");
    jclass loaderClass = e->FindClass("java/lang/ClassLoader");
    jmethodID getLoader =
        classClass ? e->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    jmethodID loadClass =
        loaderClass ? e->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;") : nullptr;
    // A class from the bootstrap loader gives null here; the loader remembered earlier is then
    // kept.
    jobject loader = getLoader ? e->CallObjectMethod(anyAppClass, getLoader) : nullptr;
    clearException(e);
    if (loader && loadClass) {
        std::lock_guard<std::mutex> lock(g_loaderMutex);
        if (g_loader) e->DeleteGlobalRef(g_loader);
        // A local reference would be valid only on this thread and until the native call returns,
        // so a global one is stored for other threads.
        g_loader = e->NewGlobalRef(loader);
        g_loadClass = loadClass;
    }
    deleteLocal(e, loader);
    deleteLocal(e, classClass);
    deleteLocal(e, loaderClass);
}

jclass findClass(JNIEnv* e, const std::string& classPath) {
    if (!e) return nullptr;
    jclass cls = e->FindClass(classPath.c_str());
    if (cls) return cls;
    // The failed FindClass left an exception pending, which must go before loadClass can be
    // called.
    clearException(e, false);

    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_loaderMutex);
        // Taking an own local reference under the lock keeps the loader alive even if
        // rememberClassLoader deletes the global one right after.
        if (g_loader) loader = e->NewLocalRef(g_loader);
        loadClass = g_loadClass;
    }
    if (loader && loadClass) {
        std::string dotted = classPath;
        // FindClass takes slashes but ClassLoader.loadClass takes dots: a/b/C becomes a.b.C.
        std::replace(dotted.begin(), dotted.end(), '/', '.');
        jstring name = newString(e, dotted);
        if (name) cls = static_cast<jclass>(e->CallObjectMethod(loader, loadClass, name));
        if (clearException(e, false)) cls = nullptr;
        deleteLocal(e, name);
    }
    deleteLocal(e, loader);
    if (!cls) log::debug("jni: class %s not found", classPath.c_str());
    return cls;
}

// Uses the environment stored at lookup, so it must run on the thread that found the method. A
// second call does nothing, since classRef is null by then.
void StaticMethod::release() {
    deleteLocal(env, classRef);
    classRef = nullptr;
    id = nullptr;
}

bool findStaticMethod(StaticMethod& out, const std::string& classPath, const std::string& name,
                      const std::string& signature) {
    // Overwrites the old value without releasing it; a caller reusing a StaticMethod calls
    // release() first.
    out = StaticMethod();
    JNIEnv* e = env();
    if (!e) {
        log::debug("jni: no Java VM, %s.%s not found", classPath.c_str(), name.c_str());
        return false;
    }
    jclass cls = findClass(e, classPath);
    if (!cls) return false;
    jmethodID id = e->GetStaticMethodID(cls, name.c_str(), signature.c_str());
    const bool threw = clearException(e, false);  // NoSuchMethodError
    if (!id || threw) {
        log::debug("jni: static method %s.%s%s not found", classPath.c_str(), name.c_str(), signature.c_str());
        e->DeleteLocalRef(cls);
        return false;
    }
    out.env = e;
    // The local reference now belongs to out, and the caller ends it with release().
    out.classRef = cls;
    out.id = id;
    return true;
}

std::string toUtf8(JNIEnv* e, jstring s) {
    if (!e || !s) return std::string();
    const jsize length = e->GetStringLength(s);
    const jchar* chars = e->GetStringChars(s, nullptr);
    if (!chars) {
        clearException(e);
        return std::string();
    }
    static_assert(sizeof(jchar) == sizeof(char16_t), "jchar is a UTF-16 unit");
    // The length is in UTF-16 units and is passed explicitly, so embedded NUL characters survive.
    // The text is copied before the chars are released.
    std::string out = utf16ToUtf8(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(length));
    e->ReleaseStringChars(s, chars);
    return out;
}

jstring newString(JNIEnv* e, const std::string& utf8) {
    if (!e) return nullptr;
    const std::u16string units = utf8ToUtf16(utf8);
    jstring s = e->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
    if (!s) clearException(e);
    return s;
}

std::u16string utf8ToUtf16(const std::string& utf8) {
    std::u16string out;
    // Enough for any input: no sequence yields more units than it has bytes (four bytes give two
    // units, a bad byte gives one).
    out.reserve(utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const size_t n = utf8.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char b0 = p[i];
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte (rejects overlong
        // forms, surrogates and values beyond U+10FFFF).
        int length = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
        } else if (b0 == 0xE0) {
            length = 3;
            lo = 0xA0;
        } else if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) {
            length = 3;
        } else if (b0 == 0xED) {
            length = 3;
            hi = 0x9F;
        } else if (b0 == 0xF0) {
            length = 4;
            lo = 0x90;
        } else if (b0 >= 0xF1 && b0 <= 0xF3) {
            length = 4;
        } else if (b0 == 0xF4) {
            length = 4;
            hi = 0x8F;
        }
        // Reached with zero for stray continuation bytes (80 to BF), for C0 and C1, which could
        // only start overlong forms, and for F5 and above.
        if (length == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Each maximal invalid subpart becomes one replacement character.
        size_t j = i + 1;
        bool ok = true;
        for (int k = 1; k < length; ++k, ++j) {
            // Only the second byte has a special range. E0 needs at least A0, since less would
            // encode a value below U+0800; ED allows at most 9F, since ED A0 would begin the
            // surrogates.
            const unsigned char lower = k == 1 ? lo : 0x80;
            const unsigned char upper = k == 1 ? hi : 0xBF;
            if (j >= n || p[j] < lower || p[j] > upper) {
                ok = false;
                break;
            }
        }
        if (!ok) {
            out.push_back(kReplacement);
            // j stands on the byte that did not fit, which is read again as a new start: E2 82 41
            // gives one U+FFFD and then 'A'.
            i = j;
            continue;
        }
        // Keeps the lead byte's payload of 5, 4 or 3 bits, then adds 6 bits per continuation byte:
        // F0 9F 98 80 gives U+1F600.
        char32_t c = b0 & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
        for (int k = 1; k < length; ++k) c = (c << 6) | (p[i + k] & 0x3F);
        if (c >= 0x10000) {
            // Splits the remaining 20 bits into two halves: U+1F600 leaves F600, giving D83D and
            // DE00.
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += length;
    }
    return out;
}

std::string utf16ToUtf8(const char16_t* units, size_t count) {
    std::string out;
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const char16_t u = units[i];
        // A high surrogate counts as a pair only if a low one follows within count; otherwise the
        // next branch replaces it alone and the following unit is read normally.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

}  // namespace jni
}  // namespace eng
