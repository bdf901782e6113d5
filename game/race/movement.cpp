/*
 * A runner's components decide which system acts on it. While it has Moving and is neither Stopped
 * nor Finished, its distance grows and its pose follows from that distance; reaching the end adds
 * Finished, which takes it out of that filter. Bot boosts change the same Speed that movement
 * reads.
 */
#include "game/race/movement.h"

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "game/model/helper.h"
#include "game/model/object_pool.h"
#include "game/race/character_view.h"

namespace game {

void SplineMoveSystem::Run() {
    const float delta = engine::Time::DeltaTime();
    for (int i : _moving.Walk()) {
        const engine::Spline& spline = *_moving.Get1(i).value;
        float& distance = _moving.Get2(i).value;
        distance += _moving.Get4(i).Speed * delta;
        if (distance >= spline.Length()) {
            // The character stays where it was placed last; the finish systems walk it on from here.
            ++_gameData->Finished;
            distance = spline.Length();
            // The counter rises before it is read, so places start at 1 when it starts at 0.
            // Runners finishing in one frame are placed in walk order, not by overshoot.
            _moving.EntityAt(i).Get<Finished>().index = _gameData->Finished;
            continue;
        }
        engine::Transform* transform = _moving.Get3(i).value.Get();
        if (transform == nullptr) {
            continue;
        }
        const engine::SplineSample sample = spline.SampleAtDistance(distance);
        transform->LocalPosition = Helper::WithOffset(sample, _moving.Get1(i).Offset);
        transform->LocalRotation = sample.Rotation;
    }
}

void RestoreMovingSystem::Run() {
    for (int i : _filter.Walk()) {
        engine::ecs::Entity runner = _filter.EntityAt(i);
        // The filter excludes Moving, so this adds it, and earlier boosts do not carry over.
        runner.Get<Moving>().Speed = _configuration->Speed;
        if (CharacterView* character = _filter.Get1(i).value.Get()) {
            character->SetRun(true);
        }
        runner.Del<Waiting>();
        runner.Del<Restore>();
    }
}

void AiSystem::Run() {
    if (_gameData->State != State::Run || !_gameData->HardAI) {
        return;
    }
    for (int i : _bots.Walk()) {
        const float now = static_cast<float>(engine::Time::RealtimeSinceStartup());
        LastBoostTime& last = _bots.Get1(i);
        if (!(now > last.value + last.BoostInterval)) {
            continue;
        }
        // Counting from now means a late frame delays later boosts instead of making up missed
        // ones.
        last.value = now;
        // Boosts compound: speed 4 with a factor of 1.5 becomes 6, then 9.
        _bots.Get2(i).Speed *= _configuration->CorrectWordBoost;
        CharacterView* character = _bots.Get3(i).value.Get();
        if (character == nullptr) {
            continue;
        }
        const engine::Transform& transform = character->GetTransform();
        if (_configuration->BoostEffect) {
            ObjectPool::SpawnCached(*_configuration->BoostEffect, transform.Position(), transform.Rotation());
        }
        if (auto* effect = character->BoosterEffect.Get()) {
            effect->SetActive(true);
        }
    }
}

}  // namespace game
