#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)

#include <SDL.h>
#include <fmt/format.h>

#include "engine/core/log.h"
#include "kits/haptics/java_bridge.h"

namespace kits {

namespace {

// The values Android gives these constants; the desktop bridge hands the same numbers out so that the
// game's code reads the same on both.
constexpr int LongPress = 0;
constexpr int VirtualKey = 1;
constexpr Uint32 TickMilliseconds = 20;
constexpr float TickStrength = 0.4f;

/// There is no Java on the desktop. This bridge knows the handful of names the haptic feedback uses
/// and plays the feedback on an SDL haptic device (a game pad with rumble), when one is plugged in.
class DesktopJavaBridge final : public IJavaBridge {
public:
    ~DesktopJavaBridge() override {
        if (_haptic != nullptr) {
            SDL_HapticClose(_haptic);
        }
        if (_subsystemStarted) {
            SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        }
    }

    int GetStaticIntField(std::string_view className, std::string_view field) override {
        if (className == "android/view/HapticFeedbackConstants") {
            if (field == "VIRTUAL_KEY") {
                return VirtualKey;
            }
            if (field == "LONG_PRESS") {
                return LongPress;
            }
        }
        engine::Log::Warning(fmt::format("Desktop Java bridge: no static int {}.{}", className, field));
        return 0;
    }

    JavaObject CurrentActivity() override {
        // Stands for the hosting activity: any non-empty handle does, nothing reads it.
        return JavaObject(std::make_shared<int>(0));
    }

    JavaObject CallObjectMethod(const JavaObject& target, std::string_view, std::string_view) override {
        return target ? JavaObject(std::make_shared<int>(0)) : JavaObject();
    }

    bool CallBooleanMethod(const JavaObject& target, std::string_view method, std::string_view,
                           int argument) override {
        if (!target || method != "performHapticFeedback") {
            return false;
        }
        SDL_Haptic* haptic = Device();
        if (haptic == nullptr) {
            return false;
        }
        const Uint32 length = argument == LongPress ? TickMilliseconds * 5 : TickMilliseconds;
        return SDL_HapticRumblePlay(haptic, TickStrength, length) == 0;
    }

private:
    SDL_Haptic* Device() {
        if (_searched) {
            return _haptic;
        }
        _searched = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
            engine::Log::Info(fmt::format("Haptics: no haptic support on this desktop ({})", SDL_GetError()));
            return nullptr;
        }
        _subsystemStarted = true;
        for (int i = 0; i < SDL_NumHaptics() && _haptic == nullptr; ++i) {
            SDL_Haptic* candidate = SDL_HapticOpen(i);
            if (candidate != nullptr && SDL_HapticRumbleInit(candidate) == 0) {
                _haptic = candidate;
                engine::Log::Info(fmt::format("Haptics: ticks play on '{}'", SDL_HapticName(i)));
            } else if (candidate != nullptr) {
                SDL_HapticClose(candidate);
            }
        }
        if (_haptic == nullptr) {
            engine::Log::Info("Haptics: no haptic device found; feedback reports false");
        }
        return _haptic;
    }

    bool _searched = false;
    bool _subsystemStarted = false;
    SDL_Haptic* _haptic = nullptr;
};

}  // namespace

std::unique_ptr<IJavaBridge> MakePlatformJavaBridge() {
    return std::make_unique<DesktopJavaBridge>();
}

}  // namespace kits

#endif
