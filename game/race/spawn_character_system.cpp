/*
 * Spawning works through the requests in a filter and gives each valid one a character, an entity
 * and whatever hangs on that entity. The checks that can refuse a request come before the entity
 * is made, so a refused request leaves no half-built runner behind. The later steps communicate
 * through components on the entity and fields on the character, and the shared game data remembers
 * which character is the player's. Replacing the player follows those same links backwards to
 * remove the old runner. The JSON dump at the end reads the components and fields back without
 * changing them.
 */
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

// White stands in for a character without a road material, so tags and standings bars still get a
// usable color.
glm::vec4 MainColor(const CharacterView& character) {
    return character.RoadMaterial ? character.RoadMaterial->Color : glm::vec4(1.0f);
}

/// The name tag's text and its first sprite take the runner's color.
void TintTag(engine::GameObject& tag, glm::vec4 color, const std::string* text) {
    if (auto* label = tag.GetComponentInChildren<engine::TextMesh>(true)) {
        // A null text keeps the wording the tag was authored with; the player's tag relies on
        // this, while a bot passes its name.
        if (text != nullptr) {
            label->Text = *text;
        }
        // Only red, green and blue are replaced. A label authored at alpha 0.5 stays at 0.5.
        label->Color = glm::vec4(glm::vec3(color), label->Color.a);
    }
    if (auto* sprite = tag.GetComponentInChildren<engine::SpriteRenderer>(true)) {
        sprite->Color = glm::vec4(glm::vec3(color), sprite->Color.a);
    }
}

/// A replaced player runner goes with everything that was made for it: its entity, its character, and
/// also its standings line and checkpoint entities, so the board never shows a second "you".
void RemoveRunner(CharacterView& old) {
    // The checkpoint entities and the standings line are reached only through this entity's
    // components, so they must be removed before the entity itself is destroyed.
    engine::ecs::Entity entity = old.Entity;
    if (entity.IsAlive()) {
        // Get is also how this code adds a component to an entity, so Has is asked first wherever
        // the component may be absent.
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
    // Runs even when the entity is already dead, so the character does not outlive its runner on
    // the route.
    engine::Destroy(old.GetGameObject());
}

}  // namespace

void SpawnCharacterSystem::Run() {
    for (int i : _filter.Walk()) {
        // Taken by value because Spawn creates entities and components during the walk; the copy
        // does not depend on where the event is stored.
        const SpawnCharacterEvent request = _filter.Get1(i);
        Spawn(request);
        // The request goes whether or not a runner came of it, so a bad one is reported once
        // instead of on every run.
        _filter.EntityAt(i).Destroy();
    }
}

void SpawnCharacterSystem::Spawn(const SpawnCharacterEvent& request) {
    int skin = 0;
    const engine::Template* characterTemplate = ChooseSkin(request, skin);
    if (characterTemplate == nullptr) {
        return;
    }
    // ChooseSkin has already checked the index against the route list, so the cast and the lookup
    // stay in range.
    RouteDescription& route = *_sceneData->Routes[static_cast<size_t>(request.RouteIndex)];
    CharacterView* character = PlaceCharacter(*characterTemplate, route);
    if (character == nullptr) {
        return;
    }
    engine::ecs::Entity runner = _world->NewEntity();
    runner.Get<CharacterRef>().value = character;
    runner.Get<RouteRef>().value = &route;
    PaintLaneAndPodium(request.RouteIndex, route, *character);
    TrackOnRoute(runner, route, character->GetTransform());
    StandingLine* line = AddStandingLine(runner, *character);

    // The character knows its runner.
    character->Entity = runner;
    // Both indices are kept for the state dump. The skin is the one really used: a request for
    // skin 7 of 3 is recorded as 0.
    character->RouteIndex = request.RouteIndex;
    character->CharacterIndex = skin;

    // Runs after the character has its entity and the new line exists. Removing an old player
    // touches only what hangs on the old entity, so the new line survives to receive the label.
    const std::string lineLabel = request.isPlayer ? BecomePlayer(runner, *character)
                                                   : BecomeBot(runner, *character, request.RouteIndex);
    if (line != nullptr && line->Label) {
        line->Label->Text = lineLabel;
    }
    AddCheckpointEntities(runner, route);
}

