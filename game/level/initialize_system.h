#pragma once

#include "engine/ecs/systems.h"
#include "engine/ecs/world.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/scene_data.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace game {

/// Sets a level up, once, when the pipeline starts: the camera rig and its colors, the input method,
/// the vocabulary set, the free skins, the standings board, the player's spawn request, the finish
/// flag, the Before request, the preview object, the bots' difficulty, the banner and the checkpoint
/// pictures.
class InitializeSystem : public engine::ecs::System {
public:
    void Inject(engine::ecs::Injector& in) override { in(_gameData, _configuration, _sceneData, _world); }
    void Init() override;

private:
    /// The camera rig, with the level's colors; the rig's first camera, or null.
    engine::Camera* SetUpCameraRig();
    engine::Camera* ApplyLevelColors(engine::GameObject& rigObject);
    void SetUpInputMethod();
    /// The five free skins.
    void GrantFreeSkins();
    void SetUpStandings(const engine::Camera* rigCamera);
    void RequestPlayerRunner();
    void PlaceFinishFlag();
    void SetUpSkinPreview();
    /// Every checkpoint shows the picture of its word.
    void ShowCheckpointPictures();

    GameData* _gameData = nullptr;
    Configuration* _configuration = nullptr;
    SceneData* _sceneData = nullptr;
    engine::ecs::World* _world = nullptr;
};

}  // namespace game
