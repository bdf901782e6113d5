#include "content/level_scene.h"

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/settings/settings.h"
#include "game/level/boot.h"
#include "game/level/game.h"
#include "game/model/helper.h"
#include "game/model/scene_data.h"
#include "game/persistence/progress.h"
#include "game/race/road.h"
#include "game/screens/level_loading.h"
#include "game/words/checkpoints.h"

namespace content {

namespace {

engine::GameObject& Place(const char* name, const Placement& placement, engine::Transform* parent = nullptr) {
    engine::GameObject& object = engine::GameObject::Create(name, parent);
    object.GetTransform().SetPositionAndRotation(placement.Position, placement.Rotation);
    return object;
}

void BuildCheckpoint(const LevelCheckpoint& description, game::RouteDescription& route,
                     engine::GameObject& routeObject, const std::filesystem::path& assetsDir) {
    // The door, its picture and its camera come from the "CheckPoint" template; the level says where it
    // stands and what it asks for.
    engine::Template* original = engine::Templates::Require("CheckPoint", description.Name);
    engine::GameObject& object = original != nullptr
                                     ? engine::Instantiate(*original, routeObject.GetTransform())
                                     : engine::GameObject::Create("", &routeObject.GetTransform());
    object.Name = description.Name;
    auto* checkpoint = object.GetComponent<game::CheckPoint>();
    if (checkpoint == nullptr) {
        checkpoint = &object.AddComponent<game::CheckPoint>();
    }
    checkpoint->Letters = description.Letters;
    checkpoint->Word = std::make_shared<game::WordAsset>();
    checkpoint->Word->Name = description.Word;
    checkpoint->Word->Word = description.Word;
    checkpoint->Word->SpriteFile = fmt::format("pictures/{}.png", description.Word);
    checkpoint->Word->Sprite = game::LoadWordSprite(checkpoint->Word->SpriteFile, assetsDir);
    checkpoint->Spline = route.Spline;
    checkpoint->Position = description.Position;
    // The checkpoint stands itself on its spline when it starts; placing it now as well means the level
    // looks right in the frame it is built.
    engine::SplineSample sample = route.Spline->SampleAtDistance(description.Position);
    object.GetTransform().SetPositionAndRotation(game::Helper::WithOffset(sample, route.Offset),
                                                 sample.Rotation);
    route.Checkpoints.emplace_back(checkpoint);
}

engine::Ref<game::RouteDescription> BuildRoute(const LevelRoute& description,
                                               const std::filesystem::path& assetsDir) {
    // Route objects stand at the origin unrotated, so spline space is world space.
    engine::GameObject& object = engine::GameObject::Create(description.Name);
    auto& route = object.AddComponent<game::RouteDescription>();
    route.Spline = std::make_shared<engine::Spline>(description.Spline);
    route.Offset = description.Offset;
    route.StartPosition =
        &Place("StartPosition", description.StartPosition, &object.GetTransform()).GetTransform();
    route.FinalPoint = &Place("FinalPoint", description.FinalPoint, &object.GetTransform()).GetTransform();
    // The podium block a finished runner stands on.
    if (engine::Template* podium = engine::Templates::Find("Podium")) {
        engine::Instantiate(*podium, *route.FinalPoint);
    }
    for (const auto& checkpoint : description.Checkpoints) {
        BuildCheckpoint(checkpoint, route, object, assetsDir);
    }
    return engine::Ref<game::RouteDescription>(&route);
}

engine::Template& FindTemplate(const std::string& name) {
    engine::Template* found = engine::Templates::Find(name);
    assert(found != nullptr && "BuildLevel: a template name was not checked against the registry");
    return *found;
}

}  // namespace

game::Game& BuildLevel(const LevelDescription& level, std::shared_ptr<game::Configuration> configuration,
                       const std::filesystem::path& assetsDir) {
    auto sceneData = std::make_shared<game::SceneData>();
    sceneData->CameraStartPosition = &Place("CameraStartPosition", level.CameraStartPosition).GetTransform();
    for (const auto& route : level.Routes) {
        sceneData->Routes.push_back(BuildRoute(route, assetsDir));
    }
    engine::GameObject& finalCamera = Place("FinalCamera", level.FinalCamera);
    // A view of the rig's camera: when it is switched on at the finish the camera glides over to it.
    finalCamera.AddComponent<engine::VirtualCamera>().Priority = 30;
    finalCamera.SetActive(false);
    sceneData->FinalCamera = &finalCamera;
    sceneData->CameraOffset = level.CameraOffset;
    sceneData->IsTutorial = level.IsTutorial;
    if (!level.OverrideFlag.empty()) {
        sceneData->OverrideFlag = &FindTemplate(level.OverrideFlag);
    }

    if (level.Road) {
        engine::GameObject& road = engine::GameObject::Create("Road");
        auto& generator = road.AddComponent<game::SplineMultiplePathGenerator>();
        generator.Spline = sceneData->Routes[static_cast<size_t>(level.Road->Route)]->Spline;
        generator.Width = level.Road->Width;
        generator.Height = level.Road->Height;
        generator.SampleDistance = level.Road->SampleDistance;
        for (const auto& lane : level.Road->TargetMaterials) {
            generator.TargetMaterials.push_back(std::make_shared<engine::Material>(lane.Color, lane.Name));
        }
        // Level files keep the road's shape, not its mesh: it is made once per load, when first drawn.
        generator.Generate(sceneData->Routes);
    }

    for (const auto& gem : level.Gems) {
        const auto& route = *sceneData->Routes[static_cast<size_t>(gem.Route)];
        engine::SplineSample sample = route.Spline->SampleAtDistance(gem.Distance);
        engine::Instantiate(FindTemplate(gem.Template), game::Helper::WithOffset(sample, route.Offset),
                            sample.Rotation);
    }
    for (const auto& decoration : level.Decorations) {
        engine::GameObject& object = engine::Instantiate(
            FindTemplate(decoration.Template), decoration.Placement.Position, decoration.Placement.Rotation);
        object.Name = decoration.Name;
        object.GetTransform().LocalScale = decoration.Scale;
    }

    engine::GameObject& host = engine::GameObject::Create("Game");
    auto& game = host.AddComponent<game::Game>();
    game.SceneData = std::move(sceneData);
    game.Configuration = std::move(configuration);
    // The road check the editor ran on the host before a scene was saved: it finds the road renderer.
    game.OnValidate();
    return game;
}

namespace {

std::optional<LevelDescription> LoadLevel(const std::filesystem::path& assetsDir, const std::string& name,
                                          std::string& error) {
    return LoadLevelFile(
        assetsDir / "levels" / (name + ".json"), fmt::format("levels/{}.json", name),
        [](std::string_view t) { return engine::Templates::Find(t) != nullptr; }, error);
}

}  // namespace

void RegisterScenes(std::shared_ptr<game::Configuration> configuration,
                    const std::filesystem::path& assetsDir) {
    engine::SceneManager::RegisterScene("Boot", [configuration](engine::Scene&) {
        engine::GameObject& object = engine::GameObject::Create("Boot");
        object.AddComponent<game::Boot>().Configuration = configuration;
    });
    for (const std::string& name : configuration->Levels) {
        // The file is read when the level loads, so a level can be edited between two runs of it.
        engine::SceneManager::RegisterScene(name, [configuration, assetsDir, name](engine::Scene&) {
            std::string error;
            if (auto level = LoadLevel(assetsDir, name, error)) {
                BuildLevel(*level, configuration, assetsDir);
                return;
            }
            // A broken level must never trap the player on it: say which file is wrong and why, then
            // play the next level that loads and store its number, so the next start goes on from there.
            const auto& levels = configuration->Levels;
            const int count = static_cast<int>(levels.size());
            int number = engine::Settings::IsOpen() ? game::Progress::CurrentLevel() : -1;
            const bool stored =
                number >= 0 && levels[static_cast<size_t>(game::Helper::LevelIndex(
                                   number, count, configuration->NonRepeatLevelOffset))] == name;
            if (!stored) {
                // Loaded by name rather than by the stored number: go on through the list from it.
                number = static_cast<int>(std::find(levels.begin(), levels.end(), name) - levels.begin());
            }
            for (int step = 1; step < count; ++step) {
                const int next = game::SaturatingAdd(number, step);
                const std::string& nextName = levels[static_cast<size_t>(
                    game::Helper::LevelIndex(next, count, configuration->NonRepeatLevelOffset))];
                std::string nextError;
                if (auto level = LoadLevel(assetsDir, nextName, nextError)) {
                    engine::Log::Error(fmt::format("{} (level \"{}\" is played instead)", error, nextName));
                    if (stored) {
                        game::Progress::SetCurrentLevel(next);
                    }
                    BuildLevel(*level, configuration, assetsDir);
                    return;
                }
                engine::Log::Error(nextError);
            }
            engine::Log::Error(fmt::format("{} (no other level loads either: the level stays empty)", error));
        });
    }
}

}  // namespace content
