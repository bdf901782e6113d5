#include "game/words/checkpoints.h"

#include <algorithm>
#include <cassert>

#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/flow/routine.h"
#include "engine/math/functions.h"
#include "engine/render/camera.h"
#include "game/core/camera_container.h"
#include "game/core/configuration.h"
#include "game/core/game_data.h"
#include "game/core/helper.h"
#include "game/core/scene_data.h"

namespace game {

namespace {

float OutQuad(float t) {
    return t * (2.0f - t);
}

// Slides the door down in game time and switches it off at the bottom. Owned by the checkpoint, so it
// ends with the level.
engine::Routine SinkDoor(engine::Ref<engine::Transform> door) {
    const float startY = door->LocalPosition.y;
    float elapsed = 0.0f;
    while (elapsed < CheckPoint::HideDoorDuration) {
        co_await engine::NextFrame();
        if (!door) {
            co_return;
        }
        elapsed += engine::Time::DeltaTime();
        float t = std::clamp(elapsed / CheckPoint::HideDoorDuration, 0.0f, 1.0f);
        door->LocalPosition.y = engine::Lerp(startY, CheckPoint::HiddenDoorY, OutQuad(t));
    }
    door->GetGameObject().SetActive(false);
}

}  // namespace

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
    StartRoutine(SinkDoor(Door));
}

void CheckpointCamera::OnEnable() {
    auto* gameData = engine::Services::Get<GameData>();
    if (!Camera || gameData == nullptr || !gameData->Camera || !gameData->Camera->Data) {
        return;
    }
    const engine::Camera& race = *gameData->Camera->Data;
    Camera->Stack = race.Stack;
    Camera->BackgroundColor = race.BackgroundColor;
}

}  // namespace game
