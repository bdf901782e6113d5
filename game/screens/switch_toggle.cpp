/*
 * Clicks and code assignments share SetIsOn, which stores the value before it tells the listeners.
 */
#include "game/screens/switch_toggle.h"

namespace game {

void SwitchToggle::SetIsOn(bool value) {
    _isOn = value;
    if (Icon) {
        Icon->Sprite = value ? Active : Disabled;
    }
    onValueChanged.Invoke(value);
}

void SwitchToggle::OnPointerClick() {
    if (!Interactable) {
        return;
    }
    SetIsOn(!_isOn);
}

}  // namespace game
