/*
 * Contact with a gem becomes an award in two steps. A collider entering the trigger reaches Touch,
 * which for the player's runner only creates a TakeGem entity; TakeGemSystem later walks those
 * entities, removes the gem and pays. The burst poses its children purely from its age, and the
 * placer turns a route's length into distances, then into copies of a template.
 */
#include "game/race/gems.h"

#include <algorithm>
#include <cmath>

#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/render/renderers.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/helper.h"
#include "game/model/object_pool.h"
#include "game/model/scene_data.h"
#include "game/race/character_view.h"
#include "game/sound/ui_sounds.h"

namespace game {

void Gem::OnTriggerEnter(engine::Collider& other) {
    Touch(other.GetGameObject());
}

void Gem::Touch(engine::GameObject& other) {
    CharacterView* character = other.GetComponentInParent<CharacterView>(true);
    // A gem that a bot has knocked away but that still exists raises no event for the player.
    if (character == nullptr || GetGameObject().IsPendingDestroy()) {
        return;
    }
    const engine::ecs::Entity runner = character->Entity;
    if (runner.IsAlive() && runner.Has<Player>()) {
        auto* world = engine::Services::Get<engine::ecs::World>();
        if (world != nullptr) {
            // The gem itself stays until the system runs, so further touches before then add more
            // events for it.
            world->NewEntity().Get<TakeGem>().value = this;
        }
        return;
    }
    engine::Destroy(GetGameObject());
}

void GemBurst::OnEnable() {
    // A reused effect still holds its shrunken last pose; the immediate Update replaces it with
    // the pose at t = 0, shards at the centre with scale 0.22.
    _age = 0.0f;
    Update();
}

void GemBurst::Update() {
    const float t = std::clamp(_age / std::max(Lifetime, 0.01f), 0.0f, 1.0f);
    // Shards race out and slow down (out-quad) while they shrink to nothing.
    const float out = 1.0f - (1.0f - t) * (1.0f - t);
    for (engine::Transform* child : GetTransform().Children()) {
        engine::GameObject& part = child->GetGameObject();
        if (part.Name == "Flash") {
            child->LocalScale = glm::vec3(0.4f + 1.4f * out);
            if (auto* sprite = part.GetComponent<engine::SpriteRenderer>()) {
                sprite->Color.a = 0.9f * (1.0f - t);
            }
            continue;
        }
        // A shard flies along its own local direction, kept in its rotation.
        const glm::vec3 direction = child->LocalRotation * glm::vec3(0.0f, 0.0f, 1.0f);
        // The lift is zero at both ends of the flight. With Spread 1.2 and t = 0.5, out is 0.75,
        // so a shard is 0.9 along its direction and 0.225 up.
        child->LocalPosition = direction * (Spread * out) + glm::vec3(0.0f, 0.6f * out * (1.0f - t), 0.0f);
        child->LocalScale = glm::vec3(0.22f * (1.0f - t));
    }
    if (_age >= Lifetime) {
        GetGameObject().SetActive(false);
        return;
    }
    _age += engine::Time::DeltaTime();
}

void GemPlacer::OnValidate() {
    if (!RouteDescription) {
        RouteDescription = GetComponentInParent<game::RouteDescription>(true);
    }
}

std::vector<float> GemPlacer::Distances(float length) const {
    std::vector<float> distances;
    const float first = StartOffset;
    const float last = length - EndOffSet;
    if (Amount <= 0 || last < first) {
        return distances;
    }
    // Handled apart because the step below would divide by zero.
    if (Amount == 1) {
        distances.push_back((first + last) * 0.5f);
        return distances;
    }
    // Dividing by the gaps puts gems on both ends: length 18 with the default offsets and 15 gems
    // gives a step of 1, from 3 to 17.
    const float step = (last - first) / static_cast<float>(Amount - 1);
    for (int i = 0; i < Amount; ++i) {
        distances.push_back(first + step * static_cast<float>(i));
    }
    return distances;
}

int GemPlacer::Place() const {
    if (!RouteDescription || !RouteDescription->Spline || !GemTemplate) {
        return 0;
    }
    const game::RouteDescription& route = *RouteDescription;
    int placed = 0;
    for (float distance : Distances(route.Spline->Length())) {
        const engine::SplineSample sample = route.Spline->SampleAtDistance(distance);
        engine::Instantiate(*GemTemplate, Helper::WithOffset(sample, route.Offset), sample.Rotation);
        ++placed;
    }
    return placed;
}

void TakeGemSystem::Run() {
    // Two touches of one gem in a frame (two of the runner's volumes entering it) pay once.
    _collected.clear();
    for (int i : _takes.Walk()) {
        Gem* gem = _takes.Get1(i).value.Get();
        if (gem != nullptr && std::find(_collected.begin(), _collected.end(), gem) == _collected.end()) {
            _collected.push_back(gem);
            const engine::Transform& at = gem->GetTransform();
            if (_configuration->CollectGemEffect) {
                ObjectPool::SpawnCached(*_configuration->CollectGemEffect, at.Position(), at.Rotation());
            }
            engine::Destroy(gem->GetGameObject());
            PlayUiSound(UiSound::Gem);
            _gameData->Award += _configuration->AwardPerGem;
        }
        // Events for missing or repeated gems go too, or the next run would walk them again.
        _takes.EntityAt(i).Destroy();
    }
}

}  // namespace game
