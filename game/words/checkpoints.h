#pragma once

// Checkpoints: the four systems that stop a runner at its next door and let it go again (the door
// itself, CheckPoint, is a record of the model: game/model/checkpoint.h).
//
//  - AnalyzeCheckpointReachSystem: a running runner past its next checkpoint gets CheckpointReached.
//  - DoCheckpointReachSystem: stops it (Waiting, no Moving); the player gets ShowTargetWordEvent, a bot
//    a thinking time (FakeWordChoosing).
//  - FakeWaitingSystem: counts a bot's thinking time down, then opens the door and lets it run on.
//  - ChangeInputCircleCheckpointSystem: moves the runner's checkpoint index on and, for the player, gives
//    the input method the letters of the checkpoint just cleared.

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/ecs/filter.h"
#include "engine/ecs/systems.h"
#include "engine/math/spline.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/model/checkpoint.h"
#include "game/model/components.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/scene_data.h"
#include "game/words/vocabulary.h"

namespace game {

/// Adds CheckpointReached to every running runner whose distance is past the position of its next
/// checkpoint (CurrentCheckpoint + 1, in the order of the route's list). Exactly at the position is
/// not past it; after the last checkpoint nothing is tested.
class AnalyzeCheckpointReachSystem : public engine::ecs::System {
public:
    void Inject(engine::ecs::Injector& in) override { in(_world, _runners); }
    void Run() override;

private:
    engine::ecs::World* _world = nullptr;
    engine::ecs::Filter<engine::ecs::Inc<CharacterRef, CurrentCheckpoint, CheckPointsRef, SplinePosition>,
                        engine::ecs::Exc<Waiting>>
        _runners;
};

/// Stops every runner that has just reached its checkpoint where it stands: the player is handed on to
/// the target word (ShowTargetWordEvent), a bot draws its thinking time from MinBotTime to MaxBotTime.
class DoCheckpointReachSystem : public engine::ecs::System {
public:
    void Inject(engine::ecs::Injector& in) override { in(_configuration, _reached); }
    void Run() override;

private:
    Configuration* _configuration = nullptr;
    engine::ecs::Filter<engine::ecs::Inc<CharacterRef, CheckpointReached>> _reached;
};

/// Counts down the thinking time of every bot standing at a checkpoint; on the first frame it falls
/// below zero the bot opens the door, moves its checkpoint index on and may run again (Restore).
class FakeWaitingSystem : public engine::ecs::System {
public:
    void Inject(engine::ecs::Injector& in) override { in(_thinking); }
    void Run() override;

private:
    engine::ecs::Filter<engine::ecs::Inc<FakeWordChoosing, Waiting, RouteRef>> _thinking;
};

/// Applies ChangeCheckpoint requests: the runner's CurrentCheckpoint becomes the requested index. For
/// the player the input method then offers that checkpoint's letters and is shown, or is hidden when
/// the index names no checkpoint (-1 at spawning: no letters before the first door).
class ChangeInputCircleCheckpointSystem : public engine::ecs::System {
public:
    void Inject(engine::ecs::Injector& in) override { in(_gameData, _sceneData, _configuration, _changes); }
    void Run() override;

private:
    GameData* _gameData = nullptr;
    SceneData* _sceneData = nullptr;
    Configuration* _configuration = nullptr;
    engine::ecs::Filter<engine::ecs::Inc<ChangeCheckpoint, RouteRef>> _changes;
};

}  // namespace game
