#pragma once

#include "engine/ecs/filter.h"
#include "engine/ecs/systems.h"
#include "engine/ecs/world.h"
#include "game/model/components.h"
#include "game/model/game_data.h"
#include "game/model/scene_data.h"

namespace game {

/// Keeps the camera rig on the player: at the player's distance along the centre line of its route's
/// spline, turned with it, plus SceneData.CameraOffset in world axes. Before the race the player has no
/// distance yet; reading it gives it one of 0, so the rig waits at the start of the route (and the
/// standings rank the player from then on).
class SyncCameraToPlayerSystem : public engine::ecs::System {
public:
    void Inject(engine::ecs::Injector& in) override { in(_gameData, _sceneData); }
    void Run() override;

private:
    GameData* _gameData = nullptr;
    SceneData* _sceneData = nullptr;
};

/// Ends the race for the player: the frame the player finishes it requests the Win state, and every
/// runner that has just finished is marked Stopped (so the request is made once).
class AnalyzeFinishSystem : public engine::ecs::System {
public:
    void Inject(engine::ecs::Injector& in) override { in(_gameData, _world, _players, _characters); }
    void Run() override;

private:
    GameData* _gameData = nullptr;
    engine::ecs::World* _world = nullptr;
    engine::ecs::Filter<engine::ecs::Inc<Finished, Player>, engine::ecs::Exc<Stopped>> _players;
    engine::ecs::Filter<engine::ecs::Inc<Finished, CharacterRef>, engine::ecs::Exc<Stopped>> _characters;
};

/// Walks every finished runner from the end of its spline to its route's final point at its running
/// speed; on arrival it stands on the podium block, which rises by its place (first place highest),
/// plays its win animation and shows its place ("#1") above it.
class MoveToFinalPositionSystem : public engine::ecs::System {
public:
    void Inject(engine::ecs::Injector& in) override { in(_sceneData, _finished); }
    void Run() override;

    /// Seconds the podium block takes to rise.
    static constexpr float RiseTime = 0.4f;

private:
    SceneData* _sceneData = nullptr;
    engine::ecs::Filter<engine::ecs::Inc<Finished, TransformRef, Moving, CharacterRef>> _finished;
};

}  // namespace game
