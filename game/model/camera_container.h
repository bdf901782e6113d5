#pragma once

#include "engine/core/object.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {
class Camera;
}

namespace game {

/// The behaviour on the root of the camera rig.
class CameraContainer : public engine::Behaviour {
public:
    /// The rig's root, moved every frame to follow the player.
    engine::Ref<engine::Transform> Transform;
    /// The race camera; off until the countdown.
    engine::Ref<engine::GameObject> Camera;
    /// The opening camera; on until the countdown.
    engine::Ref<engine::GameObject> StartCamera;
    /// The rig camera's settings, whose overlay stack receives the input method's own camera.
    engine::Ref<engine::Camera> Data;
};

}  // namespace game
