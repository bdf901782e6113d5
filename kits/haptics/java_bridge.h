#pragma once

#include <memory>
#include <string_view>

namespace kits {

/// A reference to a Java object held across calls (a global reference on Android). Empty when the
/// object could not be reached.
class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(std::shared_ptr<void> handle) : _handle(std::move(handle)) {}
    void* Get() const { return _handle.get(); }
    explicit operator bool() const { return _handle != nullptr; }

private:
    std::shared_ptr<void> _handle;
};

/// The few Java calls the game makes, in the form the Java bridge offers them. Class names use slashes
/// ("android/view/HapticFeedbackConstants"); signatures are JNI type signatures. A call that fails
/// answers 0, an empty object or false.
class IJavaBridge {
public:
    virtual ~IJavaBridge() = default;
    virtual int GetStaticIntField(std::string_view className, std::string_view field) = 0;
    /// The activity that hosts the game (the engine's player activity).
    virtual JavaObject CurrentActivity() = 0;
    virtual JavaObject CallObjectMethod(const JavaObject& target, std::string_view method,
                                        std::string_view signature) = 0;
    virtual bool CallBooleanMethod(const JavaObject& target, std::string_view method,
                                   std::string_view signature, int argument) = 0;
};

/// The bridge of the platform the game runs on: JNI on Android; on the desktop a stand-in that answers
/// the haptic calls with a short rumble of the first haptic device SDL finds, or false when there is none.
std::unique_ptr<IJavaBridge> MakePlatformJavaBridge();

}  // namespace kits
