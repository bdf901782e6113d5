#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <fmt/format.h>

#include "engine/core/log.h"
#include "kits/haptics/java_bridge.h"

namespace kits {

namespace {

// The values Android gives these constants; the page hands out the same numbers so that the game's
// code reads the same everywhere.
constexpr int LongPress = 0;
constexpr int VirtualKey = 1;
constexpr int TickMilliseconds = 20;

/// There is no Java in a browser. This bridge knows the handful of names the haptic feedback uses and
/// plays the feedback with the browser's vibration call. Where the browser has none (desktop browsers,
/// Safari) the feedback answers false and nothing is shown to the player.
class WebJavaBridge final : public IJavaBridge {
public:
    int GetStaticIntField(std::string_view className, std::string_view field) override {
        if (className == "android/view/HapticFeedbackConstants") {
            if (field == "VIRTUAL_KEY") {
                return VirtualKey;
            }
            if (field == "LONG_PRESS") {
                return LongPress;
            }
        }
        engine::Log::Warning(fmt::format("Web Java bridge: no static int {}.{}", className, field));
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
        const int length = argument == LongPress ? TickMilliseconds * 5 : TickMilliseconds;
        // navigator.vibrate answers false when the page may not vibrate (no user gesture yet, a
        // muted device); a missing call is the same as a refusal.
        return EM_ASM_INT(
                   {
                       try {
                           return typeof navigator == 'object' && typeof navigator.vibrate == 'function' &&
                                          navigator.vibrate($0)
                                      ? 1
                                      : 0;
                       } catch (e) {
                           return 0;
                       }
                   },
                   length) != 0;
    }
};

}  // namespace

std::unique_ptr<IJavaBridge> MakePlatformJavaBridge() {
    return std::make_unique<WebJavaBridge>();
}

}  // namespace kits

#endif
