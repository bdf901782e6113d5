#pragma once

// The input-method interface: the rest of the game drives the letter circle (game/words/input_circle.h) and
// the on-screen keyboard (game/words/input_keyboard.h) through it without knowing which one is active. The
// active one sits in GameData.InputCircle.
//
// Both input methods draw on their own layer (InputLayer) with their own orthographic overlay camera,
// which joins the race camera's stack in Initialize; the race camera leaves that layer out.
//
// Scripted players and the state dump read an input method through Describe():
//
//     InputView view = gameData.InputCircle->Describe();
//     std::optional<std::vector<glm::vec2>> taps = PlanWord(view, "note");
//     // circle: press on (*taps)[0], move to each next point (one move per frame), release.
//     // keyboard: tap each point in turn, then tap view.EnterScreenPosition.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/behaviour.h"

namespace game {

struct GameData;

/// The layer of the input methods' tiles, lines and labels; only their own cameras draw it.
constexpr int InputLayer = 5;

enum class InputKind { Circle, Keyboard };

/// One letter tile as a player sees it.
struct InputTileView {
    char Letter = 0;
    /// In the word being made (a selected circle tile, a keyboard tile in the word row).
    bool Taken = false;
    /// Where to touch it, in window units (origin top-left, y down), as engine/input takes them.
    glm::vec2 ScreenPosition{0.0f};
};

/// A snapshot of an input method for scripted players, the autoplay and the state dump.
struct InputView {
    InputKind Kind = InputKind::Circle;
    bool Shown = false;
    /// The tiles in layout order (the order of the letters given to Init).
    std::vector<InputTileView> Tiles;
    /// The text of the current-word label.
    std::string CurrentWordText;
    /// Keyboard only: whether the enter key is on, and where to tap it (known even while it is off).
    bool EnterShown = false;
    glm::vec2 EnterScreenPosition{0.0f};
};

/// The input method on the root of its template (a behaviour, so GameData can keep a Ref to it).
class IInputUI : public engine::Behaviour {
public:
    /// Lays out one tile per character of `letters`, replacing the previous tiles.
    virtual void Init(const std::string& letters) = 0;
    /// Switches the decoration shown while a checkpoint's word must be made.
    virtual void ShowTargetWordLayout(bool state) = 0;
    /// Plays the rising, fading word animation of `word` in `color`.
    virtual void WordAnimation(GameData& gameData, const std::string& word, glm::vec4 color) = 0;
    /// Switches the whole input method on or off.
    virtual void Show(bool state) = 0;
    /// On itself and with all its parents.
    virtual bool IsShown() const = 0;
    /// Joins the input method's own camera to the race camera's stack, as an overlay.
    virtual void Initialize(GameData& gameData) = 0;
    /// Shows or hides the help path that spells `word` on the tiles (an empty word hides nothing more).
    virtual void ShowHelp(const std::string& word, bool state) = 0;

    /// What a player sees now: the tiles, their screen points and the current-word label.
    virtual InputView Describe() const = 0;
    /// The tiles' screen points alone, as Describe gives them, into `out` (emptied first): for what asks
    /// every frame and needs nothing else of the view.
    virtual void TilePositions(std::vector<glm::vec2>& out) const {
        out.clear();
        for (const InputTileView& tile : Describe().Tiles) {
            out.push_back(tile.ScreenPosition);
        }
    }

    /// A short sideways shake of the tiles: the word made was not taken.
    virtual void Shake() {}
    /// The same letters in a new order, moved there in a short animation. Nothing happens while a
    /// word is being made.
    virtual void Shuffle() {}
};

/// The screen points to touch, in order, to make `word` from the free tiles of `view`: for each
/// character the first tile in layout order with that letter that is neither taken nor used by an
/// earlier character. Letters match exactly. None when some character has no such tile.
std::optional<std::vector<glm::vec2>> PlanWord(const InputView& view, std::string_view word);

/// The first free tile carrying `letter`, or none.
const InputTileView* FindFreeTile(const InputView& view, char letter);

}  // namespace game
