/*
 * Registers one overlay object as a service and keeps it across scene loads, so a static call can
 * switch it anywhere.
 */
#include "game/screens/loading_screen.h"

#include "engine/core/services.h"
#include "engine/scene/game_object.h"

namespace game {

void LoadingScreen::Show(bool state) {
    if (auto* screen = engine::Services::Get<LoadingScreen>()) {
        screen->GetGameObject().SetActive(state);
    }
}

void LoadingScreen::Start() {
    GetGameObject().DontDestroyOnLoad();
    engine::Services::Set<LoadingScreen>(this);
}

}  // namespace game
