#pragma once

#include <memory>

#include "engine/render/sprite.h"
#include "engine/ui/widgets.h"
#include "game/screens/event.h"

namespace game {

/// A two-state switch: a click flips it, and every assignment of its value shows the matching icon
/// and raises onValueChanged, also when the value stays the same and when code assigns it.
class SwitchToggle : public engine::Clickable {
public:
    /// Icon shown when on.
    std::shared_ptr<engine::Sprite> Active;
    /// Icon shown when off.
    std::shared_ptr<engine::Sprite> Disabled;
    /// Shows the current icon.
    engine::Ref<engine::Image> Icon;
    /// Raised with the new value on every assignment.
    Event<bool> onValueChanged;

    bool isOn() const { return _isOn; }
    void SetIsOn(bool value);

    /// A click flips the value.
    void OnPointerClick() override;

private:
    bool _isOn = false;
};

/// Makes a whole settings row (its caption and icon too) a way to flip its switch: a click on the row
/// is a click on the switch.
class SwitchRow : public engine::Clickable {
public:
    engine::Ref<SwitchToggle> Toggle;

    void OnPointerClick() override {
        if (Interactable && Toggle) {
            Toggle->OnPointerClick();
        }
    }
};

}  // namespace game
