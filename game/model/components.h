#pragma once

// The components the game's systems put on entities. Plain value records: a component added through
// Entity::Get is zero-filled (empty texts, null refs) until its adder sets it; a tag has no fields.
//
// Three kinds of entity carry them:
//  - a runner entity per runner (the player's and each bot's),
//  - a checkpoint entity per checkpoint of each runner's route,
//  - an event entity, carrying exactly one event component (ChangeStateEvent, SpawnCharacterEvent,
//    AnalyzeWordEvent, TakeGem); its consumer handles it in the frame and destroys the entity.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ecs/entity.h"
#include "engine/math/spline.h"
#include "engine/scene/transform.h"
#include "game/model/state.h"

namespace game {

class CharacterView;
class CheckPoint;
class Gem;
class RouteDescription;
class StandingLine;

/// Event: the word the player submitted.
struct AnalyzeWordEvent {
    std::string value;
};

/// Request to make checkpoint `index` of the route the runner's current one; -1 at spawn (none yet).
struct ChangeCheckpoint {
    int index;
};

/// Event: a request for a new game state (see Helper::ChangeState).
struct ChangeStateEvent {
    State NewState;
};

struct CharacterRef {
    engine::Ref<CharacterView> value;
};

/// On a checkpoint entity: the checkpoint it stands for.
struct CheckPointRef {
    engine::Ref<CheckPoint> value;
};

/// The runner's checkpoint entities in route order; element k stands for the route's Checkpoints[k].
struct CheckPointsRef {
    std::vector<engine::ecs::Entity> List;
};

/// Tag: the runner has just passed the position of its next checkpoint.
struct CheckpointReached {};

/// On the player's runner: the word just accepted.
struct CorrectWord {
    std::string value;
};

/// Index of the last checkpoint the runner has cleared, -1 before the first; the next one is value + 1.
struct CurrentCheckpoint {
    int value;
};

struct CurrentPlace {
    /// Rank in the standings, rising from the runner furthest behind (0) to the leader.
    int Index;
    /// Covered share of the route: SplinePosition.value over the spline's length.
    float Percent;
};

/// On the player's runner: a vocabulary word that had already been played.
struct DuplicateWord {
    std::string value;
};

/// On a bot standing at a checkpoint: seconds left before it clears it.
struct FakeWordChoosing {
    float value;
};

/// Finishing place, 1 for the first runner across the end of its route.
struct Finished {
    int index;
};

struct LastBoostTime {
    /// The engine's real time, in seconds, of the bot's last boost.
    float value;
    /// Seconds until the next boost.
    float BoostInterval;
};

/// The runner is running.
struct Moving {
    /// Spline distance units per second.
    float Speed;
};

/// Tag: the player's runner.
struct Player {};

/// Tag: the runner may run on from its checkpoint.
struct Restore {};

struct RouteRef {
    engine::Ref<RouteDescription> value;
};

/// Tag: the player has just stopped at a checkpoint.
struct ShowTargetWordEvent {};

/// Event: make a runner on a route with a skin.
struct SpawnCharacterEvent {
    /// Index into SceneData.Routes.
    int RouteIndex;
    /// Index into Configuration.Characters.
    int CharacterIndex;
    bool isPlayer;
};

/// Distance along the route's spline (of the runner, or of the checkpoint a checkpoint entity stands for).
struct SplinePosition {
    float value;
};

struct SplineRef {
    /// The route's spline; shared with its route, so the pointer never dangles.
    std::shared_ptr<const engine::Spline> value;
    /// The route's sideways offset (see Helper::WithOffset).
    float Offset;
};

struct StandingLineRef {
    engine::Ref<StandingLine> value;
};

/// Tag: the runner's finish has been handled.
struct Stopped {};

/// Event: the player's runner touched this gem.
struct TakeGem {
    engine::Ref<Gem> value;
};

/// On a checkpoint entity: the runner that owns it.
struct TargetPlayer {
    engine::ecs::Entity value;
};

/// The character's transform.
struct TransformRef {
    engine::Ref<engine::Transform> value;
};

/// Tag: the runner stands at a checkpoint.
struct Waiting {};

/// On the player's runner: a word that is not in the vocabulary.
struct WrongWord {
    std::string value;
};

}  // namespace game
