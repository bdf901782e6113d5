#pragma once

#include <string>

#include "engine/ecs/filter.h"
#include "engine/ecs/systems.h"
#include "engine/ecs/world.h"
#include "game/model/components.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/scene_data.h"

namespace engine {
class Template;
class Transform;
}  // namespace engine

namespace game {

class CharacterView;
class StandingLine;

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
    /// The request's skin template, with `skin` set to the skin used (0 in place of one that does not
    /// exist); null, logged, when the request names no route or no skin can stand in.
    const engine::Template* ChooseSkin(const SpawnCharacterEvent& request, int& skin) const;
    /// The character on the start of its route, with its place label; null, logged, when the template
    /// has no CharacterView.
    CharacterView* PlaceCharacter(const engine::Template& characterTemplate, RouteDescription& route);
    /// The runner's lane and podium take its color.
    void PaintLaneAndPodium(int routeIndex, RouteDescription& route, const CharacterView& character);
    /// Where the runner runs and how far it has got.
    void TrackOnRoute(engine::ecs::Entity runner, const RouteDescription& route,
                      engine::Transform& transform);
    /// The runner's line on the standings board, in its color; null without a board.
    StandingLine* AddStandingLine(engine::ecs::Entity runner, const CharacterView& character);
    /// These two return the runner's name on the standings board.
    std::string BecomePlayer(engine::ecs::Entity runner, CharacterView& character);
    std::string BecomeBot(engine::ecs::Entity runner, CharacterView& character, int routeIndex);
    void AddCheckpointEntities(engine::ecs::Entity runner, const RouteDescription& route);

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
