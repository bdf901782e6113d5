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
    // The order matters: the standings board is placed by the rig's camera, and the random route of
    // the player's runner is drawn after everything before it.
    _gameData->Level = Progress::CurrentLevel();
    engine::Camera* rigCamera = SetUpCameraRig();
    SetUpInputMethod();
    // Normally built once per process: the asset outlives the level.
    if (_configuration->Vocabulary) {
        _configuration->Vocabulary->BuildHashSet();
    }
    GrantFreeSkins();
    SetUpStandings(rigCamera);
    RequestPlayerRunner();
    PlaceFinishFlag();
    // The menu comes first.
    Helper::ChangeState(*_world, State::Before);
    SetUpSkinPreview();
    // Bots boost themselves once the player has won three races.
    _gameData->HardAI = Progress::Wins() > 2;
    if (auto* ads = engine::Services::Get<AdMediationWrapper>()) {
        ads->ShowBanner();
    }
    ShowCheckpointPictures();
}

engine::Camera* InitializeSystem::SetUpCameraRig() {
    if (!_configuration->CameraContainer) {
        engine::Log::Warning("Configuration has no CameraContainer template: the level has no camera rig");
        return nullptr;
    }
    // The opening camera is on until the countdown.
    const engine::Transform& start = *_sceneData->CameraStartPosition;
    engine::GameObject& rigObject =
        engine::Instantiate(*_configuration->CameraContainer, start.Position(), start.Rotation());
    CameraContainer* rig = rigObject.GetComponent<CameraContainer>();
    if (rig == nullptr) {
        engine::Log::Error(fmt::format("CameraContainer template \"{}\" has no CameraContainer on its root",
                                       rigObject.Name));
    } else {
        _gameData->Camera = rig;
        if (rig->Camera) {
            rig->Camera->SetActive(false);
        }
        if (rig->StartCamera) {
            rig->StartCamera->SetActive(true);
        }
    }
    return ApplyLevelColors(rigObject);
}

engine::Camera* InitializeSystem::ApplyLevelColors(engine::GameObject& rigObject) {
    const auto& sets = _configuration->EnvironmentData;
    if (sets.empty()) {
        return nullptr;
    }
    // By the level's place in the list, the one being played: after the last level the list comes
    // round again and each level keeps the sky of its theme.
    int index = _gameData->Level;
    if (!_configuration->Levels.empty()) {
        index = Helper::LevelIndex(index, static_cast<int>(_configuration->Levels.size()),
                                   _configuration->NonRepeatLevelOffset);
    }
    const EnvironmentData& colors = sets[static_cast<size_t>(index) % sets.size()];
    engine::Camera* rigCamera = FirstActiveCamera(rigObject);
    if (rigCamera != nullptr) {
        rigCamera->BackgroundColor = colors.CameraColor;
    }
    engine::RenderSettings::Current().FogColor = colors.FogColor;
    return rigCamera;
}

void InitializeSystem::SetUpInputMethod() {
    // The input method the player chose, hidden until the race needs it.
    const auto& inputTemplate =
        Progress::KeyboardControl() ? _configuration->InputKeyboard : _configuration->InputCircle;
    if (!inputTemplate) {
        engine::Log::Warning(fmt::format("Configuration has no {} template: the player cannot make words",
                                         Progress::KeyboardControl() ? "InputKeyboard" : "InputCircle"));
        return;
    }
    engine::GameObject& inputObject = engine::Instantiate(*inputTemplate);
    if (IInputUI* input = inputObject.GetComponent<IInputUI>()) {
        _gameData->InputCircle = input;
        input->Initialize(*_gameData);
        input->Show(false);
    } else {
        engine::Log::Error(
            fmt::format("input template \"{}\" has no IInputUI on its root", inputObject.Name));
    }
}

void InitializeSystem::GrantFreeSkins() {
    for (int32_t skin = 0; skin < 5; ++skin) {
        Progress::Players().Add(skin);
    }
}

void InitializeSystem::SetUpStandings(const engine::Camera* rigCamera) {
    if (!_configuration->Standings) {
        engine::Log::Warning("Configuration has no Standings template: no standings board");
        return;
    }
    engine::GameObject& boardObject = engine::Instantiate(*_configuration->Standings);
    Standings* board = boardObject.GetComponent<Standings>();
    if (board == nullptr) {
        engine::Log::Error(
            fmt::format("Standings template \"{}\" has no Standings on its root", boardObject.Name));
        return;
    }
    _gameData->Standings = board;
    // Hidden on tutorial levels.
    if (_sceneData->IsTutorial) {
        boardObject.SetActive(false);
    }
    // Its lines' root at the right edge of the view. Every camera draws on the same screen, so the
    // input camera's aspect is the screen's.
    if (board->Root && rigCamera != nullptr) {
        board->Root->LocalPosition.x = engine::Camera::Aspect() * rigCamera->OrthographicSize;
    }
}

void InitializeSystem::RequestPlayerRunner() {
    // The player's runner, on a random route.
    auto& spawn = _world->NewEntity().Get<SpawnCharacterEvent>();
    spawn.CharacterIndex = Progress::CurrentPlayer();
    spawn.RouteIndex = engine::Random::Range(0, static_cast<int>(_sceneData->Routes.size()));
    spawn.isPlayer = true;
}

void InitializeSystem::PlaceFinishFlag() {
    // One finish flag for every route, half a unit before the end of the first route.
    if (_sceneData->Routes.empty()) {
        return;
    }
    const engine::Spline& spline = *_sceneData->Routes[0]->Spline;
    const glm::vec3 position = spline.LocationAtDistance(spline.Length() - 0.5f) + _sceneData->CameraOffset;
    const auto& flag = _sceneData->OverrideFlag ? _sceneData->OverrideFlag : _configuration->Flag;
    if (flag) {
        engine::Instantiate(*flag, position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
}

void InitializeSystem::SetUpSkinPreview() {
    // The preview object for the skin screen, hidden.
    if (_configuration->Preview) {
        engine::GameObject& preview = engine::Instantiate(*_configuration->Preview);
        preview.SetActive(false);
        _gameData->Preview = &preview;
    }
}

void InitializeSystem::ShowCheckpointPictures() {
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
