#include "game/services/haptic.h"

#include "engine/settings/settings.h"
#include "game/persistence/progress.h"

namespace game {

namespace {
constexpr const char* ConstantsClass = "android/view/HapticFeedbackConstants";

// Defined before the manager in this file, so it is destroyed after it: the manager refers to it.
std::unique_ptr<kits::IJavaBridge> activeBridge;

// The player's vibration switch. Without a settings store (a tool, a test of the bridge alone) the
// switch's default, on, holds.
bool PlayerWantsVibration() {
    return !engine::Settings::IsOpen() || Progress::VibrationOn();
}
}  // namespace

std::unique_ptr<Haptic::HapticFeedbackManager> Haptic::mHapticFeedbackManager;

Haptic::HapticFeedbackManager::HapticFeedbackManager(kits::IJavaBridge& bridge) : _bridge(bridge) {
    HapticFeedbackConstantsKey = _bridge.GetStaticIntField(ConstantsClass, "VIRTUAL_KEY");
    HapticFeedbackConstantsKeyDeath = _bridge.GetStaticIntField(ConstantsClass, "LONG_PRESS");
    // The view the game is drawn in: the hosting activity's window decor view, which takes haptic
    // feedback like any other view.
    const kits::JavaObject activity = _bridge.CurrentActivity();
    const kits::JavaObject window =
        _bridge.CallObjectMethod(activity, "getWindow", "()Landroid/view/Window;");
    PlayerView = _bridge.CallObjectMethod(window, "getDecorView", "()Landroid/view/View;");
}

bool Haptic::HapticFeedbackManager::Execute() {
    return Perform(HapticFeedbackConstantsKey);
}

bool Haptic::HapticFeedbackManager::ExecuteDeath() {
    return Perform(HapticFeedbackConstantsKeyDeath);
}

bool Haptic::HapticFeedbackManager::Perform(int constant) {
    return _bridge.CallBooleanMethod(PlayerView, "performHapticFeedback", "(I)Z", constant);
}

bool Haptic::Do() {
    if (!IsOn || !PlayerWantsVibration()) {
        return false;
    }
    return Manager().Execute();
}

bool Haptic::DoDeath() {
    if (!IsOn || !PlayerWantsVibration()) {
        return false;
    }
    return Manager().ExecuteDeath();
}

void Haptic::SetBridge(std::unique_ptr<kits::IJavaBridge> newBridge) {
    mHapticFeedbackManager.reset();
    activeBridge = std::move(newBridge);
}

Haptic::HapticFeedbackManager& Haptic::Manager() {
    if (!mHapticFeedbackManager) {
        if (!activeBridge) {
            activeBridge = kits::MakePlatformJavaBridge();
        }
        mHapticFeedbackManager = std::make_unique<HapticFeedbackManager>(*activeBridge);
    }
    return *mHapticFeedbackManager;
}

}  // namespace game
