#pragma once

#include <string>
#include <vector>

#include "engine/ecs/filter.h"
#include "engine/ecs/systems.h"
#include "engine/ecs/world.h"
#include "game/model/components.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/scene_data.h"
#include "game/model/ui.h"

namespace game {

/// The only place the game's state changes: handles every ChangeStateEvent, records the new state in
/// GameData.State and performs its entry actions (screens, the bots' line-up, the start of the race,
/// the pay-out of the win).
class ChangeStateSystem : public engine::ecs::System {
public:
    void Inject(engine::ecs::Injector& in) override {
        in(_ui, _filter, _characters, _configuration, _gameData, _sceneData, _world);
    }
    void Run() override;

    /// The bots of a race: for every route but the player's, in ascending order, a skin drawn from
    /// the candidates without repeats. The candidates are skins 0 to c - 1 without the player's,
    /// c being `skinCount` once five races have been started and 5 before that.
    static std::vector<SpawnCharacterEvent> LineUp(int routeCount, int playerRoute, int playerSkin,
                                                   int skinCount, int gameStartTimes);
    /// "1st place" to "4th place"; empty for any other place.
    static std::string PlaceText(int place);

private:
    void EnterBefore();
    void EnterWaiting();
    void EnterCountdown();
    void EnterRun();
    void EnterWin();

    UI* _ui = nullptr;
    engine::ecs::Filter<engine::ecs::Inc<ChangeStateEvent>> _filter;
    engine::ecs::Filter<engine::ecs::Inc<CharacterRef, RouteRef>> _characters;
    Configuration* _configuration = nullptr;
    GameData* _gameData = nullptr;
    SceneData* _sceneData = nullptr;
    engine::ecs::World* _world = nullptr;
};

}  // namespace game
