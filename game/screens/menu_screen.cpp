/*
 * Runs the menu before a race and hands over to the settings and skin screens by hiding itself and
 * showing the other, found through the UI service. Start wires the buttons in a routine, which
 * waits a frame before it labels the input switch. Each showing refreshes the skin picture and
 * puts the standings away. Progress is read only while the settings store is open.
 */
#include "game/screens/menu_screen.h"

#include "engine/core/services.h"
#include "engine/settings/settings.h"
#include "game/model/game_data.h"
#include "game/model/ui.h"
#include "game/persistence/progress.h"
#include "game/race/standings.h"
#include "game/screens/development_build.h"
#include "game/screens/game_screen.h"
#include "game/screens/settings_screen.h"
#include "game/screens/skin_screen.h"

namespace game {

void MenuScreen::Start() {
    StartRoutine(StartUp());
}

engine::Routine MenuScreen::StartUp() {
    ToggleInputState->GetGameObject().SetActive(IsDevelopmentBuild());
    // The listeners go on before the wait below, so the buttons do not depend on the input method
    // being there.
    ToggleInputState->AddListener([this] { OnToggleInputState(); });
    SkinButton->AddListener([this] { OnSkinButton(); });
    SettingsButton->AddListener([this] { OnSettingsButtonClick(); });
    // Level set-up makes the input method in the same frame; its name is there one frame later.
    co_await engine::NextFrame();
    SetToggleLabel();
}

void MenuScreen::ShowTutorial(bool state) {
    NormalStart->SetActive(!state);
    TutorialStart->SetActive(state);
    if (LevelLabel) {
        // Without an open settings store there is no level to read, so 0 stands in for it.
        LevelLabel->Text =
            GameScreen::LevelText(state, engine::Settings::IsOpen() ? Progress::CurrentLevel() : 0);
    }
}

void MenuScreen::Show(bool state) {
    Screen::Show(state);
    if (state) {
        ShowCurrentSkin();
    }
    auto* gameData = engine::Services::Get<GameData>();
    if (state && gameData != nullptr && gameData->Standings) {
        gameData->Standings->GetGameObject().SetActive(false);
    }
}

void MenuScreen::ShowCurrentSkin() {
    if (!SkinButton || !engine::Settings::IsOpen()) {
        return;
    }
    // The Skins button wears the current skin's picture, so the menu shows who runs.
    for (engine::Transform* child : SkinButton->GetTransform().Children()) {
        if (child->GetGameObject().Name != "Icon") {
            continue;
        }
        if (auto* icon = child->GetGameObject().GetComponent<engine::Image>()) {
            // When the skin has no picture, the button keeps the one it had.
            if (auto sprite = SkinScreen::IconOf(Progress::CurrentPlayer())) {
                icon->Sprite = sprite;
            }
        }
    }
}

void MenuScreen::OnSettingsButtonClick() {
    auto* ui = engine::Services::Get<UI>();
    Show(false);
    if (ui != nullptr && ui->SettingsScreen) {
        ui->SettingsScreen->Show(true);
    }
}

void MenuScreen::OnSkinButton() {
    auto* ui = engine::Services::Get<UI>();
    Show(false);
    if (ui != nullptr && ui->SkinScreen) {
        ui->SkinScreen->Show(true);
    }
}

void MenuScreen::OnToggleInputState() {
    auto* gameData = engine::Services::Get<GameData>();
    if (gameData == nullptr) {
        return;
    }
    // InputCircle holds whichever method is active, so its name tells the kind. With the circle
    // active this is true, and true asks ReplaceInputMethod for the keyboard; string_view makes
    // the test compare text, not pointers.
    bool wasCircle = std::string_view(InputMethodName(gameData->InputCircle.Get())) == "InputCircle";
    ReplaceInputMethod(wasCircle);
    SetToggleLabel();
}

void MenuScreen::SetToggleLabel() {
    auto* gameData = engine::Services::Get<GameData>();
    auto* label = ToggleInputState->GetGameObject().GetComponentInChildren<engine::Label>(true);
    if (gameData == nullptr || label == nullptr) {
        return;
    }
    label->Text = InputMethodName(gameData->InputCircle.Get());
}

}  // namespace game
