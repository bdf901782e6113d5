#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"

namespace game {

/// Base of every screen: a behaviour on the screen's own object under the screen root.
class Screen : public engine::Behaviour {
public:
    /// Shows or hides the screen; the base switches the screen's object on or off.
    virtual void Show(bool state) { GetGameObject().SetActive(state); }
    bool IsShown() const { return GetGameObject().ActiveInHierarchy(); }
};

}  // namespace game
