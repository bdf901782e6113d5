/*
 * Plays haptic feedback on a desktop by opening an SDL rumble device when the first tick is asked
 * for and keeping it until the bridge is destroyed. A call on the base class ends in Play, which
 * takes its handle from Device; Device searches once and remembers the outcome, found or not. The
 * guard leaves this factory out of Android and browser builds, so its name does not clash with the
 * browser's factory.
 */
#if !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)

#include <SDL.h>
#include <fmt/format.h>

#include "engine/core/log.h"
#include "kits/haptics/stand_in_java_bridge.h"

namespace kits {

namespace {

constexpr float TickStrength = 0.4f;

/// There is no Java on the desktop: the feedback plays on an SDL haptic device (a game pad with
/// rumble), when one is plugged in.
class DesktopJavaBridge final : public StandInJavaBridge {
public:
    DesktopJavaBridge() : StandInJavaBridge("Desktop Java bridge") {}
    ~DesktopJavaBridge() override {
        if (_haptic != nullptr) {
            SDL_HapticClose(_haptic);
        }
        // The flag is set only after a successful init, so one quit answers one init. The device
        // is closed before this, while its subsystem is still running.
        if (_subsystemStarted) {
            SDL_QuitSubSystem(SDL_INIT_HAPTIC);
        }
    }

protected:
    bool Play(int milliseconds) override {
        SDL_Haptic* haptic = Device();
        return haptic != nullptr &&
               SDL_HapticRumblePlay(haptic, TickStrength, static_cast<Uint32>(milliseconds)) == 0;
    }

private:
    SDL_Haptic* Device() {
        if (_searched) {
            return _haptic;
        }
        // Set before the attempt so that a failure is remembered too: later ticks get the null
        // handle at once, without another search or another log line.
        _searched = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
            engine::Log::Info(fmt::format("Haptics: no haptic support on this desktop ({})", SDL_GetError()));
            return nullptr;
        }
        _subsystemStarted = true;
        // Stops at the first device that both opens and accepts rumble. One that opens but cannot
        // rumble is closed before the next index is tried, so no handle leaks.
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
