#pragma once

// The on-screen keyboard: tapped tiles leave their home row and glide into the word row, a second tap
// sends a tile home, the enter key submits the word. InputKeyboard is the input method, KeyboardSymbol
// one tile, InputKeyboardWordSystem reads the taps (and, on desktop, the physical keys).

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/ecs/systems.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/scene/transform.h"
#include "game/words/input_ui.h"

namespace engine {
class Camera;
class Collider2D;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace game {

class Configuration;
struct GameData;
class UI;

/// One keyboard tile; its letter is the text of its Label. The template carries a 2D collider on the
/// same object.
class KeyboardSymbol : public engine::Behaviour {
public:
    engine::Ref<engine::TextMesh> Label;
    /// The tile's background; optional.
    engine::Ref<engine::SpriteRenderer> Back;
    glm::vec4 SelectedColor{1.0f};
    glm::vec4 NormalColor{1.0f};
    /// Width and height; the tile's position is its lower left corner.
    glm::vec2 Size{1.0f};
    /// In the word row.
    bool Taken = false;
    /// Index in InputKeyboard::Letters, which is its home slot.
    int32_t StartIndex = 0;
    /// The slot it glides to: StartIndex at home, its place in the word in the word row.
    int32_t Current = 0;

    void Set(char letter);
    void SetSelected(bool state);
    /// The first character of the label, or 0 when it is empty.
    char Letter() const;
};

class InputKeyboard : public IInputUI {
public:
    /// One letter tile, copied once per letter. Its Size.x is the slot width of both rows.
    engine::Ref<engine::Template> SymbolTemplate;
    /// The home row: parent of the free tiles.
    engine::Ref<engine::Transform> Root;
    /// The word row: parent of the taken tiles, in word order.
    engine::Ref<engine::Transform> WordRoot;
    engine::Ref<engine::Camera> Camera;
    engine::Ref<engine::TextMesh> CurrentWordLabel;
    /// Where CurrentWordLabel stands in the race and at a door: showing the door's layout moves it down
    /// at once; it goes back up in the next update, so that the door word's animation starts where the
    /// word was made.
    WordLabelPlaces WordLabelY;
    engine::Ref<engine::GameObject> TargetWordLayout;
    /// Every tile, in the order of the letters given to Init.
    std::vector<engine::Ref<KeyboardSymbol>> Letters;
    /// Local units per second at which tiles glide to their slots.
    float SymbolSpeed = 12.0f;
    /// The enter key; its object is on only while the word is not empty.
    engine::Ref<engine::Collider2D> EnterButton;

    void Init(const std::string& letters) override;
    void ShowTargetWordLayout(bool state) override;
    void WordAnimation(GameData& gameData, const std::string& word, glm::vec4 color) override;
    void Show(bool state) override;
    bool IsShown() const override;
    void Initialize(GameData& gameData) override;
    /// Lights the free tiles that spell `word`, one bouncing after another (the tutorial's hint); off
    /// gives every free tile its normal color back.
    void ShowHelp(const std::string& word, bool state) override;
    InputView Describe() const override;
    void Shake() override;
    void Shuffle() override;

    /// Puts every tile at once on its slot for its index in Letters.
    void Reorder();
    /// The local position of slot `index` in the tile's row: rows of n tiles, w apart, centred on
    /// their parent (n is the word row's child count for a taken tile, the number of Letters else).
    glm::vec3 GetTargetPosition(const KeyboardSymbol& symbol, int32_t index) const;

protected:
    void Update() override;

private:
    /// The width of SymbolTemplate's tile (read from its copies).
    float SlotWidth() const;
    /// Shrinks both rows evenly when the letters would not fit the camera's view across (narrow
    /// screens, long letter sets); never grows them.
    void FitRows();
};

/// Turns taps on the keyboard into a word; the enter key submits it.
class InputKeyboardWordSystem : public engine::ecs::System {
public:
    void Inject(engine::ecs::Injector& in) override;
    void Run() override;

private:
    void Submit(InputKeyboard& keyboard);
    void Toggle(InputKeyboard& keyboard, KeyboardSymbol& symbol);

    GameData* _gameData = nullptr;
    engine::ecs::World* _world = nullptr;
    UI* _ui = nullptr;
    Configuration* _configuration = nullptr;
};

}  // namespace game
