#pragma once

#include <memory>

#include <cstdint>
#include <vector>

#include "engine/flow/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/tween/ease.h"
#include "engine/ui/widgets.h"
#include "game/screens/event.h"
#include "game/screens/screen.h"

namespace game {

enum class ButtonState : int32_t { None = 0, Unlocked = 1, Locked = 2 };

/// An authored punch animation.
struct TweenParameters {
    /// Punch strength (scale units).
    float Value = 0.2f;
    /// Seconds.
    float Duration = 0.25f;
    /// Easing of the animation over its duration (time 0 to 1 in, progress out).
    engine::AnimationCurve Curve = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    /// Seconds before the animation starts (not used by the skin screen).
    float Delay = 0.0f;
};

/// One skin on the skin screen: its icon, a lock while locked, a mark while selected.
class SkinButton : public engine::Behaviour {
public:
    /// The clickable part; when unset at start, the button on the same object.
    engine::Ref<engine::Button> Button;
    /// Index of the skin in Configuration.Characters.
    int32_t Index = 0;
    /// Every image here shows the skin's icon.
    std::vector<engine::Ref<engine::Image>> Icon;
    /// Selection mark; its own active flag is the button's selected state.
    engine::Ref<engine::GameObject> Selected;
    /// Shown for an owned skin.
    engine::Ref<engine::GameObject> UnlockedRoot;
    /// Shown for a locked skin.
    engine::Ref<engine::GameObject> LockedRoot;
    ButtonState State = ButtonState::None;
    /// Raised with this button when it is clicked.
    Event<SkinButton&> Clicked;
    /// The punch of the random grant.
    TweenParameters PunchParameters;

    bool IsSelected() const;
    void SetState(ButtonState state);
    void SetSelected(bool state);
    /// Starts a punch of the button's scale and returns its duration at once.
    float DoPunch();

protected:
    void Start() override;
    void OnDestroy() override;
};

/// Picks the skin the player races with, and buys a randomly chosen locked skin for money.
class SkinScreen : public Screen {
public:
    engine::Ref<engine::Button> BackButton;
    /// Buys a random locked skin.
    engine::Ref<engine::Button> UnlockButton;
    /// The player's money.
    engine::Ref<engine::Label> Amount;
    /// Parent of the skin buttons.
    engine::Ref<engine::Transform> Root;
    /// Copied once per skin; its root carries a SkinButton.
    engine::Ref<engine::Template> SkinButtonTemplate;
    /// The unlock price.
    engine::Ref<engine::Label> Price;
    /// A short word on the panel ("Not enough money yet"), shown for a moment; on its plate.
    engine::Ref<engine::Label> Notice;
    engine::Ref<engine::GameObject> NoticePlate;

    /// Showing also shows the preview and brings the buttons, selection, money and unlock button up to
    /// date; hiding hides the preview.
    void Show(bool state) override;
    void OnBackClick();
    void OnSkinClicked(SkinButton& button);
    void OnUnlockButtonClick();
    /// Asks for the player's runner to be remade with skin `skinIndex` on its current route.
    static void SpawnPlayer(int skinIndex);
    /// The picture of skin `index` (null when the configuration has none for it).
    static std::shared_ptr<engine::Sprite> IconOf(int32_t index);

    /// The skin buttons in skin-index order (made on the first showing).
    const std::vector<engine::Ref<SkinButton>>& Buttons() const { return _buttons; }
    /// True while a random grant is running.
    bool IsGranting() const { return _granting; }

protected:
    void Start() override;
    void OnDisable() override;

private:
    void CheckButtons();
    void UpdateSelected();
    void UpdateMoney();
    void UpdateButtonStates();
    void UpdateUnlockButtonState();
    engine::Routine Grant();
    engine::Routine HideNotice(int id);
    /// Puts the runner in the granted skin (stored at the click); the screen's look is updated separately.
    void CompleteGrant();

    std::vector<engine::Ref<SkinButton>> _buttons;
    int _noticeId = 0;
    bool _granting = false;
    int32_t _grantedSkin = -1;
    bool _grantStored = false;
};

}  // namespace game
