#pragma once

// The three systems that make the runners run: SplineMoveSystem moves every running runner along its
// route, RestoreMovingSystem sets a runner off again after its checkpoint, AiSystem gives the bots
// their timed boosts on hard levels.

#include "engine/ecs/filter.h"
#include "engine/ecs/systems.h"
#include "game/model/components.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"

namespace game {

/// Advances each running runner by speed times the frame time and places its character on the spline;
/// a runner reaching the end stops at exactly the spline's length and gets its finishing place.
class SplineMoveSystem : public engine::ecs::System {
public:
    void Inject(engine::ecs::Injector& in) override { in(_gameData, _moving); }
    void Run() override;

private:
    GameData* _gameData = nullptr;
    engine::ecs::Filter<engine::ecs::Inc<SplineRef, SplinePosition, TransformRef, Moving>,
                        engine::ecs::Exc<Stopped, Finished>>
        _moving;
};

/// Sets a released runner running again at the base speed, with its run animation.
class RestoreMovingSystem : public engine::ecs::System {
public:
    void Inject(engine::ecs::Injector& in) override { in(_configuration, _filter); }
    void Run() override;

private:
    Configuration* _configuration = nullptr;
    engine::ecs::Filter<engine::ecs::Inc<CharacterRef, Restore, Waiting>, engine::ecs::Exc<Moving>> _filter;
};

/// On hard levels during the race, boosts each running bot once every BoostInterval seconds of real time.
class AiSystem : public engine::ecs::System {
public:
    void Inject(engine::ecs::Injector& in) override { in(_gameData, _configuration, _bots); }
    void Run() override;

private:
    GameData* _gameData = nullptr;
    Configuration* _configuration = nullptr;
    engine::ecs::Filter<engine::ecs::Inc<LastBoostTime, Moving, CharacterRef>> _bots;
};

}  // namespace game
