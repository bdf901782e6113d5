#pragma once

// Checkpoints: the door behaviour on every checkpoint of a route, and the four systems that stop a
// runner at its next door and let it go again.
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
#include "game/core/components.h"
#include "game/core/configuration.h"
#include "game/core/game_data.h"
#include "game/core/scene_data.h"
#include "game/words/vocabulary.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

/// A checkpoint door along a route: the runner stops here until its word is made (the player) or
/// its thinking time is up (a bot). A descendant of its route's object.
class CheckPoint : public engine::Behaviour {
public:
    /// The letters offered here, one character per tile, in tile order.
    std::string Letters;
    /// The target word and its picture.
    std::shared_ptr<WordAsset> Word;
    /// The route's spline.
    std::shared_ptr<engine::Spline> Spline;
    /// Distance along Spline at which the checkpoint stands.
    float Position = 0.0f;
    /// Shows Word's picture; switched on at level set-up.
    engine::Ref<engine::SpriteRenderer> Image;
    /// The checkpoint's own view (a virtual camera of the rig's camera), on while the player stands here.
    engine::Ref<engine::GameObject> Camera;
    /// The door, lowered and switched off when the checkpoint is cleared.
    engine::Ref<engine::Transform> Door;

    /// How far below its frame the door sinks when it opens, and how long it takes (seconds).
    static constexpr float HiddenDoorY = -3.0f;
    static constexpr float HideDoorDuration = 0.5f;

    /// Opens the door: it slides down to a local y of -3 over half a second and is switched off when
    /// it gets there. Calling it again while the door is on its way changes nothing.
    void HideDoor();
    /// True from HideDoor on.
    bool IsDoorHiding() const { return _doorHiding; }

protected:
    /// Stands the checkpoint on its spline at Position, moved sideways by the route's Offset and turned
    /// to face along the route. Without a Spline it stays where it was put.
    void Start() override;

private:
    bool _doorHiding = false;
};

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
