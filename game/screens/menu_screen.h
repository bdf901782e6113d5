#pragma once

#include "engine/flow/routine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/widgets.h"
#include "game/screens/screen.h"

namespace game {

class IInputUI;

/// The menu shown before a race: the start hint (normal or tutorial), the skins and settings buttons,
/// and in development builds a switch between the two input methods. The race itself starts with a
/// tap elsewhere on the screen, which a system handles.
class MenuScreen : public Screen {
public:
    /// Switches the input method; shown only in development builds. Its first label names the method.
    engine::Ref<engine::Button> ToggleInputState;
    /// Start hint on normal levels.
    engine::Ref<engine::GameObject> NormalStart;
    /// Start hint on tutorial levels.
    engine::Ref<engine::GameObject> TutorialStart;
    engine::Ref<engine::Button> SkinButton;
    engine::Ref<engine::Button> SettingsButton;
    /// "Level N" (the stored level plus one) or "Tutorial".
    engine::Ref<engine::Label> LevelLabel;

    /// Shows or hides the menu; while it shows, the race's standings bar stays hidden.
    void Show(bool state) override;

    /// Shows the tutorial start hint when `state` is true, the normal one otherwise.
    void ShowTutorial(bool state);
    void OnSettingsButtonClick();
    void OnSkinButton();
    /// Development aid: swaps the letter circle and the keyboard without storing the choice.
    void OnToggleInputState();

    /// Replaces the active input method by a fresh keyboard (`keyboard` true) or letter circle,
    /// joined to the race camera and hidden until the game shows it. Returns the new one (null when
    /// the configuration lacks the template).
    static IInputUI* ReplaceInputMethod(bool keyboard);
    /// The class name of an input method: "InputCircle" or "InputKeyboard".
    static const char* InputMethodName(const IInputUI* input);

protected:
    void Start() override;

private:
    engine::Routine StartUp();
    void ShowCurrentSkin();
    void SetToggleLabel();
};

}  // namespace game
