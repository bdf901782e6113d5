#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include "kits/haptics/stand_in_java_bridge.h"

namespace kits {

namespace {

/// There is no Java in a browser: the feedback plays with the browser's vibration call. Where the
/// browser has none (desktop browsers, Safari) it answers false and nothing is shown to the player.
class WebJavaBridge final : public StandInJavaBridge {
public:
    WebJavaBridge() : StandInJavaBridge("Web Java bridge") {}

protected:
    bool Play(int milliseconds) override {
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
                   milliseconds) != 0;
    }
};

}  // namespace

std::unique_ptr<IJavaBridge> MakePlatformJavaBridge() {
    return std::make_unique<WebJavaBridge>();
}

}  // namespace kits

#endif
