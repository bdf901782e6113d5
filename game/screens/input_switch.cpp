/*
 * Replaces the level's input method with a fresh copy of the keyboard or circle template, and
 * gives a method's name from its kind. The active method is shared through GameData, so the swap
 * ends by storing the copy there before initialising it.
 */
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/render/camera.h"
#include "engine/scene/template.h"
#include "game/model/camera_container.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/input_method.h"
#include "game/screens/menu_screen.h"

// Swapping the input method: the menu's development switch and the settings' keyboard-control switch.

namespace game {

IInputUI* MenuScreen::ReplaceInputMethod(bool keyboard) {
    auto* configuration = engine::Services::Get<Configuration>();
    auto* gameData = engine::Services::Get<GameData>();
    if (configuration == nullptr || gameData == nullptr) {
        engine::Log::Warning("The input method can only be replaced inside a level");
        return nullptr;
    }
    const Configuration::TemplateRef& source =
        keyboard ? configuration->InputKeyboard : configuration->InputCircle;
    // Checked before anything is torn down, so a missing template leaves the current method in
    // place.
    if (!source) {
        engine::Log::Error(keyboard ? "Configuration has no InputKeyboard template: input method unchanged"
                                    : "Configuration has no InputCircle template: input method unchanged");
        return nullptr;
    }
    // The new input method adds its own camera to the race camera's stack when initialised.
    if (gameData->Camera && gameData->Camera->Data) {
        gameData->Camera->Data->Stack.clear();
    }
    if (gameData->InputCircle) {
        engine::Destroy(gameData->InputCircle->GetGameObject());
    }
    engine::GameObject& copy = engine::Instantiate(*source);
    auto* input = copy.GetComponent<IInputUI>();
    // The old method is already destroyed here, so this failure leaves the level with none:
    // InputCircle is set to null as well as the result.
    if (input == nullptr) {
        engine::Log::Error("Input method template \"" + copy.Name + "\" has no input method on its root");
        engine::Destroy(copy);
        gameData->InputCircle = nullptr;
        return nullptr;
    }
    // InputCircle holds whichever method is active, the keyboard included.
    gameData->InputCircle = input;
    input->Initialize(*gameData);
    // The new method is handed back hidden, whatever the old one was showing.
    input->Show(false);
    return input;
}

const char* MenuScreen::InputMethodName(const IInputUI* input) {
    if (input == nullptr) {
        return "";
    }
    // Every kind other than Keyboard is named InputCircle.
    return input->Describe().Kind == InputKind::Keyboard ? "InputKeyboard" : "InputCircle";
}

}  // namespace game
