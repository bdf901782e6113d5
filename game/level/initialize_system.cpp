#include "game/level/initialize_system.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "game/model/camera_container.h"
#include "game/model/components.h"
#include "game/model/state.h"
#include "game/persistence/progress.h"
#include "game/race/standings.h"
#include "game/screens/level_loading.h"
#include "game/services/ad_mediation_wrapper.h"
#include "game/words/checkpoints.h"
#include "game/words/input_ui.h"
#include "game/words/vocabulary.h"

namespace game {

namespace {

engine::Camera* FirstActiveCamera(engine::GameObject& root) {
    return root.GetComponentInChildren<engine::Camera>();
}

}  // namespace

void InitializeSystem::Init() {
    // 1. The level being played.
    _gameData->Level = Progress::CurrentLevel();

    // 2. The camera rig, with the opening camera on until the countdown.
    engine::Camera* rigCamera = nullptr;
    if (_configuration->CameraContainer) {
        const engine::Transform& start = *_sceneData->CameraStartPosition;
        engine::GameObject& rigObject =
            engine::Instantiate(*_configuration->CameraContainer, start.Position(), start.Rotation());
        CameraContainer* rig = rigObject.GetComponent<CameraContainer>();
        if (rig == nullptr) {
            engine::Log::Error(fmt::format(
                "CameraContainer template \"{}\" has no CameraContainer on its root", rigObject.Name));
        } else {
            _gameData->Camera = rig;
            if (rig->Camera) {
                rig->Camera->SetActive(false);
            }
            if (rig->StartCamera) {
                rig->StartCamera->SetActive(true);
            }
        }

        // 3. The level's colours: the camera background and the fog.
        const auto& sets = _configuration->EnvironmentData;
        if (!sets.empty()) {
            // By the level's place in the list, the one being played: after the last level the list
            // comes round again and each level keeps the sky of its theme.
            int index = _gameData->Level;
            if (!_configuration->Levels.empty()) {
                index = Helper::LevelIndex(index, static_cast<int>(_configuration->Levels.size()),
                                           _configuration->NonRepeatLevelOffset);
            }
            const EnvironmentData& colours = sets[static_cast<size_t>(index) % sets.size()];
            rigCamera = FirstActiveCamera(rigObject);
            if (rigCamera != nullptr) {
                rigCamera->BackgroundColor = colours.CameraColor;
            }
            engine::RenderSettings::Current().FogColor = colours.FogColor;
        }
    } else {
        engine::Log::Warning("Configuration has no CameraContainer template: the level has no camera rig");
    }

    // 4. The input method the player chose, hidden until the race needs it.
    const auto& inputTemplate =
        Progress::KeyboardControl() ? _configuration->InputKeyboard : _configuration->InputCircle;
    if (inputTemplate) {
        engine::GameObject& inputObject = engine::Instantiate(*inputTemplate);
        if (IInputUI* input = inputObject.GetComponent<IInputUI>()) {
            _gameData->InputCircle = input;
            input->Initialize(*_gameData);
            input->Show(false);
        } else {
            engine::Log::Error(
                fmt::format("input template \"{}\" has no IInputUI on its root", inputObject.Name));
        }
    } else {
        engine::Log::Warning(fmt::format("Configuration has no {} template: the player cannot make words",
                                         Progress::KeyboardControl() ? "InputKeyboard" : "InputCircle"));
    }

    // 5. The vocabulary's lookup set (normally built once per process: the asset outlives the level).
    if (_configuration->Vocabulary) {
        _configuration->Vocabulary->BuildHashSet();
    }

    // 6. The five free skins.
    for (int32_t skin = 0; skin < 5; ++skin) {
        Progress::Players().Add(skin);
    }

    // 7. The standings board, hidden on tutorial levels, its lines' root at the right edge of the view.
    if (_configuration->Standings) {
        engine::GameObject& boardObject = engine::Instantiate(*_configuration->Standings);
        if (Standings* board = boardObject.GetComponent<Standings>()) {
            _gameData->Standings = board;
            if (_sceneData->IsTutorial) {
                boardObject.SetActive(false);
            }
            // Every camera draws on the same screen, so the input camera's aspect is the screen's.
            if (board->Root && rigCamera != nullptr) {
                board->Root->LocalPosition.x = engine::Camera::Aspect() * rigCamera->OrthographicSize;
            }
        } else {
            engine::Log::Error(
                fmt::format("Standings template \"{}\" has no Standings on its root", boardObject.Name));
        }
    } else {
        engine::Log::Warning("Configuration has no Standings template: no standings board");
    }

    // 8. The player's runner, on a random route.
    const int routeCount = static_cast<int>(_sceneData->Routes.size());
    auto& spawn = _world->NewEntity().Get<SpawnCharacterEvent>();
    spawn.CharacterIndex = Progress::CurrentPlayer();
    spawn.RouteIndex = engine::Random::Range(0, routeCount);
    spawn.isPlayer = true;

    // 9. One finish flag for every route, half a unit before the end of the first route.
    if (routeCount > 0) {
        const engine::Spline& spline = *_sceneData->Routes[0]->Spline;
        const glm::vec3 position =
            spline.LocationAtDistance(spline.Length() - 0.5f) + _sceneData->CameraOffset;
        const auto& flag = _sceneData->OverrideFlag ? _sceneData->OverrideFlag : _configuration->Flag;
        if (flag) {
            engine::Instantiate(*flag, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
    }

    // 10. The menu comes first.
    Helper::ChangeState(*_world, State::Before);

    // 11. The preview object for the skin screen, hidden.
    if (_configuration->Preview) {
        engine::GameObject& preview = engine::Instantiate(*_configuration->Preview);
        preview.SetActive(false);
        _gameData->Preview = &preview;
    }

    // 12. Bots boost themselves once the player has won three races.
    _gameData->HardAI = Progress::Wins() > 2;

    // 13. The banner.
    if (auto* ads = engine::Services::Get<AdMediationWrapper>()) {
        ads->ShowBanner();
    }

    // 14. Every checkpoint shows the picture of its word.
    for (const auto& route : _sceneData->Routes) {
        for (const auto& checkpoint : route->Checkpoints) {
            if (!checkpoint || !checkpoint->Image) {
                continue;
            }
            if (checkpoint->Word) {
                checkpoint->Image->Sprite = checkpoint->Word->Sprite;
            }
            checkpoint->Image->GetGameObject().SetActive(true);
        }
    }
}

}  // namespace game
