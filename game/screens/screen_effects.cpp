/*
 * Small per-frame behaviours that animate, place and fit pieces of the screens, plus a money label
 * that follows the stored amount. Scales and positions are set outright, not added to the last
 * frame's, and the motions run on unscaled or real time. SafeAreaInCanvasUnits turns device insets
 * into canvas units for both SafeAreaFit and FitPanel.
 */
#include "game/screens/screen_effects.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/render/display.h"
#include "engine/scene/game_object.h"
#include "engine/settings/settings.h"
#include "engine/ui/rect_transform.h"
#include "game/model/ui.h"
#include "game/persistence/progress.h"

namespace game {

namespace {
constexpr float Tau = 6.2831853f;

void SetUniformScale(engine::GameObject& go, float scale) {
    go.GetTransform().LocalScale = glm::vec3(scale, scale, 1.0f);
}
}  // namespace

void Pulse::OnEnable() {
    _phase = 0.0f;
}

void Pulse::Update() {
    _phase += engine::Time::UnscaledDeltaTime() * Speed;
    _phase -= std::floor(_phase);
    // The cosine term runs from 0 to 2 and back, so the scale goes from 1 to 1 + Amount: with
    // 0.06, between 1 and 1.06.
    SetUniformScale(GetGameObject(), 1.0f + Amount * 0.5f * (1.0f - std::cos(_phase * Tau)));
}

engine::SafeAreaInsets SafeAreaInCanvasUnits() {
    const glm::ivec2 window = engine::Display::Size();
    const int shorter = std::min(window.x, window.y);
    if (shorter <= 0) {
        return {};
    }
    // A window 540 units on its shorter side gives 2, so an inset of 20 becomes 40.
    const float perWindowUnit = 1080.0f / static_cast<float>(shorter);
    const engine::SafeAreaInsets insets = engine::Display::SafeArea();
    return {insets.Top * perWindowUnit, insets.Right * perWindowUnit, insets.Bottom * perWindowUnit,
            insets.Left * perWindowUnit};
}

void SafeAreaFit::Fit() {
    auto* rect = GetComponent<engine::RectTransform>();
    if (rect == nullptr) {
        return;
    }
    const engine::SafeAreaInsets insets = SafeAreaInCanvasUnits();
    const float sign = Bleed ? -1.0f : 1.0f;
    rect->Stretch(sign * insets.Left, sign * insets.Top, sign * insets.Right, sign * insets.Bottom);
}

void FitPanel::Update() {
    auto* rect = GetComponent<engine::RectTransform>();
    const glm::ivec2 window = engine::Display::Size();
    if (rect == nullptr || window.x <= 0 || window.y <= 0 || rect->SizeDelta.y <= 0.0f) {
        return;
    }
    // Canvas units: the window's shorter side measures 1080.
    const float canvasHeight =
        1080.0f * static_cast<float>(window.y) / static_cast<float>(std::min(window.x, window.y));
    float banner = 0.0f;
    const auto* ui = engine::Services::Get<UI>();
    if (ui != nullptr && ui->BannerBack && ui->BannerBack->GetGameObject().ActiveInHierarchy()) {
        if (const auto* back = ui->BannerBack->GetGameObject().GetComponent<engine::RectTransform>()) {
            banner = back->SizeDelta.y;
        }
    }
    // The panel is centred in its screen, which the safe area has already shrunk; the banner at the
    // window's bottom edge covers only what reaches above the bottom inset.
    const engine::SafeAreaInsets insets = SafeAreaInCanvasUnits();
    banner = std::max(0.0f, banner - insets.Bottom);
    const float room = canvasHeight - insets.Top - insets.Bottom - banner - 2.0f * Margin;
    // SizeDelta does not change with the scale, so shrinking does not feed back into the next
    // frame. With 882 units of room, a panel of 1000 and a ribbon of 80 get 882 / 1080, about
    // 0.82.
    const float scale = std::min(1.0f, room / (rect->SizeDelta.y + ExtraTop));
    GetTransform().LocalScale = glm::vec3(scale, scale, 1.0f);
    // Negative y moves the panel up: half the banner lifts it clear of the bottom, and half the
    // scaled ribbon lowers it so that panel and ribbon are centred together.
    rect->AnchoredPosition.y = -0.5f * banner + 0.5f * ExtraTop * scale;
}

void WidePlacement::Update() {
    auto* rect = GetComponent<engine::RectTransform>();
    if (rect == nullptr) {
        return;
    }
    // The built placement must be saved before the first Place call overwrites it; the flag keeps
    // a later frame from saving the wide one as tall.
    if (!_tallKnown) {
        _tallAnchor = rect->AnchorMin;
        _tallPivot = rect->Pivot;
        _tallPosition = rect->AnchoredPosition;
        _tallSize = rect->SizeDelta;
        _tallKnown = true;
    }
    const glm::ivec2 window = engine::Display::Size();
    if (window.x > window.y) {
        rect->Place(WideAnchor, WideSize, WidePosition, WidePivot);
    } else {
        rect->Place(_tallAnchor, _tallSize, _tallPosition, _tallPivot);
    }
}

void TapInvite::OnEnable() {
    _time = 0.0f;
}

void TapInvite::Update() {
    auto* handRect = Hand ? Hand->GetGameObject().GetComponent<engine::RectTransform>() : nullptr;
    auto* ringRect = Ring ? Ring->GetGameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (handRect != nullptr && ringRect != nullptr) {
        // Saved once, before the positions are changed below; the ring's offset from the hand is
        // kept in the wide place too.
        if (!_tallPlaceKnown) {
            _tallHand = handRect->AnchoredPosition;
            _tallRing = ringRect->AnchoredPosition;
            _tallPlaceKnown = true;
        }
        const glm::ivec2 window = engine::Display::Size();
        const bool wide = window.x > window.y;
        handRect->AnchoredPosition = wide ? WideHandPosition : _tallHand;
        ringRect->AnchoredPosition = wide ? WideHandPosition + (_tallRing - _tallHand) : _tallRing;
    }
    _time += engine::Time::UnscaledDeltaTime();
    const float t = std::fmod(_time, Period) / Period;
    // The press: a quick dip in the first fifth of the period and back.
    const float press = t < 0.2f ? std::sin(t / 0.2f * Tau * 0.5f) : 0.0f;
    if (Hand) {
        Hand->LocalScale = glm::vec3(1.0f - 0.14f * press, 1.0f - 0.14f * press, 1.0f);
    }
    if (Ring) {
        // The ring starts at the bottom of the press and spreads for the next half period.
        const float r = std::clamp((t - 0.1f) / 0.5f, 0.0f, 1.0f);
        Ring->GetTransform().LocalScale = glm::vec3(0.3f + 0.9f * r, 0.3f + 0.9f * r, 1.0f);
        // Outside the spread the ring is transparent; within it, alpha falls from 0.55 to 0 while
        // the scale grows from 0.3 to 1.2.
        Ring->Color.a = r > 0.0f && r < 1.0f ? 0.55f * (1.0f - r) : 0.0f;
    }
}

void PopOnTextChange::Update() {
    if (!Label) {
        return;
    }
    if (Label->Text != _last) {
        _last = Label->Text;
        _age = 0.0f;
    }
    _age += engine::Time::UnscaledDeltaTime();
    const float t = std::clamp(_age / std::max(Duration, 1e-3f), 0.0f, 1.0f);
    // Out-back: overshoots slightly below 1 before it settles, which reads as a bounce.
    const float settle = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    // With From at 1.6, the scale halfway through is 1.6 - 0.6 * 0.875 = 1.075, so most of the pop
    // is over early.
    SetUniformScale(GetGameObject(), From + (1.0f - From) * settle);
}

void LoadingDots::Update() {
    const float time = static_cast<float>(engine::Time::RealtimeSinceStartup());
    int i = 0;
    for (engine::Transform* dot : GetTransform().Children()) {
        // Each dot runs 0.22 of a cycle behind the one before; a cycle lasts 1 / 1.6 = 0.625
        // seconds. The negative half of the sine is cut off, so a dot rests at 0.7 between swells.
        const float phase = time * 1.6f - static_cast<float>(i) * 0.22f;
        const float wave = std::max(0.0f, std::sin((phase - std::floor(phase)) * Tau));
        dot->LocalScale = glm::vec3(0.7f + 0.5f * wave, 0.7f + 0.5f * wave, 1.0f);
        ++i;
    }
}

void MoneyCounter::OnEnable() {
    _shown = -1;
    Refresh();
}

void MoneyCounter::Update() {
    Refresh();
}

void MoneyCounter::Refresh() {
    if (!engine::Settings::IsOpen()) {
        return;
    }
    const int money = Progress::Money();
    // Compares first, so the text is rebuilt only on a change or after OnEnable has reset _shown
    // to -1. Without a label _shown stays as it was, and a label set later is still filled.
    if (Label && money != _shown) {
        _shown = money;
        Label->Text = fmt::format("<sprite=0>{0}", money);
    }
}

}  // namespace game
