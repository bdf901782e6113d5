#pragma once

#include "engine/ui/widgets.h"
#include "game/screens/screen.h"
#include "game/screens/switch_toggle.h"

namespace game {

/// The settings reached from the menu: keyboard control, sound and vibration switches, and back.
class SettingsScreen : public Screen {
public:
    /// Keyboard control on or off.
    engine::Ref<SwitchToggle> InvertToggle;
    /// Sound on or off.
    engine::Ref<SwitchToggle> SoundsToggle;
    /// Vibration on or off.
    engine::Ref<SwitchToggle> VibrationToggle;
    engine::Ref<engine::Button> BackButton;
    /// The sound row's speaker: with sound waves while on, struck through while off.
    engine::Ref<engine::Image> SoundIcon;

    /// Showing sets every switch to the stored values (which stores them again and rebuilds the
    /// input method of the stored kind, hidden).
    void Show(bool state) override;
    void OnBackButtonClick();
    void OnSoundsToggleChanged(bool state);
    void OnVibrationToggleChanged(bool state);
    void OnKeyboardControlChanged(bool state);

protected:
    void Start() override;
};

}  // namespace game
