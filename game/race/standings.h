#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/ecs/filter.h"
#include "engine/ecs/systems.h"
#include "engine/render/renderers.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/template.h"
#include "engine/scene/transform.h"
#include "game/model/components.h"
#include "game/model/game_data.h"

namespace engine {
class Camera;
}

namespace game {

/// One line of the standings board: a bar in the runner's road color with its name and progress.
class StandingLine : public engine::Cloneable<StandingLine, engine::Behaviour> {
public:
    /// The bar; spawning colors it with the runner's road color, StandingSystem sets its width.
    engine::Ref<engine::SpriteRenderer> Back;
    /// The runner's name ("you" for the player).
    engine::Ref<engine::TextMesh> Label;
    /// Progress ("37.50%") or, once finished, the finishing place ("#1").
    engine::Ref<engine::TextMesh> Percent;
    /// Bar widths by rank: PlaceSize[PlaceSize.size() - 1 - Index] is the width for place index Index,
    /// so the leader's width is the first entry. Needs at least one entry per runner.
    std::vector<float> PlaceSize;
    /// Optional round end drawn at the bar's left end, in the bar's color.
    engine::Ref<engine::SpriteRenderer> Cap;

    /// Puts the runner's progress on Percent: its finishing place once `finished`, else `figure` (a
    /// percentage). The text is made again only when what it shows changes.
    void ShowProgress(bool finished, int place, float figure);

protected:
    void Update() override;

private:
    /// What Percent was last given, and which text mesh it went to (by instance id: 0 is none).
    struct Shown {
        uint64_t On = 0;
        bool Finished = false;
        int Place = 0;
        float Figure = 0.0f;
    };
    Shown _shown;
};

/// The standings board: lines of every runner, in race order, in the top corner of the screen. Drawn
/// over the race by its own orthographic camera (on the board's own layer), which joins the overlay
/// stack of every base camera while the board is shown.
class Standings : public engine::Cloneable<Standings, engine::Behaviour> {
public:
    /// Copied once per runner as a child of Root by spawning.
    engine::Ref<engine::Template> LineTemplate;
    /// Parent of all lines; level set-up puts its x at the right edge of the view.
    engine::Ref<engine::Transform> Root;
    /// Offset between two neighbouring places in the lines' local space; place index i rests at Size * i.
    glm::vec3 Size{0.0f, 0.5f, 0.0f};
    /// Local units per second at which a line slides to its resting point.
    float MoveSpeed = 1.0f;
    /// The board's own overlay camera (null: the board is only drawn by cameras that see its layer).
    engine::Ref<engine::Camera> Camera;

    /// The layer the board's objects are on; only its own camera draws it.
    static constexpr int Layer = 6;
    /// Where the board stands in the world: far below any level, out of every race camera's reach.
    static constexpr float Depth = -2000.0f;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
};

/// Ranks the runners every frame: progress as a share of each runner's own route, finished runners above
/// every runner still on the road (the first finisher highest), place index 0 for the runner furthest
/// behind.
class StandingPlaceSystem : public engine::ecs::System {
public:
    void Inject(engine::ecs::Injector& in) override { in(_gameData, _runners); }
    void Run() override;

private:
    GameData* _gameData = nullptr;
    engine::ecs::Filter<engine::ecs::Inc<SplineRef, SplinePosition, CurrentPlace>> _runners;
    /// A runner's sort keys, read once per frame, and its slot in the filter.
    struct Ranked {
        bool Finished;
        int FinishIndex;
        float Percent;
        int Slot;
    };
    std::vector<Ranked> _list;
};

/// A line's progress text: "{0:F2}%" of `percent` clamped to 0..100 (NaN shows 0.00%). The same
/// figures as the general formatter, without its cost: every line is written every frame.
std::string PercentText(float percent);

/// Slides every runner's line to its place, writes its progress ("{0:F2}%") or finishing place ("#{0}")
/// and eases its bar towards the width of its place.
class StandingSystem : public engine::ecs::System {
public:
    void Inject(engine::ecs::Injector& in) override { in(_gameData, _lines); }
    void Run() override;

private:
    GameData* _gameData = nullptr;
    engine::ecs::Filter<engine::ecs::Inc<CharacterRef, CurrentPlace, StandingLineRef>> _lines;
};

}  // namespace game
