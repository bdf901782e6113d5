/*
 * Lets the player choose an owned skin or pay for a new one, and gives each skin a button that
 * raises Clicked with itself. Show builds the buttons on first use and then refreshes them from
 * Progress. A purchase takes the money and stores the skin at once; the Grant routine afterwards
 * only plays the hops and asks for the new runner. If the screen is switched off midway, OnDisable
 * finishes that job. _granting marks a purchase still being shown, and _grantStored keeps the
 * runner from being requested twice.
 */
#include "game/screens/skin_screen.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/ecs/world.h"
#include "engine/render/sprite.h"
#include "engine/tween/tween.h"
#include "game/model/components.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/helper.h"
#include "game/model/ui.h"
#include "game/persistence/progress.h"
#include "game/race/character_view.h"
#include "game/screens/menu_screen.h"
#include "game/sound/ui_sounds.h"

namespace game {

namespace {

bool Owns(int32_t index) {
    const auto& owned = Progress::Players().ReceivedSkins;
    return std::find(owned.begin(), owned.end(), index) != owned.end();
}

int32_t SkinCount() {
    auto* configuration = engine::Services::Get<Configuration>();
    return configuration != nullptr ? static_cast<int32_t>(configuration->Characters.size()) : 0;
}

/// The picture of skin `index`: the icon its character template carries. Templates are builders, so
/// the icon is read from a copy, built switched off and thrown away at once.
std::shared_ptr<engine::Sprite> SkinIcon(const Configuration& configuration, int32_t index) {
    // No range check here: the index must be valid. IconOf tests it first, and CheckButtons counts
    // only up to the list's size.
    const auto& character = configuration.Characters[static_cast<size_t>(index)];
    if (!character) {
        return nullptr;
    }
    engine::GameObject& holder = engine::GameObject::Create("SkinIcon");
    holder.SetActive(false);
    engine::GameObject& copy = engine::Instantiate(*character, holder.GetTransform());
    std::shared_ptr<engine::Sprite> icon;
    if (auto* view = copy.GetComponent<CharacterView>()) {
        // The shared pointer keeps the sprite alive after the copy is destroyed.
        icon = view->Icon();
    }
    engine::Destroy(holder);
    return icon;
}

}  // namespace

std::shared_ptr<engine::Sprite> SkinScreen::IconOf(int32_t index) {
    auto* configuration = engine::Services::Get<Configuration>();
    if (configuration == nullptr || index < 0 ||
        index >= static_cast<int32_t>(configuration->Characters.size())) {
        return nullptr;
    }
    return SkinIcon(*configuration, index);
}

// ---- SkinButton ---------------------------------------------------------------------------------

void SkinButton::Start() {
    if (!Button) {
        Button = GetComponent<engine::Button>();
    }
    if (Button) {
        Button->AddListener([this] { Clicked.Invoke(*this); });
    }
}

// The listeners hold a pointer to the skin screen, so they are dropped with the button.
void SkinButton::OnDestroy() {
    Clicked.RemoveAllListeners();
}

bool SkinButton::IsSelected() const {
    return Selected && Selected->ActiveSelf();
}

void SkinButton::SetState(ButtonState state) {
    State = state;
    // None counts as unlocked for the look only; OnSkinClicked accepts Unlocked alone.
    UnlockedRoot->SetActive(state == ButtonState::None || state == ButtonState::Unlocked);
    LockedRoot->SetActive(state == ButtonState::Locked);
}

void SkinButton::SetSelected(bool state) {
    Selected->SetActive(state);
}

float SkinButton::DoPunch() {
    engine::Tweens::PunchScale(GetTransform(), glm::vec3(PunchParameters.Value, PunchParameters.Value, 0.0f),
                               PunchParameters.Duration, 10, 1.0f)
        .SetEase(PunchParameters.Curve);
    return PunchParameters.Duration;
}

// ---- SkinScreen ---------------------------------------------------------------------------------

void SkinScreen::Start() {
    BackButton->AddListener([this] { OnBackClick(); });
    UnlockButton->AddListener([this] { OnUnlockButtonClick(); });
}

void SkinScreen::Show(bool state) {
    Screen::Show(state);
    if (auto* gameData = engine::Services::Get<GameData>(); gameData != nullptr && gameData->Preview) {
        gameData->Preview->SetActive(state);
    }
    if (state) {
        // CheckButtons comes first, because the selection and lock updates walk the list it fills.
        CheckButtons();
        UpdateSelected();
        UpdateMoney();
        UpdateButtonStates();
        UpdateUnlockButtonState();
    }
}

void SkinScreen::OnBackClick() {
    Show(false);
    if (auto* ui = engine::Services::Get<UI>(); ui != nullptr && ui->MenuScreen) {
        ui->MenuScreen->Show(true);
    }
}

void SkinScreen::OnSkinClicked(SkinButton& button) {
    // A locked skin cannot be chosen by a tap, and a tap on the current one would only remake the
    // same runner.
    if (button.State != ButtonState::Unlocked || button.IsSelected()) {
        return;
    }
    Progress::SetCurrentPlayer(button.Index);
    UpdateSelected();
    SpawnPlayer(button.Index);
}

void SkinScreen::OnUnlockButtonClick() {
    auto* configuration = engine::Services::Get<Configuration>();
    if (configuration != nullptr && !_granting && Progress::Money() < configuration->UnlockPrice && Notice &&
        NoticePlate) {
        // Short of money the button looks off; a tap on it says why.
        Notice->Text = "Not enough money yet";
        NoticePlate->SetActive(true);
        StartRoutine(HideNotice(++_noticeId));
    }
    // Repeats the price test because the notice is optional: with a price of 500, 450 stops here
    // either way, while exactly 500 passes and leaves 0.
    if (configuration == nullptr || _granting || Progress::Money() < configuration->UnlockPrice) {
        return;
    }
    int32_t chosen = -1;
    // When there is no skin to give, this returns before any money is taken.
    if (!Helper::GetFree(configuration->Characters, Progress::Players().ReceivedSkins, chosen)) {
        return;
    }
    // The prize is drawn and stored with the payment, in the same frame: whatever ends the run during
    // the hop animation, the player never pays without getting the skin. The animation only shows it.
    Progress::SetMoney(Progress::Money() - configuration->UnlockPrice);
    Progress::Players().Add(chosen);
    Progress::SetCurrentPlayer(chosen);
    UpdateMoney();
    // These fields are set before the routine starts, since Grant reads the skin from them and
    // OnDisable needs them if the screen closes early.
    _granting = true;
    _grantedSkin = chosen;
    _grantStored = false;
    StartRoutine(Grant());
}

void SkinScreen::SpawnPlayer(int skinIndex) {
    auto* world = engine::Services::Get<engine::ecs::World>();
    auto* gameData = engine::Services::Get<GameData>();
    if (world == nullptr || gameData == nullptr || !gameData->Player) {
        engine::Log::Warning("SpawnPlayer needs a level with the player's runner; skin change not shown");
        return;
    }
    // The request travels as a component on a fresh entity; it copies the present runner's route,
    // so the new one runs on the same route.
    auto& request = world->NewEntity().Get<SpawnCharacterEvent>();
    request.CharacterIndex = skinIndex;
    request.RouteIndex = gameData->Player->RouteIndex;
    request.isPlayer = true;
}

engine::Routine SkinScreen::Grant() {
    UnlockButton->Interactable = false;
    co_await engine::NextFrame();

    // Hop over the buttons up to the prize, as a roulette that stops on it.
    for (int32_t i = 0; i <= _grantedSkin && i < static_cast<int32_t>(_buttons.size()); ++i) {
        // A grant of skin 3 punches buttons 0 to 3, one second in all at the default 0.25 each. A
        // button that is gone counts as 0 seconds.
        float duration =
            _buttons[static_cast<size_t>(i)] ? _buttons[static_cast<size_t>(i)]->DoPunch() : 0.0f;
        co_await engine::Seconds(duration);
    }
    if (_grantedSkin >= 0) {
        PlayUiSound(UiSound::SkinGrant);
    }
    CompleteGrant();
    co_await engine::NextFrame();

    // The skin has been owned since the payment, but the routine refreshes the buttons only now,
    // so the lock stays on until the hops end.
    _granting = false;
    UnlockButton->Interactable = true;
    UpdateUnlockButtonState();
    UpdateButtonStates();
    UpdateSelected();
}

void SkinScreen::CompleteGrant() {
    // Grant and OnDisable both come here. If the screen closes during the frame Grant waits after
    // calling this, the flag stops a second request.
    if (_grantStored || _grantedSkin < 0) {
        return;
    }
    _grantStored = true;
    SpawnPlayer(_grantedSkin);
}

// Leaving the screen (or the level) stops the grant's routine. The skin was stored with the payment;
// only the runner in it is still to be shown.
void SkinScreen::OnDisable() {
    // An ordinary close has nothing to finish. During a grant the routine's last lines will not
    // run, so this does their work: the button is freed and the look refreshed.
    if (!_granting) {
        return;
    }
    CompleteGrant();
    _granting = false;
    UnlockButton->Interactable = true;
    UpdateUnlockButtonState();
    UpdateButtonStates();
    UpdateSelected();
}

void SkinScreen::CheckButtons() {
    // Built once and kept. Position i in the list holds skin i, which Grant relies on when it hops
    // by index; if building failed before the first button, the next showing tries again.
    if (!_buttons.empty()) {
        return;
    }
    auto* configuration = engine::Services::Get<Configuration>();
    if (configuration == nullptr || !SkinButtonTemplate) {
        engine::Log::Error("The skin screen needs the Configuration and its SkinButtonTemplate");
        return;
    }
    for (int32_t i = 0; i < static_cast<int32_t>(configuration->Characters.size()); ++i) {
        engine::GameObject& copy = engine::Instantiate(*SkinButtonTemplate, *Root);
        copy.Name = fmt::format("Skin{}", i);
        auto* button = copy.GetComponent<SkinButton>();
        if (button == nullptr) {
            engine::Log::Error("SkinButtonTemplate has no SkinButton on its root");
            engine::Destroy(copy);
            return;
        }
        button->Index = i;
        std::shared_ptr<engine::Sprite> icon = SkinIcon(*configuration, i);
        for (auto& image : button->Icon) {
            if (image) {
                image->Sprite = icon;
            }
        }
        button->Clicked.AddListener([this](SkinButton& clicked) { OnSkinClicked(clicked); });
        button->SetState(Owns(i) ? ButtonState::Unlocked : ButtonState::Locked);
        _buttons.emplace_back(button);
    }
}

void SkinScreen::UpdateSelected() {
    const int32_t current = Progress::CurrentPlayer();
    for (auto& button : _buttons) {
        if (button) {
            button->SetSelected(button->Index == current);
        }
    }
}

void SkinScreen::UpdateMoney() {
    Amount->Text = fmt::format("<sprite=0>{0}", Progress::Money());
}

void SkinScreen::UpdateButtonStates() {
    for (auto& button : _buttons) {
        if (button) {
            button->SetState(Owns(button->Index) ? ButtonState::Unlocked : ButtonState::Locked);
        }
    }
}

engine::Routine SkinScreen::HideNotice(int id) {
    co_await engine::Seconds(2.0f);
    // Each tap takes a new number, so an older timer cannot hide a newer notice: after first taps
    // at 0 and 1.5 seconds, the timer ending at 2 seconds finds 2 instead of its own 1, and the
    // plate goes at 3.5.
    if (id == _noticeId && NoticePlate) {
        NoticePlate->SetActive(false);
    }
}

void SkinScreen::UpdateUnlockButtonState() {
    auto* configuration = engine::Services::Get<Configuration>();
    const int32_t price = configuration != nullptr ? configuration->UnlockPrice : 0;
    Price->Text = fmt::format("<sprite=0>{0}", price);
    // Short of the price the button takes the disabled look, yet still answers a tap with the reason.
    if (auto* face = UnlockButton->GetGameObject().GetComponent<engine::Image>()) {
        // Same limit as the click test: at a price of 500, 500 is green and 499 is grey.
        const bool affordable = Progress::Money() >= price;
        face->Color = affordable ? glm::vec4(0.3f, 0.8f, 0.38f, 1.0f) : glm::vec4(0.62f, 0.64f, 0.72f, 1.0f);
    }
    const int32_t owned = Progress::OwnedSkinCount(SkinCount());
    UnlockButton->GetGameObject().SetActive(owned < SkinCount());
}

}  // namespace game