const engine::Template* SpawnCharacterSystem::ChooseSkin(const SpawnCharacterEvent& request,
                                                         int& skin) const {
    if (request.RouteIndex < 0 || request.RouteIndex >= static_cast<int>(_sceneData->Routes.size())) {
        engine::Log::Error(fmt::format("spawn request for route {} of a level with {} routes",
                                       request.RouteIndex, _sceneData->Routes.size()));
        return nullptr;
    }
    skin = request.CharacterIndex;
    if (skin < 0 || skin >= static_cast<int>(_configuration->Characters.size())) {
        // The stored skin can come from an older build with more skins; the first skin stands in.
        engine::Log::Error(fmt::format("no character skin {} (there are {}); using skin 0", skin,
                                       _configuration->Characters.size()));
        skin = 0;
        // With an empty list even index 0 fails the range test above, so this check is enough to
        // keep the lookup below in bounds.
        if (_configuration->Characters.empty()) {
            return nullptr;
        }
    }
    const engine::Template* characterTemplate = _configuration->Characters[static_cast<size_t>(skin)].Get();
    if (characterTemplate == nullptr) {
        // A skin that exists but has no template does not fall back to skin 0; the null makes
        // Spawn drop the request.
        engine::Log::Error(fmt::format("character skin {} has no template", skin));
    }
    return characterTemplate;
}

CharacterView* SpawnCharacterSystem::PlaceCharacter(const engine::Template& characterTemplate,
                                                    RouteDescription& route) {
    // Under the route's object.
    engine::GameObject& object = engine::Instantiate(characterTemplate, route.GetTransform());
    CharacterView* character = object.GetComponent<CharacterView>();
    if (character == nullptr) {
        engine::Log::Error(
            fmt::format("character template \"{}\" has no CharacterView on its root", object.Name));
        // The copy is already in the scene under the route, so it has to be removed before giving
        // up.
        engine::Destroy(object);
        return nullptr;
    }
    // On the start of its route, facing as the start does.
    const engine::Spline& spline = *route.Spline;
    // The route must have its spline and its start set. The start is projected onto the spline to
    // get a distance, the spline is sampled there, and the point is moved sideways by the route's
    // offset. The character therefore stands on its lane even if the start marker lies beside it;
    // only the rotation comes straight from the marker.
    const engine::Transform& start = *route.StartPosition;
    const float startDistance = spline.Project(start.Position()).Sample.Distance;
    object.GetTransform().SetPositionAndRotation(
        Helper::WithOffset(spline.SampleAtDistance(startDistance), route.Offset), start.Rotation());
    // No boost glow yet.
    if (auto* effect = character->BoosterEffect.Get()) {
        effect->SetActive(false);
    }
    // The place label, hidden until the finish.
    if (_configuration->PlaceLabel) {
        engine::GameObject& label = engine::Instantiate(*_configuration->PlaceLabel, object.GetTransform());
        character->PlaceLabel = label.GetComponentInChildren<engine::TextMesh>(true);
        label.SetActive(false);
    }
    return character;
}

void SpawnCharacterSystem::PaintLaneAndPodium(int routeIndex, RouteDescription& route,
                                              const CharacterView& character) {
    if (engine::MeshRenderer* road = _sceneData->RoadMeshRenderer.Get()) {
        auto materials = road->Materials;
        if (materials.size() <= static_cast<size_t>(routeIndex)) {
            // Fills the gap up to this route's slot with the last material. With one material and
            // route 3 the list grows to four: slots 1 and 2 repeat slot 0, and slot 3 is
            // overwritten below. An empty list is filled with nulls.
            materials.resize(static_cast<size_t>(routeIndex) + 1,
                             materials.empty() ? nullptr : materials.back());
        }
        // The slot number must equal the route index, because the road mesh has one sub-mesh per
        // route in route order.
        materials[static_cast<size_t>(routeIndex)] = character.RoadMaterial;
        road->Materials = std::move(materials);
    }
    engine::Log::Info(fmt::format("Replace road material: {0} to {1}", routeIndex,
                                  character.RoadMaterial ? character.RoadMaterial->Name : "null"));
    if (route.FinalPoint) {
        if (auto* podium = route.FinalPoint->GetGameObject().GetComponentInChildren<engine::MeshRenderer>()) {
            if (podium->Materials.empty()) {
                podium->Materials.push_back(character.RoadMaterial);
            } else {
                // Only the first slot carries the runner's color; further podium materials stay as
                // they are.
                podium->Materials[0] = character.RoadMaterial;
            }
        }
    }
}

void SpawnCharacterSystem::TrackOnRoute(engine::ecs::Entity runner, const RouteDescription& route,
                                        engine::Transform& transform) {
    runner.Get<TransformRef>().value = &transform;
    SplineRef& splineRef = runner.Get<SplineRef>();
    splineRef.value = route.Spline;
    splineRef.Offset = route.Offset;
    // One below the first index of the checkpoint list, so no checkpoint counts as the current one
    // yet.
    runner.Get<ChangeCheckpoint>().index = -1;
    // Every new runner starts at place 0, so fresh lines head for the same slot on the board until
    // the ranking spreads them out.
    runner.Get<CurrentPlace>() = {0, 0.0f};
}

