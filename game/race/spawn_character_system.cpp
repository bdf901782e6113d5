#include "game/race/spawn_character_system.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "game/model/checkpoint.h"
#include "game/model/helper.h"
#include "game/race/character_view.h"
#include "game/race/standings.h"

namespace game {

namespace {

glm::vec4 MainColour(const CharacterView& character) {
    return character.RoadMaterial ? character.RoadMaterial->Color : glm::vec4(1.0f);
}

/// The name tag's text and its first sprite take the runner's colour.
void TintTag(engine::GameObject& tag, glm::vec4 colour, const std::string* text) {
    if (auto* label = tag.GetComponentInChildren<engine::TextMesh>(true)) {
        if (text != nullptr) {
            label->Text = *text;
        }
        label->Color = glm::vec4(glm::vec3(colour), label->Color.a);
    }
    if (auto* sprite = tag.GetComponentInChildren<engine::SpriteRenderer>(true)) {
        sprite->Color = glm::vec4(glm::vec3(colour), sprite->Color.a);
    }
}

/// A replaced player runner goes with everything that was made for it: its entity, its character, and
/// also its standings line and checkpoint entities, so the board never shows a second "you".
void RemoveRunner(CharacterView& old) {
    engine::ecs::Entity entity = old.Entity;
    if (entity.IsAlive()) {
        if (entity.Has<CheckPointsRef>()) {
            for (engine::ecs::Entity checkpoint : entity.Get<CheckPointsRef>().List) {
                if (checkpoint.IsAlive()) {
                    checkpoint.Destroy();
                }
            }
        }
        if (entity.Has<StandingLineRef>()) {
            if (StandingLine* line = entity.Get<StandingLineRef>().value.Get()) {
                engine::Destroy(line->GetGameObject());
            }
        }
        entity.Destroy();
    }
    engine::Destroy(old.GetGameObject());
}

}  // namespace

void SpawnCharacterSystem::Run() {
    for (int i : _filter.Walk()) {
        const SpawnCharacterEvent request = _filter.Get1(i);
        Spawn(request);
        _filter.EntityAt(i).Destroy();
    }
}

void SpawnCharacterSystem::Spawn(const SpawnCharacterEvent& request) {
    // 1. The route and the skin.
    if (request.RouteIndex < 0 || request.RouteIndex >= static_cast<int>(_sceneData->Routes.size())) {
        engine::Log::Error(fmt::format("spawn request for route {} of a level with {} routes",
                                       request.RouteIndex, _sceneData->Routes.size()));
        return;
    }
    int skin = request.CharacterIndex;
    if (skin < 0 || skin >= static_cast<int>(_configuration->Characters.size())) {
        // The stored skin can come from an older build with more skins; the first skin stands in.
        engine::Log::Error(fmt::format("no character skin {} (there are {}); using skin 0", skin,
                                       _configuration->Characters.size()));
        skin = 0;
        if (_configuration->Characters.empty()) {
            return;
        }
    }
    RouteDescription& route = *_sceneData->Routes[static_cast<size_t>(request.RouteIndex)];
    const engine::Template* characterTemplate = _configuration->Characters[static_cast<size_t>(skin)].Get();
    if (characterTemplate == nullptr) {
        engine::Log::Error(fmt::format("character skin {} has no template", skin));
        return;
    }

    // 2. The character, under the route's object.
    engine::GameObject& object = engine::Instantiate(*characterTemplate, route.GetTransform());
    CharacterView* character = object.GetComponent<CharacterView>();
    if (character == nullptr) {
        engine::Log::Error(
            fmt::format("character template \"{}\" has no CharacterView on its root", object.Name));
        engine::Destroy(object);
        return;
    }

    // 3. On the start of its route, facing as the start does.
    const engine::Spline& spline = *route.Spline;
    const engine::Transform& start = *route.StartPosition;
    const float startDistance = spline.Project(start.Position()).Sample.Distance;
    object.GetTransform().SetPositionAndRotation(
        Helper::WithOffset(spline.SampleAtDistance(startDistance), route.Offset), start.Rotation());

    // 4. No boost glow yet.
    if (auto* effect = character->BoosterEffect.Get()) {
        effect->SetActive(false);
    }

    // 5. The place label, hidden until the finish.
    if (_configuration->PlaceLabel) {
        engine::GameObject& label = engine::Instantiate(*_configuration->PlaceLabel, object.GetTransform());
        character->PlaceLabel = label.GetComponentInChildren<engine::TextMesh>(true);
        label.SetActive(false);
    }

    // 6. The runner's entity.
    engine::ecs::Entity runner = _world->NewEntity();
    runner.Get<CharacterRef>().value = character;
    runner.Get<RouteRef>().value = &route;

    // 7. The runner's lane and podium take its colour.
    if (engine::MeshRenderer* road = _sceneData->RoadMeshRenderer.Get()) {
        auto materials = road->Materials;
        if (materials.size() <= static_cast<size_t>(request.RouteIndex)) {
            materials.resize(static_cast<size_t>(request.RouteIndex) + 1,
                             materials.empty() ? nullptr : materials.back());
        }
        materials[static_cast<size_t>(request.RouteIndex)] = character->RoadMaterial;
        road->Materials = std::move(materials);
    }
    engine::Log::Info(fmt::format("Replace road material: {0} to {1}", request.RouteIndex,
                                  character->RoadMaterial ? character->RoadMaterial->Name : "null"));
    if (route.FinalPoint) {
        if (auto* podium = route.FinalPoint->GetGameObject().GetComponentInChildren<engine::MeshRenderer>()) {
            if (podium->Materials.empty()) {
                podium->Materials.push_back(character->RoadMaterial);
            } else {
                podium->Materials[0] = character->RoadMaterial;
            }
        }
    }

    // 8. Where it runs and how far it has got.
    runner.Get<TransformRef>().value = &object.GetTransform();
    SplineRef& splineRef = runner.Get<SplineRef>();
    splineRef.value = route.Spline;
    splineRef.Offset = route.Offset;
    runner.Get<ChangeCheckpoint>().index = -1;
    runner.Get<CurrentPlace>() = {0, 0.0f};

    // 9. The runner's line on the standings board, in the runner's colour.
    StandingLine* line = nullptr;
    Standings* board = _gameData->Standings.Get();
    if (board != nullptr && board->LineTemplate && board->Root) {
        engine::GameObject& lineObject = engine::Instantiate(*board->LineTemplate, *board->Root);
        line = lineObject.GetComponent<StandingLine>();
        if (line != nullptr && line->Back) {
            line->Back->Color = MainColour(*character);
        }
        runner.Get<StandingLineRef>().value = line;
    }

    // 10. The character knows its runner.
    character->Entity = runner;
    character->RouteIndex = request.RouteIndex;
    character->CharacterIndex = skin;

    const glm::vec4 colour = MainColour(*character);
    std::string lineLabel;
    if (request.isPlayer) {
        // 11. The player: replaces the player runner there is.
        if (CharacterView* old = _gameData->Player.Get(); old != nullptr && old != character) {
            RemoveRunner(*old);
        }
        runner.Get<Player>();
        _gameData->Player = character;
        if (_configuration->YouLabel) {
            engine::GameObject& tag = engine::Instantiate(*_configuration->YouLabel, object.GetTransform());
            character->YouLabel = &tag;
            TintTag(tag, colour, nullptr);
        }
        if (engine::GameObject* preview = _gameData->Preview.Get()) {
            preview->GetTransform().SetPosition(object.GetTransform().Position());
        }
        lineLabel = "you";
    } else {
        // 12. A bot: named after its route, dropped in, with its boost clock started.
        const std::string name = fmt::format(
            "Guy {0:02}", engine::Random::Range(request.RouteIndex * 25, request.RouteIndex * 25 + 25));
        if (_configuration->YouLabel) {
            engine::GameObject& tag = engine::Instantiate(*_configuration->YouLabel, object.GetTransform());
            character->YouLabel = &tag;
            TintTag(tag, colour, &name);
        }
        character->SpawnAnimation();
        LastBoostTime& boost = runner.Get<LastBoostTime>();
        boost.value = static_cast<float>(engine::Time::RealtimeSinceStartup());
        boost.BoostInterval =
            engine::Random::Range(_configuration->MinBoostInterval, _configuration->MaxBoostInterval);
        lineLabel = name;
    }
    if (line != nullptr && line->Label) {
        line->Label->Text = lineLabel;
    }

    // 13. The runner's own checkpoint entities, in route order.
    auto& checkpoints = runner.Get<CheckPointsRef>().List;
    checkpoints.clear();
    for (const auto& checkpoint : route.Checkpoints) {
        engine::ecs::Entity entity = _world->NewEntity();
        entity.Get<CheckPointRef>().value = checkpoint;
        entity.Get<TargetPlayer>().value = runner;
        entity.Get<SplinePosition>().value = checkpoint ? checkpoint->Position : 0.0f;
        checkpoints.push_back(entity);
    }
}

}  // namespace game

