#ifdef __ANDROID__

#include <SDL.h>
#include <jni.h>

#include <string>

#include "kits/haptics/java_bridge.h"

namespace kits {

namespace {

/// The Java bridge over JNI, on the thread SDL runs the game on.
class AndroidJavaBridge final : public IJavaBridge {
public:
    int GetStaticIntField(std::string_view className, std::string_view field) override {
        JNIEnv* env = Env();
        jclass cls = env->FindClass(std::string(className).c_str());
        if (Failed(env) || cls == nullptr) {
            return 0;
        }
        jfieldID id = env->GetStaticFieldID(cls, std::string(field).c_str(), "I");
        int value = 0;
        if (!Failed(env) && id != nullptr) {
            value = env->GetStaticIntField(cls, id);
        }
        env->DeleteLocalRef(cls);
        return value;
    }

    JavaObject CurrentActivity() override {
        // SDL keeps the hosting activity; asking it avoids FindClass on an application class, which the
        // system class loader of a native thread cannot see.
        JNIEnv* env = Env();
        return Keep(env, static_cast<jobject>(SDL_AndroidGetActivity()));
    }

    JavaObject CallObjectMethod(const JavaObject& target, std::string_view method,
                                std::string_view signature) override {
        if (!target) {
            return {};
        }
        JNIEnv* env = Env();
        auto object = static_cast<jobject>(target.Get());
        jclass cls = env->GetObjectClass(object);
        jmethodID id = env->GetMethodID(cls, std::string(method).c_str(), std::string(signature).c_str());
        jobject result = nullptr;
        if (!Failed(env) && id != nullptr) {
            result = env->CallObjectMethod(object, id);
            if (Failed(env)) {
                result = nullptr;
            }
        }
        env->DeleteLocalRef(cls);
        return Keep(env, result);
    }

    bool CallBooleanMethod(const JavaObject& target, std::string_view method, std::string_view signature,
                           int argument) override {
        if (!target) {
            return false;
        }
        JNIEnv* env = Env();
        auto object = static_cast<jobject>(target.Get());
        jclass cls = env->GetObjectClass(object);
        jmethodID id = env->GetMethodID(cls, std::string(method).c_str(), std::string(signature).c_str());
        bool result = false;
        if (!Failed(env) && id != nullptr) {
            result = env->CallBooleanMethod(object, id, static_cast<jint>(argument)) == JNI_TRUE;
            if (Failed(env)) {
                result = false;
            }
        }
        env->DeleteLocalRef(cls);
        return result;
    }

private:
    static JNIEnv* Env() { return static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv()); }

    /// Clears a pending Java exception so that the next call works; true when there was one.
    static bool Failed(JNIEnv* env) {
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            return true;
        }
        return false;
    }

    /// Turns a local reference into a global one owned by the returned handle.
    static JavaObject Keep(JNIEnv* env, jobject local) {
        if (local == nullptr) {
            return {};
        }
        jobject global = env->NewGlobalRef(local);
        env->DeleteLocalRef(local);
        return JavaObject(std::shared_ptr<void>(global, [](void* ref) {
            if (ref != nullptr) {
                Env()->DeleteGlobalRef(static_cast<jobject>(ref));
            }
        }));
    }
};

}  // namespace

std::unique_ptr<IJavaBridge> MakePlatformJavaBridge() {
    return std::make_unique<AndroidJavaBridge>();
}

}  // namespace kits

#endif