StandingLine* SpawnCharacterSystem::AddStandingLine(engine::ecs::Entity runner,
                                                    const CharacterView& character) {
    Standings* board = _gameData->Standings.Get();
    if (board == nullptr || !board->LineTemplate || !board->Root) {
        return nullptr;
    }
    engine::GameObject& lineObject = engine::Instantiate(*board->LineTemplate, *board->Root);
    StandingLine* line = lineObject.GetComponent<StandingLine>();
    if (line != nullptr && line->Back) {
        line->Back->Color = MainColor(character);
    }
    // Added even when the copied object has no StandingLine, so readers must test the value as
    // well as Has. Without a board the component is not added at all.
    runner.Get<StandingLineRef>().value = line;
    return line;
}

std::string SpawnCharacterSystem::BecomePlayer(engine::ecs::Entity runner, CharacterView& character) {
    // Replaces the player runner there is.
    if (CharacterView* old = _gameData->Player.Get(); old != nullptr && old != &character) {
        // Must happen before the game data is pointed at the new character, since that reference
        // is the way to the old one.
        RemoveRunner(*old);
    }
    // The call alone adds the marker; its result is not needed.
    runner.Get<Player>();
    _gameData->Player = &character;
    engine::Transform& transform = character.GetTransform();
    if (_configuration->YouLabel) {
        engine::GameObject& tag = engine::Instantiate(*_configuration->YouLabel, transform);
        character.YouLabel = &tag;
        TintTag(tag, MainColor(character), nullptr);
    }
    if (engine::GameObject* preview = _gameData->Preview.Get()) {
        preview->GetTransform().SetPosition(transform.Position());
    }
    return "you";
}

// Each route draws its number from its own block of 25: route 0 starts at 0, route 1 at 25, route
// 2 at 50. The number is padded to two digits, so 7 gives "Guy 07". The same string goes on the
// tag and, through the return value, on the standings line.
std::string SpawnCharacterSystem::BecomeBot(engine::ecs::Entity runner, CharacterView& character,
                                            int routeIndex) {
    // Named after its route, dropped in, with its boost clock started.
    std::string name =
        fmt::format("Guy {0:02}", engine::Random::Range(routeIndex * 25, routeIndex * 25 + 25));
    if (_configuration->YouLabel) {
        engine::GameObject& tag = engine::Instantiate(*_configuration->YouLabel, character.GetTransform());
        character.YouLabel = &tag;
        TintTag(tag, MainColor(character), &name);
    }
    character.SpawnAnimation();
    LastBoostTime& boost = runner.Get<LastBoostTime>();
    boost.value = static_cast<float>(engine::Time::RealtimeSinceStartup());
    // Bots spawned together share nearly the same clock value, but each draws its own interval
    // between the configured bounds.
    boost.BoostInterval =
        engine::Random::Range(_configuration->MinBoostInterval, _configuration->MaxBoostInterval);
    return name;
}

void SpawnCharacterSystem::AddCheckpointEntities(engine::ecs::Entity runner, const RouteDescription& route) {
    // The runner's own, in route order.
    auto& checkpoints = runner.Get<CheckPointsRef>().List;
    // This reference is held through the loop, which adds other component types to other entities
    // but no further CheckPointsRef.
    checkpoints.clear();
    for (const auto& checkpoint : route.Checkpoints) {
        engine::ecs::Entity entity = _world->NewEntity();
        entity.Get<CheckPointRef>().value = checkpoint;
        entity.Get<TargetPlayer>().value = runner;
        // An empty checkpoint entry still gets an entity, at position 0, so entry i of this list
        // keeps matching entry i of the route's checkpoints.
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
        // Without a world the result is an empty array, not null.
        return runners;
    }
    for (engine::ecs::Entity e : world->Entities()) {
        // Having a CharacterRef is what makes an entity a runner here; requests and checkpoint
        // entities are passed over.
        if (!e.Has<CharacterRef>()) {
            continue;
        }
        json out;
        CharacterView* character = e.Get<CharacterRef>().value.Get();
        const bool isPlayer = e.Has<Player>();
        std::string name = isPlayer ? "you" : "";
        // A bot's name lives only in its tag's text, so a bot without a tag is listed with an
        // empty name.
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
        // The conditional yields a temporary, which the const reference keeps alive; a runner
        // without the component reports place 0 and share 0.
        const CurrentPlace& place = e.Has<CurrentPlace>() ? e.Get<CurrentPlace>() : CurrentPlace{0, 0.0f};
        // Index counts up from the runner furthest behind, so among four ranked runners the leader
        // has 3. Percent is a fraction of the route, with 0.5 meaning halfway.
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
        // Stays null when the runner has no line or the line is gone. A line that lacks one of its
        // texts gives an object with null for that text.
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