namespace game {

nlohmann::json DumpRunners() {
    using nlohmann::json;
    json runners = json::array();
    auto* world = engine::Services::Get<engine::ecs::World>();
    if (world == nullptr) {
        return runners;
    }
    for (engine::ecs::Entity e : world->Entities()) {
        if (!e.Has<CharacterRef>()) {
            continue;
        }
        json out;
        CharacterView* character = e.Get<CharacterRef>().value.Get();
        const bool isPlayer = e.Has<Player>();
        std::string name = isPlayer ? "you" : "";
        if (!isPlayer && character != nullptr && character->YouLabel) {
            if (auto* tag = character->YouLabel->GetComponentInChildren<engine::TextMesh>(true)) {
                name = tag->Text;
            }
        }
        out["Entity"] = e.Id();
        out["Name"] = name;
        out["IsPlayer"] = isPlayer;
        out["Route"] = character != nullptr ? json(character->RouteIndex) : json(nullptr);
        out["Skin"] = character != nullptr ? json(character->CharacterIndex) : json(nullptr);
        out["Distance"] = e.Has<SplinePosition>() ? json(e.Get<SplinePosition>().value) : json(nullptr);
        out["Speed"] = e.Has<Moving>() ? json(e.Get<Moving>().Speed) : json(nullptr);
        out["Finished"] = e.Has<Finished>() ? json(e.Get<Finished>().index) : json(nullptr);
        const CurrentPlace& place = e.Has<CurrentPlace>() ? e.Get<CurrentPlace>() : CurrentPlace{0, 0.0f};
        out["CurrentPlace"] = {{"Index", place.Index}, {"Percent", place.Percent}};
        out["CurrentCheckpoint"] =
            e.Has<CurrentCheckpoint>() ? json(e.Get<CurrentCheckpoint>().value) : json(nullptr);
        json markers = json::array();
        if (e.Has<Waiting>())
            markers.push_back("Waiting");
        if (e.Has<Restore>())
            markers.push_back("Restore");
        if (e.Has<CheckpointReached>())
            markers.push_back("CheckpointReached");
        if (e.Has<ShowTargetWordEvent>())
            markers.push_back("ShowTargetWordEvent");
        if (e.Has<Stopped>())
            markers.push_back("Stopped");
        if (e.Has<FakeWordChoosing>())
            markers.push_back("FakeWordChoosing");
        if (e.Has<CorrectWord>())
            markers.push_back("CorrectWord");
        out["Markers"] = markers;
        json line = nullptr;
        if (e.Has<StandingLineRef>()) {
            if (StandingLine* l = e.Get<StandingLineRef>().value.Get()) {
                line = {{"Label", l->Label ? json(l->Label->Text) : json(nullptr)},
                        {"Percent", l->Percent ? json(l->Percent->Text) : json(nullptr)}};
            }
        }
        out["StandingLine"] = line;
        runners.push_back(std::move(out));
    }
    return runners;
}

}  // namespace game
