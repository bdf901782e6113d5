#include "content/templates.h"

#include "content/character_templates.h"
#include "content/checkpoint_templates.h"
#include "content/input_templates.h"
#include "content/race_templates.h"
#include "content/scenery_templates.h"
#include "content/screen_templates.h"
#include "content/skins_file.h"

#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/paths.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "game/model/camera_container.h"
#include "game/model/ui.h"
#include "game/screens/loading_screen.h"

namespace content {

namespace {

engine::GameObject& Child(engine::GameObject& parent, const char* name, bool active = true) {
    engine::GameObject& child = engine::GameObject::Create(name, &parent.GetTransform());
    child.SetActive(active);
    return child;
}

// The camera rig: the opening view on, the race view off until the countdown. Both are virtual
// cameras of the rig's one real camera, which keeps the level's background and the input method's
// overlay whichever view is on, and glides between views.
void BuildCameraContainer(engine::GameObject& root) {
    auto& rig = root.AddComponent<game::CameraContainer>();
    rig.Transform = &root.GetTransform();
    auto& main = Child(root, "MainCamera").AddComponent<engine::Camera>();
    main.FollowVirtualCameras = true;
    main.FarClip = 400.0f;
    rig.Data = &main;
    // The opening view: the rig follows the player's start point from the first frame, so this stands
    // high behind it and frames the start line with the lanes around the player's.
    engine::GameObject& startCamera = Child(root, "StartCamera");
    startCamera.GetTransform().LocalPosition = {0.0f, 5.6f, -11.0f};
    startCamera.GetTransform().LocalRotation =
        glm::angleAxis(glm::radians(21.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    startCamera.AddComponent<engine::VirtualCamera>().FieldOfView = 55.0f;
    // The race view rides behind and above the followed point, looking down the lanes. It stands far
    // enough back that the runner stands just below the middle of the view, above the letter circle in
    // the lower part of it, low enough that the doors ahead stay under the top row, and high enough to
    // pass over a door's lintel.
    engine::GameObject& camera = Child(root, "Camera", false);
    camera.GetTransform().LocalPosition = {0.0f, 3.2f, -8.0f};
    camera.GetTransform().LocalRotation = glm::angleAxis(glm::radians(19.0f), glm::vec3(1.0f, 0.0f, 0.0f));
    camera.AddComponent<engine::VirtualCamera>().FieldOfView = 60.0f;
    rig.StartCamera = &startCamera;
    rig.Camera = &camera;
}

}  // namespace

void RegisterTemplates(const std::filesystem::path& assetsDir) {
    const std::filesystem::path assets =
        assetsDir.empty() ? std::filesystem::path(engine::AssetsDir()) : assetsDir;
    // Read first: a broken skins file registers nothing.
    std::vector<Skin> skins = LoadSkinsFile(assets / "skins.json", "skins.json");
    std::vector<std::pair<std::string, engine::Template::Builder>> builders = {
        {"CameraContainer", BuildCameraContainer}, {"LoadingScreen", BuildLoadingScreen}, {"UI", BuildUi},
        {"SkinButton", BuildSkinButtonTemplate},   {"CheckPoint", BuildCheckPoint},
    };
    for (auto& race : RaceBuilders()) {
        builders.push_back(std::move(race));
    }
    for (auto& input : InputBuilders()) {
        builders.push_back(std::move(input));
    }
    for (auto& character : CharacterBuilders(std::move(skins))) {
        builders.push_back(std::move(character));
    }
    for (auto& scenery : SceneryBuilders()) {
        builders.push_back(std::move(scenery));
    }
    // Registering again would replace the templates and leave the configuration's references dead.
    for (const auto& [name, builder] : builders) {
        if (engine::Templates::Find(name) == nullptr) {
            engine::Templates::Register(name, builder);
        }
    }
}

}  // namespace content
