#pragma once

#include "engine/ecs/filter.h"
#include "engine/ecs/systems.h"
#include "engine/ecs/world.h"
#include "game/model/components.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/scene_data.h"

namespace game {

/// Turns every SpawnCharacterEvent into a runner: the character on its route's start, its entity, its
/// standings line and its checkpoint entities. A player request replaces the player runner there is.
class SpawnCharacterSystem : public engine::ecs::System {
public:
    void Inject(engine::ecs::Injector& in) override {
        in(_sceneData, _configuration, _world, _gameData, _filter);
    }
    void Run() override;

private:
    void Spawn(const SpawnCharacterEvent& request);

    SceneData* _sceneData = nullptr;
    Configuration* _configuration = nullptr;
    engine::ecs::World* _world = nullptr;
    GameData* _gameData = nullptr;
    engine::ecs::Filter<engine::ecs::Inc<SpawnCharacterEvent>> _filter;
};

}  // namespace game

#include <nlohmann/json.hpp>

namespace game {

/// The runners for the state dump, in entity order: each one's name as the player sees it (the name
/// tag's text for a bot, "you" for the player), whether it is the player, its route and skin, its
/// distance and speed (null when it has none), its finishing place, its standings place and share,
/// its current checkpoint, the markers it carries and its standings line's texts.
nlohmann::json DumpRunners();

}  // namespace game
