#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/math/spline.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/scene/transform.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class CheckPoint;

/// A route of a level: the behaviour on each route object. One runner runs each route.
class RouteDescription : public engine::Behaviour {
public:
    /// The route's spline, in world space (route objects stand at the origin unrotated). Shared with the
    /// runners' SplineRef and the checkpoints, which keep it while they live.
    std::shared_ptr<engine::Spline> Spline;
    /// Sideways distance of the runner from the spline's centre line (see Helper::WithOffset).
    float Offset = 0.0f;
    /// The runner starts at the point of the spline closest to this.
    engine::Ref<engine::Transform> StartPosition;
    /// The route's checkpoints in route order.
    std::vector<engine::Ref<CheckPoint>> Checkpoints;
    /// Where a finished runner walks to.
    engine::Ref<engine::Transform> FinalPoint;
};

/// What a level scene authors about itself; registered in Services when the level starts.
struct SceneData {
    /// Where the camera rig is placed.
    engine::Ref<engine::Transform> CameraStartPosition;
    /// The level's routes; a route index is an index into this list.
    std::vector<engine::Ref<RouteDescription>> Routes;
    /// Switched on when the player finishes.
    engine::Ref<engine::GameObject> FinalCamera;
    /// Added to the followed point on the player's route to place the camera rig, and to the flag.
    glm::vec3 CameraOffset{-2.25f, 0.0f, 0.0f};
    /// No bots, hidden standings, fixed target words.
    bool IsTutorial = false;
    /// When set, used instead of Configuration.Flag.
    engine::Ref<engine::Template> OverrideFlag;
    /// The road's renderer, one material slot per route.
    engine::Ref<engine::MeshRenderer> RoadMeshRenderer;
};

}  // namespace game
