/*
 * Runs the end of a race as three systems that share the entity world and the scene's data. One
 * keeps the camera rig at the player's distance along its route, one answers finishers with a
 * state change, a sound and Stopped marks, and one walks finished characters to their route's
 * final point and starts the celebration there.
 */
#include "game/race/finish.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/time.h"
#include "engine/math/functions.h"
#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "game/model/camera_container.h"
#include "game/model/state.h"
#include "game/race/character_view.h"
#include "game/sound/ui_sounds.h"

namespace game {

void SyncCameraToPlayerSystem::Run() {
    CharacterView* player = _gameData->Player.Get();
    if (player == nullptr || !player->Entity.IsAlive()) {
        return;
    }
    const engine::ecs::Entity entity = player->Entity;
    const float distance = entity.Get<SplinePosition>().value;
    CameraContainer* rig = _gameData->Camera.Get();
    const RouteDescription* route = entity.Has<RouteRef>() ? entity.Get<RouteRef>().value.Get() : nullptr;
    if (rig == nullptr || !rig->Transform || route == nullptr || !route->Spline) {
        return;
    }
    const engine::Spline& spline = *route->Spline;
    // A distance beyond the route is held at its end: 53 on a spline 50 long samples at 50.
    const engine::SplineSample sample = spline.SampleAtDistance(std::clamp(distance, 0.0f, spline.Length()));
    rig->Transform->SetPositionAndRotation(sample.Location + _sceneData->CameraOffset, sample.Rotation);
}

void AnalyzeFinishSystem::Run() {
    if (!_players.IsEmpty()) {
        Helper::ChangeState(*_world, State::Win);
        int place = 0;
        for (int i : _players.Walk()) {
            place = _players.Get1(i).index;
        }
        PlayUiSound(place == 1 ? UiSound::Win : UiSound::Finish);
    }
    // Stands outside the test above, so the characters in this filter are stopped whether or not
    // the player has finished.
    for (int i : _characters.Walk()) {
        _characters.EntityAt(i).Get<Stopped>();
    }
}

void MoveToFinalPositionSystem::Run() {
    const float delta = engine::Time::DeltaTime();
    for (int i : _finished.Walk()) {
        const engine::ecs::Entity entity = _finished.EntityAt(i);
        engine::Transform* character = _finished.Get2(i).value.Get();
        const RouteDescription* route = entity.Has<RouteRef>() ? entity.Get<RouteRef>().value.Get() : nullptr;
        if (character == nullptr || route == nullptr || !route->FinalPoint) {
            continue;
        }
        engine::Transform& finalPoint = *route->FinalPoint;
        const glm::vec3 target = finalPoint.Position();
        const glm::vec3 position =
            engine::MoveTowards(character->Position(), target, _finished.Get3(i).Speed * delta);
        character->SetPosition(position);
        // The exact comparison relies on MoveTowards returning the target itself once the step
        // covers what is left; until then the next Run carries on from here.
        if (position != target) {
            continue;
        }
        // On the block: it carries the runner up as it rises by the place, first place highest.
        const int index = _finished.Get1(i).index;
        character->SetParent(&finalPoint, true);
        // With 4 routes, first place rises to 4 and fourth to 1, so even the last block is lifted.
        const float height = static_cast<float>(_sceneData->Routes.size()) - static_cast<float>(index) + 1.0f;
        engine::Tweens::LocalMoveY(finalPoint, height, RiseTime);
        if (CharacterView* view = _finished.Get4(i).value.Get()) {
            view->PlayWin();
            if (view->PlaceLabel) {
                view->PlaceLabel->Text = fmt::format("#{0}", index);
                // The label's text may sit inside the copy spawning hid: show the whole copy.
                for (engine::Transform* t = &view->PlaceLabel->GetTransform();
                     t != nullptr && t != &view->GetTransform(); t = t->Parent()) {
                    // The climb ends below the view's own transform, so only the label's branch is
                    // switched on, not the character or its parents.
                    t->GetGameObject().SetActive(true);
                }
            }
        }
        // Reached only on arrival: a runner still on its way keeps Moving.
        entity.Del<Moving>();
    }
}

}  // namespace game
