#pragma once

#include "engine/scene/behaviour.h"
#include "game/screens/screen.h"

namespace game {

/// The loading overlay: covers the screen from a level load's request until the new level is set
/// up. One per process; its object survives scene loads.
class LoadingScreen : public engine::Behaviour {
public:
    /// Switches the registered loading screen's object on or off; does nothing when none is registered.
    static void Show(bool state);

protected:
    void Start() override;
};

/// The screen shown while the bots join a race; a plain Screen.
class FakeLoadingScreen : public Screen {};

}  // namespace game
