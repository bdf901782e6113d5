/*
 * Stands a checkpoint on its route's spline at start, and later opens its door with a tween that
 * ends by switching the door object off.
 */
#include "game/model/checkpoint.h"

#include "engine/tween/tween.h"
#include "game/model/helper.h"
#include "game/model/scene_data.h"

namespace game {

void CheckPoint::Start() {
    if (!Spline) {
        return;
    }
    auto* route = GetComponentInParent<RouteDescription>(true);
    float offset = route != nullptr ? route->Offset : 0.0f;
    engine::SplineSample sample = Spline->SampleAtDistance(Position);
    GetTransform().SetPositionAndRotation(Helper::WithOffset(sample, offset), sample.Rotation);
}

void CheckPoint::HideDoor() {
    if (_doorHiding || !Door) {
        return;
    }
    _doorHiding = true;
    // The callback keeps its own Ref to the door object and tests it, since the door may be
    // destroyed within the half second.
    engine::Tweens::LocalMoveY(*Door, HiddenDoorY, HideDoorDuration)
        .OnComplete([door = engine::Ref<engine::GameObject>(&Door->GetGameObject())] {
            if (door) {
                door->SetActive(false);
            }
        });
}

}  // namespace game
