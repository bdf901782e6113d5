/*
 * Shows the stored preferences as switches and writes a changed one back through Progress. Start
 * connects the switches and the back button; each change handler stores its value first, and those
 * for sound and keyboard control then update the speaker icon or the input method.
 */
#include "game/screens/settings_screen.h"

#include "engine/core/services.h"
#include "engine/render/icon_sheet.h"
#include "game/model/ui.h"
#include "game/persistence/progress.h"
#include "game/screens/menu_screen.h"

namespace game {

void SettingsScreen::Start() {
    InvertToggle->onValueChanged.AddListener([this](bool state) { OnKeyboardControlChanged(state); });
    SoundsToggle->onValueChanged.AddListener([this](bool state) { OnSoundsToggleChanged(state); });
    // The vibration switch may be absent, here and in Show; the other two must be set.
    if (VibrationToggle) {
        VibrationToggle->onValueChanged.AddListener([this](bool state) { OnVibrationToggleChanged(state); });
    }
    BackButton->AddListener([this] { OnBackButtonClick(); });
}

void SettingsScreen::Show(bool state) {
    Screen::Show(state);
    if (state) {
        InvertToggle->SetIsOn(Progress::KeyboardControl());
        SoundsToggle->SetIsOn(Progress::MusicOn());
        if (VibrationToggle) {
            VibrationToggle->SetIsOn(Progress::VibrationOn());
        }
    }
}

void SettingsScreen::OnBackButtonClick() {
    Show(false);
    if (auto* ui = engine::Services::Get<UI>(); ui != nullptr && ui->MenuScreen) {
        ui->MenuScreen->Show(true);
    }
}

void SettingsScreen::OnSoundsToggleChanged(bool state) {
    Progress::SetMusicOn(state);
    if (SoundIcon) {
        SoundIcon->Sprite = engine::IconSheet::Default().Get(state ? "sound_on" : "sound_off");
    }
}

void SettingsScreen::OnVibrationToggleChanged(bool state) {
    Progress::SetVibrationOn(state);
}

// The static call needs no menu object, so the input method can be swapped while the menu is
// hidden; true means keyboard.
void SettingsScreen::OnKeyboardControlChanged(bool state) {
    Progress::SetKeyboardControl(state);
    MenuScreen::ReplaceInputMethod(state);
}

}  // namespace game
