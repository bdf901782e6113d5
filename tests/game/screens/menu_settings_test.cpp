/*
 * Drives the menu and settings screens built by the fixture and checks what they show, store and
 * pass on to audio and the input method. Apart from the vibration test, which sends pointer events
 * through the frame loop, clicks are made by calling OnPointerClick directly, so their immediate
 * effects can be checked without running a frame. Frames are run where a screen has to start or a
 * destroyed object has to go. The tests share the fixture's ui and gameData, and read stored
 * choices back through Progress.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/render/icon_sheet.h"
#include "engine/ui/ui.h"
#include "game/screens/development_build.h"
#include "game/screens/menu_screen.h"
#include "game/screens/settings_screen.h"
#include "game/screens/skin_screen.h"
#include "game/screens/switch_toggle.h"
#include "game/words/input_ui.h"
#include "screens_fixture.h"

using namespace game;
using game::testing::ScreensTest;

namespace {

// An empty reference, or one whose object has been destroyed, counts as not visible. An object
// that is itself active but sits under a hidden parent is not visible either, because the whole
// hierarchy is asked.
bool Visible(const engine::Ref<engine::GameObject>& go) {
    return go && go->ActiveInHierarchy();
}

// Callers dereference the result at once, so the button must have a label on or below it.
engine::Label* FirstLabel(engine::Button& button) {
    return button.GetGameObject().GetComponentInChildren<engine::Label>(true);
}

}  // namespace

// The menu's round trip: show a hint, open settings, come back, and find the hint as it was.
TEST_F(ScreensTest, MenuShowsOneStartHintAndSettingsComeBackToIt) {
    MenuScreen& menu = *ui->MenuScreen;
    // Ending on true matters: the return from settings is checked further down against the
    // tutorial hint, and the sequence covers the change in both directions.
    for (bool tutorial : {true, false, true}) {
        menu.ShowTutorial(tutorial);
        EXPECT_EQ(Visible(menu.TutorialStart), tutorial);
        EXPECT_EQ(Visible(menu.NormalStart), !tutorial);
    }

    engine::Ui::Process();
    // This proves that the button can be found by name among the clickables; the click itself then
    // goes straight to the button.
    ASSERT_TRUE(engine::Ui::FindClickable("SettingsButton"));
    menu.SettingsButton->OnPointerClick();
    EXPECT_FALSE(menu.IsShown());
    EXPECT_TRUE(ui->SettingsScreen->IsShown());
    Frames(2);
    ui->SettingsScreen->BackButton->OnPointerClick();
    EXPECT_TRUE(menu.IsShown());
    EXPECT_FALSE(ui->SettingsScreen->IsShown());
    EXPECT_TRUE(Visible(menu.TutorialStart)) << "the start hint is left as it was";
    EXPECT_FALSE(Visible(menu.NormalStart));

    menu.SkinButton->OnPointerClick();
    EXPECT_FALSE(menu.IsShown());
    EXPECT_TRUE(ui->SkinScreen->IsShown());
}

TEST_F(ScreensTest, SwitchRaisesOnEveryAssignmentAndAClickFlipsIt) {
    SwitchToggle& toggle = *ui->SettingsScreen->SoundsToggle;
    std::vector<bool> raised;
    toggle.onValueChanged.AddListener([&](bool value) { raised.push_back(value); });

    toggle.SetIsOn(true);
    toggle.SetIsOn(true);
    EXPECT_EQ(raised, (std::vector<bool>{true, true})) << "the same value assigned again still raises";
    EXPECT_EQ(toggle.Icon->Sprite, toggle.Active);

    // Clearing the list separates the click's event from the two assignments, so exactly one false
    // is expected.
    raised.clear();
    toggle.OnPointerClick();
    EXPECT_FALSE(toggle.isOn());
    EXPECT_EQ(toggle.Icon->Sprite, toggle.Disabled);
    EXPECT_EQ(raised, (std::vector<bool>{false}));

    // The switch is off at this point, so a click that got through would turn it on and show up in
    // the check.
    toggle.Interactable = false;
    toggle.OnPointerClick();
    EXPECT_FALSE(toggle.isOn()) << "a switch that is not interactable ignores clicks";
}

TEST_F(ScreensTest, ATapOnASwitchRowFlipsItsSwitchAndTheSpeakerShowsSoundOff) {
    ui->MenuScreen->OnSettingsButtonClick();
    Frames(2);
    SettingsScreen& settings = *ui->SettingsScreen;
    // The starting state is read instead of assumed. If sound was on, the first click must show
    // sound_off and the second sound_on; if it was off, the order is reversed.
    const bool soundWas = settings.SoundsToggle->isOn();
    // The row component sits on the switch's parent object, so clicking it tests the route from
    // row to switch.
    auto* row = settings.SoundsToggle->GetTransform().Parent()->GetGameObject().GetComponent<SwitchRow>();
    ASSERT_NE(row, nullptr);
    row->OnPointerClick();
    EXPECT_NE(settings.SoundsToggle->isOn(), soundWas);
    EXPECT_EQ(settings.SoundIcon->Sprite,
              engine::IconSheet::Default().Get(soundWas ? "sound_off" : "sound_on"));
    row->OnPointerClick();
    EXPECT_EQ(settings.SoundIcon->Sprite,
              engine::IconSheet::Default().Get(soundWas ? "sound_on" : "sound_off"));
    auto* keyboardRow =
        settings.InvertToggle->GetTransform().Parent()->GetGameObject().GetComponent<SwitchRow>();
    ASSERT_NE(keyboardRow, nullptr);
    const bool keyboardWas = settings.InvertToggle->isOn();
    keyboardRow->OnPointerClick();
    EXPECT_NE(settings.InvertToggle->isOn(), keyboardWas);
}

TEST_F(ScreensTest, SoundSwitchStoresTheFlagAndSetsTheVolumeAtOnce) {
    ui->MenuScreen->OnSettingsButtonClick();
    Frames(2);  // the settings screen binds its switches when it starts
    SwitchToggle& sound = *ui->SettingsScreen->SoundsToggle;
    ASSERT_TRUE(sound.isOn()) << "sound is on in a fresh install";

    sound.OnPointerClick();
    EXPECT_FALSE(Progress::MusicOn());
    // No frame runs between the click and this check, so the volume has to change within the
    // click.
    EXPECT_EQ(engine::Audio::MasterVolume(), 0.0f);
    sound.OnPointerClick();
    EXPECT_TRUE(Progress::MusicOn());
    EXPECT_EQ(engine::Audio::MasterVolume(), 1.0f);
}

TEST_F(ScreensTest, KeyboardSwitchRebuildsTheInputMethodHiddenAndStoresTheChoice) {
    // Starting from the letter circle gives the switch something to replace.
    MenuScreen::ReplaceInputMethod(false);
    ASSERT_TRUE(gameData->InputCircle);
    // A separate reference is kept to the old object because gameData->InputCircle will point at
    // the replacement, whichever kind that is.
    engine::Ref<engine::GameObject> circle = &gameData->InputCircle->GetGameObject();

    ui->MenuScreen->OnSettingsButtonClick();
    Frames(2);
    ui->SettingsScreen->InvertToggle->OnPointerClick();
    EXPECT_TRUE(Progress::KeyboardControl());
    ASSERT_TRUE(gameData->InputCircle);
    EXPECT_EQ(gameData->InputCircle->Describe().Kind, InputKind::Keyboard);
    EXPECT_FALSE(gameData->InputCircle->IsShown()) << "hidden until the game shows the input method";
    Frames(1);
    EXPECT_FALSE(circle) << "the letter circle is gone";

    // Opening the settings again rebuilds the stored kind, and the switch shows it.
    ui->SettingsScreen->OnBackButtonClick();
    ui->MenuScreen->OnSettingsButtonClick();
    EXPECT_TRUE(ui->SettingsScreen->InvertToggle->isOn());
    EXPECT_EQ(gameData->InputCircle->Describe().Kind, InputKind::Keyboard);
}

TEST_F(ScreensTest, KeyboardChoiceSurvivesARestart) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("spelldash-screens-" + std::to_string(::getpid()));
    // The process id keeps test processes running at the same time apart; clearing the folder
    // first drops anything left by an earlier process with the same id.
    std::filesystem::remove_all(folder);
    engine::Settings::Close();
    engine::Settings::Open(folder);
    Progress::Reload();
    ui->MenuScreen->OnSettingsButtonClick();
    Frames(2);
    ui->SettingsScreen->InvertToggle->SetIsOn(true);
    // Closing the store, opening the same folder again and reloading Progress stands in for the
    // restart.
    engine::Settings::Close();

    engine::Settings::Open(folder);
    Progress::Reload();
    EXPECT_TRUE(Progress::KeyboardControl());
    // The store is closed before its folder is deleted. The check above is an EXPECT, so this
    // cleanup runs even if it fails.
    engine::Settings::Close();
    std::filesystem::remove_all(folder);
    engine::Settings::OpenInMemory();
}

TEST_F(ScreensTest, InputSwitchIsHiddenInReleaseAndAlternatesWithoutStoringInDevelopment) {
    EXPECT_FALSE(Visible(&ui->MenuScreen->ToggleInputState->GetGameObject()))
        << "this test runs as a release";

    // A development run: a fresh screen root starts with the switch shown.
    SetDevelopmentBuild(true);
    // The old root is destroyed and given a frame to go before a new one is built. Until ui is
    // assigned again it must not be used.
    engine::Destroy(ui->GetGameObject());
    Frames(1);
    MenuScreen::ReplaceInputMethod(false);
    ui = Helper::InitializeUi();
    Frames(3);
    // The flag is put back only after the new root has had its frames; the switch must still be
    // showing.
    SetDevelopmentBuild(false);
    engine::Button& toggle = *ui->MenuScreen->ToggleInputState;
    ASSERT_TRUE(toggle.GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(FirstLabel(toggle)->Text, "InputCircle");

    // The label starts at InputCircle, so three clicks give keyboard, circle, keyboard.
    const char* expected[] = {"InputKeyboard", "InputCircle", "InputKeyboard"};
    for (const char* name : expected) {
        toggle.OnPointerClick();
        EXPECT_EQ(FirstLabel(toggle)->Text, name);
        EXPECT_EQ(MenuScreen::InputMethodName(gameData->InputCircle.Get()), std::string(name));
        Frames(1);
    }
    // Asking for the key itself, not its value, also catches a write that happens to equal the
    // default.
    EXPECT_FALSE(engine::Settings::HasKey("KeyboardControl")) << "the development switch stores nothing";
}

TEST_F(ScreensTest, TheVibrationSwitchIsOnInAFreshInstallAndATapOnItsCaptionOrRowStoresIt) {
    ui->MenuScreen->OnSettingsButtonClick();
    Frames(2);
    SwitchToggle& vibration = *ui->SettingsScreen->VibrationToggle;
    ASSERT_TRUE(vibration.isOn()) << "vibration is on in a fresh install";
    const engine::GameObject& row = vibration.GetTransform().Parent()->GetGameObject();
    const engine::GameObject* caption = nullptr;
    for (engine::Transform* child : row.GetTransform().Children()) {
        if (child->GetGameObject().Name == "Caption") {
            caption = &child->GetGameObject();
        }
    }
    ASSERT_NE(caption, nullptr);
    // A press and release at a share of an object's rectangle, through the pointer and the UI's
    // click handling as the host's frame step 1 runs them.
    loop.Hooks.Input = [] {
        engine::Input::BeginFrame();
        engine::Ui::Process();
    };
    auto tap = [&](const engine::GameObject& where, glm::vec2 share) {
        const auto rect = engine::Ui::ScreenRect(where);
        ASSERT_TRUE(rect);
        // The share runs from the top left corner: on a row 400 wide and 100 high, (0.03, 0.5)
        // lands 12 across and 50 down.
        const glm::vec2 at = rect->Min + rect->Size() * share;
        engine::Input::Inject({engine::PointerEvent::Kind::Down, at});
        // Press and release go in separate frames, so the UI handles one before the other arrives.
        Frames(1);
        engine::Input::Inject({engine::PointerEvent::Kind::Up, at});
        Frames(1);
    };

    tap(*caption, glm::vec2(0.5f));
    EXPECT_FALSE(vibration.isOn()) << "a tap on the word Vibration flips the switch";
    EXPECT_FALSE(Progress::VibrationOn());
    tap(row, glm::vec2(0.03f, 0.5f));
    EXPECT_TRUE(Progress::VibrationOn()) << "a tap on the row, by its icon, flips it back";
    // The switch lies inside the row, so this tap must flip it once; if both reacted, it would end
    // up on again.
    tap(vibration.GetGameObject(), glm::vec2(0.5f));
    EXPECT_FALSE(Progress::VibrationOn()) << "and a tap on the switch itself";

    // Shown again, the switch shows what is stored.
    ui->SettingsScreen->OnBackButtonClick();
    ui->MenuScreen->OnSettingsButtonClick();
    EXPECT_FALSE(ui->SettingsScreen->VibrationToggle->isOn());
    EXPECT_FALSE(Progress::VibrationOn());
}
