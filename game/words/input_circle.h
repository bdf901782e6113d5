#pragma once

// The letter circle: the player swipes across letter tiles laid out on a ring. InputCircle is the
// input method, Symbol one tile, InputCircleWordSystem turns the primary pointer into a word and
// submits it as an AnalyzeWordEvent on release.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/ecs/systems.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/scene/transform.h"
#include "game/words/input_ui.h"

namespace engine {
class LineRenderer;
class SpriteRenderer;
class TextMesh;
}  // namespace engine

namespace game {

class Configuration;
struct GameData;
class UI;

/// One letter tile of the circle. The template carries a 2D collider on the same object: touches find
/// the tile through it, and the centre of its bounds is the tile's point on the swipe and help lines.
class Symbol : public engine::Behaviour {
public:
    engine::Ref<engine::TextMesh> Label;
    /// The tile's background; optional.
    engine::Ref<engine::SpriteRenderer> Back;
    glm::vec4 SelectedColor{1.0f};
    glm::vec4 NormalColor{1.0f};

    char Letter() const { return _letter; }

    /// Shows `letter`, upright whatever the tile's angle on the ring.
    void Set(char letter);
    void SetSelected(bool state);

    /// The centre of the tile's collider bounds in world space (the tile's own position without one).
    glm::vec3 Center() const;

private:
    char _letter = 0;
};

class InputCircle : public IInputUI {
public:
    /// The swipe in progress.
    struct State {
        /// The selected tiles in the order they were entered.
        std::vector<engine::Ref<Symbol>> Selected;
        /// The tile entered last; none at first, and kept after a release.
        engine::Ref<Symbol> LastSymbol;
    };

    /// One letter tile, copied once per letter and only rotated about Root.
    engine::Ref<engine::Template> SymbolTemplate;
    /// Parent of the tiles; its position is the centre of the circle.
    engine::Ref<engine::Transform> Root;
    /// Turns the pointer into world points and draws the circle over the race view.
    engine::Ref<engine::Camera> Camera;
    /// The swipe line through the selected tiles.
    engine::Ref<engine::LineRenderer> LineRenderer;
    engine::Ref<engine::TextMesh> CurrentWordLabel;
    /// Where CurrentWordLabel stands in the race and at a door: showing the door's layout moves it down
    /// at once; it goes back up in the next update, so that the door word's animation starts where the
    /// word was made.
    WordLabelPlaces WordLabelY;
    /// Shown while the player must make a checkpoint's word.
    engine::Ref<engine::GameObject> TargetWordLayout;
    State CurrentState;
    /// The help path of ShowHelp; the help pointer among its children walks along it.
    engine::Ref<engine::LineRenderer> HelpLineRenderer;

    void Init(const std::string& letters) override;
    void ShowTargetWordLayout(bool state) override;
    void WordAnimation(GameData& gameData, const std::string& word, glm::vec4 color) override;
    void Show(bool state) override;
    bool IsShown() const override;
    void Initialize(GameData& gameData) override;
    void ShowHelp(const std::string& word, bool state) override;
    InputView Describe() const override;
    void TilePositions(std::vector<glm::vec2>& out) const override;
    void Shake() override;
    void Shuffle() override;

    /// The tiles in layout order (destroyed ones read null until the next Init).
    const std::vector<engine::Ref<Symbol>>& Symbols() const { return _symbols; }

    /// The letters as they stand around the ring now, place by place from the place of the first letter
    /// given to Init (a shuffle changes it, Init restores the given order).
    std::string RingOrder() const;

protected:
    void Update() override;

private:
    void PlaceTile(size_t index, float degrees);
    /// Camera's window projector, worked out again only when the camera moved or its lens or the
    /// window changed (Describe is asked every frame).
    engine::Camera::ScreenProjector Projector() const;

    /// What the kept projector was made from.
    struct ProjectorFor {
        const engine::Camera* Camera = nullptr;
        uint64_t Version = 0;
        engine::Projection Projection = engine::Projection::Perspective;
        float FieldOfView = 0.0f;
        float OrthographicSize = 0.0f;
        float NearClip = 0.0f;
        float FarClip = 0.0f;
        glm::ivec2 Window{0};
        bool operator==(const ProjectorFor&) const = default;
    };
    mutable ProjectorFor _projectorFor;
    mutable std::optional<engine::Camera::ScreenProjector> _projector;

    std::vector<engine::Ref<Symbol>> _symbols;
    /// The place on the ring of each tile of _symbols (Init puts tile i on place i).
    std::vector<int> _places;
    /// The word of the help path on show, so that a shuffle can draw it again over the new places.
    std::string _helpWord;
};

/// Turns touches on the letter circle into a word: press on a tile, swipe across more, swipe back to
/// take the last one off, release to submit.
class InputCircleWordSystem : public engine::ecs::System {
public:
    /// True from a press on a tile until the release that submits the word.
    bool StartInput = false;

    void Inject(engine::ecs::Injector& in) override;
    void Run() override;

private:
    /// Releases the word made: the tiles go back, an AnalyzeWordEvent carries the word.
    void Submit(InputCircle& circle, engine::LineRenderer& line);
    void TypeKeys(InputCircle& circle, engine::LineRenderer& line);
    void AddLetter(InputCircle& inputCircle, Symbol& symbol, engine::LineRenderer& lineRenderer,
                   glm::vec3 position);

    GameData* _gameData = nullptr;
    engine::ecs::World* _world = nullptr;
    UI* _ui = nullptr;
    Configuration* _configuration = nullptr;
};

}  // namespace game
