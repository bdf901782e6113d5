#pragma once

#include <string>

#include "engine/render/display.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/widgets.h"

// Small motions that make the screens feel alive. They drive only their own object's scale or a
// label's text, so they never fight the screens' logic.

namespace game {

/// Breathes its object's scale around 1 (a start hint, an offer button).
class Pulse : public engine::Behaviour {
public:
    /// Largest extra scale, e.g. 0.06 for 6 %.
    float Amount = 0.06f;
    /// Breaths per second.
    float Speed = 1.2f;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float _phase = 0.0f;
};

/// Pops its label when the text changes (the countdown numbers).
class PopOnTextChange : public engine::Behaviour {
public:
    engine::Ref<engine::Label> Label;
    /// Scale at the start of the pop; it settles to 1 over Duration seconds.
    float From = 1.6f;
    float Duration = 0.35f;

protected:
    void Update() override;

private:
    std::string _last;
    float _age = 1e9f;
};

/// The menu's invitation to tap: every Period seconds the hand presses (shrinks a little and comes
/// back) and a ring spreads out under its finger and fades. Runs on real time.
class TapInvite : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> Hand;
    engine::Ref<engine::Image> Ring;
    float Period = 1.6f;
    /// Where the hand and its ring stand (their anchored position) when the window is wider than tall;
    /// otherwise they keep the place they were built at.
    glm::vec2 WideHandPosition{0.0f};

protected:
    void OnEnable() override;
    void Update() override;

private:
    float _time = 0.0f;
    bool _tallPlaceKnown = false;
    glm::vec2 _tallHand{0.0f};
    glm::vec2 _tallRing{0.0f};
};

/// Places its object one way in a tall window and another in a wide one (landscape): the rectangle's
/// tall placement is what it was built with; the wide one is given here.
class WidePlacement : public engine::Behaviour {
public:
    glm::vec2 WideAnchor{0.5f};
    glm::vec2 WidePivot{0.5f};
    glm::vec2 WidePosition{0.0f};
    glm::vec2 WideSize{100.0f};

protected:
    void Update() override;

private:
    bool _tallKnown = false;
    glm::vec2 _tallAnchor{0.5f};
    glm::vec2 _tallPivot{0.5f};
    glm::vec2 _tallPosition{0.0f};
    glm::vec2 _tallSize{100.0f};
};

/// Keeps a screen inside the part of the window the device leaves free (engine::Display::SafeArea: a
/// notch, rounded corners): stretches its object over its parent, inset by the safe-area insets, so
/// everything hung from the screen's edges stays clear of them. With Bleed it does the reverse and
/// reaches out past its parent by the insets: a dim backdrop under a fitted screen still covers the
/// whole window.
class SafeAreaFit : public engine::Behaviour {
public:
    bool Bleed = false;

    /// Applies the current insets now (also done every frame).
    void Fit();

protected:
    void Update() override { Fit(); }
};

/// The safe-area insets in canvas units (the window's shorter side measures 1080).
engine::SafeAreaInsets SafeAreaInCanvasUnits();

/// Keeps a centred panel, with its ribbon standing out above it, inside the part of the window the
/// banner and the safe area leave: shrinks it (never grows it) and centres it there. For short windows
/// (landscape).
class FitPanel : public engine::Behaviour {
public:
    /// How far the ribbon reaches above the panel's top edge, in canvas units.
    float ExtraTop = 80.0f;
    /// Space kept free above and below, in canvas units.
    float Margin = 24.0f;

protected:
    void Update() override;
};

/// Three dots under a loading text that swell in turn; runs on real time, so it moves during scene
/// loads and when the game is paused.
class LoadingDots : public engine::Behaviour {
protected:
    void Update() override;
};

/// Shows the stored money as "<sprite=0>{0}" and keeps it current.
class MoneyCounter : public engine::Behaviour {
public:
    engine::Ref<engine::Label> Label;

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Refresh();
    int _shown = -1;
};

}  // namespace game
