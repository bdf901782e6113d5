#include "game/level/game.h"

#include <cassert>

#include "engine/core/services.h"
#include "engine/core/time.h"
#include "game/level/change_state_system.h"
#include "game/level/initialize_system.h"
#include "game/level/startup.h"
#include "game/model/object_pool.h"
#include "game/model/ui.h"
#include "game/race/finish.h"
#include "game/race/gems.h"
#include "game/race/movement.h"
#include "game/race/road.h"
#include "game/race/spawn_character_system.h"
#include "game/race/standings.h"
#include "game/screens/loading_screen.h"
#include "game/words/checkpoints.h"
#include "game/words/input_circle.h"
#include "game/words/input_keyboard.h"
#include "game/words/target_words.h"
#include "game/words/word_judging.h"

namespace game {

namespace {
template <class T>
void AddSystem(engine::ecs::Systems& systems) {
    systems.Add<T>();
}
}  // namespace

// The 22 systems in run order. InitializeSystem is the one init system; the rest run every frame.
// An entry without an adder is a system whose code is not in yet; it takes its place here when it is.
const std::vector<PipelineEntry>& Pipeline() {
    // clang-format off
    static const std::vector<PipelineEntry> pipeline = {
        {"InitializeSystem", AddSystem<InitializeSystem>},               // GameData, Configuration, SceneData, world
        {"ChangeStateSystem", AddSystem<ChangeStateSystem>},             // UI, Configuration, GameData, SceneData, world
        {"SpawnCharacterSystem", AddSystem<SpawnCharacterSystem>},       // SceneData, Configuration, world, GameData
        {"SplineMoveSystem", AddSystem<SplineMoveSystem>},               // GameData
        {"SyncCameraToPlayerSystem", AddSystem<SyncCameraToPlayerSystem>},                           // GameData, SceneData
        {"ChangeInputCircleCheckpointSystem", AddSystem<ChangeInputCircleCheckpointSystem>}, // GameData, SceneData, Configuration
        {"StartGameInputSystem", AddSystem<StartGameInputSystem>},        // GameData, world, SceneData
        {"InputCircleWordSystem", AddSystem<InputCircleWordSystem>},     // GameData, world, UI, Configuration
        {"InputKeyboardWordSystem", AddSystem<InputKeyboardWordSystem>}, // GameData, world, UI, Configuration
        {"AnalyzeWordSystem", AddSystem<AnalyzeWordSystem>},              // Configuration, GameData
        {"AnalyzeFinishSystem", AddSystem<AnalyzeFinishSystem>},                                // GameData, world
        {"MoveToFinalPositionSystem", AddSystem<MoveToFinalPositionSystem>},                          // SceneData
        {"AnalyzeCheckpointReachSystem", AddSystem<AnalyzeCheckpointReachSystem>}, // world
        {"DoCheckpointReachSystem", AddSystem<DoCheckpointReachSystem>},  // Configuration
        {"FakeWaitingSystem", AddSystem<FakeWaitingSystem>},              // its filter only
        {"TransitionToTargetWordSystem", AddSystem<TransitionToTargetWordSystem>}, // UI, GameData, SceneData
        {"CompleteTargetWordSystem", AddSystem<CompleteTargetWordSystem>}, // GameData, Configuration, SceneData, UI
        {"RestoreMovingSystem", AddSystem<RestoreMovingSystem>},         // Configuration
        {"StandingPlaceSystem", AddSystem<StandingPlaceSystem>},         // GameData
        {"StandingSystem", AddSystem<StandingSystem>},                   // GameData
        {"AiSystem", AddSystem<AiSystem>},                               // GameData, Configuration
        {"TakeGemSystem", AddSystem<TakeGemSystem>},                     // Configuration, GameData
    };
    // clang-format on
    return pipeline;
}

void Game::Start() {
    assert(SceneData && "the Game host needs its SceneData set by the level scene");
    assert(Configuration && "the Game host needs its Configuration set by the level scene");
    _world = std::make_unique<engine::ecs::World>();
    _systems = std::make_unique<engine::ecs::Systems>(*_world);
    GameData = std::make_shared<game::GameData>();

    engine::Services::Set<game::SceneData>(SceneData);
    engine::Services::Set<game::GameData>(GameData);
    engine::Services::Set<game::Configuration>(Configuration);
    engine::Services::Set<engine::ecs::World>(_world.get());

    Helper::FullInit();
    UI* ui = Helper::InitializeUi();

    _systemNames.clear();
    for (const auto& entry : Pipeline()) {
        if (entry.Add != nullptr) {
            entry.Add(*_systems);
            _systemNames.push_back(entry.Name);
        }
    }
    _systems->Inject(*SceneData).Inject(*GameData).Inject(*Configuration);
    if (ui != nullptr) {
        _systems->Inject(*ui);
    }
    _systems->Init();
    _startFrame = engine::Time::FrameCount();
}

void Game::Update() {
    if (_systems) {
        _systems->Run();
    }
    // The overlay stays up for the frame of the set-up and goes one frame later, when the level has
    // had its first full frame.
    if (!_loadingHidden && _startFrame >= 0 && engine::Time::FrameCount() > _startFrame) {
        _loadingHidden = true;
        LoadingScreen::Show(false);
    }
}

void Game::OnValidate() {
    if (SceneData) {
        CheckRoadRenderer(*SceneData);
    }
}

void Game::OnDestroy() {
    TearDown();
}

void Game::TearDown() {
    ObjectPool::Cached().clear();
    if (!_systems) {
        return;
    }
    _systems->Destroy();
    _systems.reset();
    _world.reset();
    _systemNames.clear();
}

}  // namespace game
