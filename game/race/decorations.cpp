#include "game/race/decorations.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/time.h"
#include "engine/math/functions.h"
#include "engine/scene/game_object.h"

namespace game {

namespace {

// A phase in [0, 1) picked from where the object stands, so that neighbours do not move in step and
// the shared random sequence the race draws from is left alone.
float PhaseOf(const glm::vec3& position) {
    const float h = std::sin(glm::dot(position, glm::vec3(12.9898f, 78.233f, 37.719f))) * 43758.5453f;
    return h - std::floor(h);
}

}  // namespace

void Wobble::Update() {
    engine::Transform& transform = GetTransform();
    const glm::quat current = transform.LocalRotation;
    const float t = static_cast<float>(engine::Time::GameTime());
    const float w = wobble;
    const float s = wobbleSpeed;
    // Every decoration rocking at the same speed is at the same point of its swing: the sine and cosine
    // are worked out once a frame for all of them.
    struct Swing {
        float Time = 0.0f;
        float Speed = 0.0f;
        float Sin = 0.0f;
        float Cos = 1.0f;
    };
    static Swing swing;
    if (swing.Time != t || swing.Speed != s) {
        swing = {t, s, std::sin(t * s), std::cos(t * s)};
    }
    // Written as is, not normalised: with the small amplitudes it is used with the quaternion stays
    // within a hair of unit length, and x and z are computed afresh from the time every frame.
    glm::quat rotation;
    rotation.x = w * (swing.Sin - 0.5f * w);
    rotation.y = current.y;
    rotation.z = 2.0f * w * (swing.Cos - w);
    rotation.w = current.w;
    transform.LocalRotation = rotation;
}

void MoveToLineRenderer::OnEnable() {
    CurrentIndex = 0;
    if (LineRenderer && LineRenderer->PositionCount() > 0) {
        GetTransform().SetPosition(LineRenderer->GetPosition(0));
    }
}

void MoveToLineRenderer::Update() {
    engine::LineRenderer* line = LineRenderer.Get();
    if (line == nullptr) {
        return;
    }
    const int count = line->PositionCount();
    if (count == 0) {
        return;
    }
    if (CurrentIndex < 0 || CurrentIndex >= count) {
        CurrentIndex = 0;
    }
    engine::Transform& transform = GetTransform();
    const glm::vec3 target = line->GetPosition(CurrentIndex);
    glm::vec3 position = engine::MoveTowards(transform.Position(), target, Speed * engine::Time::DeltaTime());
    if (position == target) {
        ++CurrentIndex;
        if (CurrentIndex >= count) {
            position = line->GetPosition(0);
        }
        CurrentIndex %= count;
    }
    transform.SetPosition(position);
}

void Spin::Start() {
    _rest = GetTransform().LocalPosition;
    _phase = PhaseOf(GetTransform().Position()) * 6.2831853f;
}

void Spin::Update() {
    engine::Transform& transform = GetTransform();
    const float delta = engine::Time::DeltaTime();
    const float degrees = DegreesPerSecond * delta;
    if (degrees != _stepDegrees) {
        _stepDegrees = degrees;
        _step = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f));
    }
    transform.LocalRotation = _step * transform.LocalRotation;
    if (Bob != 0.0f) {
        const float t = static_cast<float>(engine::Time::GameTime());
        transform.LocalPosition =
            _rest + glm::vec3(0.0f, Bob * std::sin(t * BobSpeed * 6.2831853f + _phase), 0.0f);
    }
}

void Glint::Start() {
    _offset = PhaseOf(GetTransform().Position()) * Period;
    Update();
}

void Glint::Update() {
    const float t = engine::Repeat(static_cast<float>(engine::Time::GameTime()) + _offset, Period);
    float scale = 0.0f;
    if (t < Duration) {
        // Up and down again: a quick sparkle.
        scale = Size * std::sin(t / Duration * 3.14159265f);
    }
    GetTransform().LocalScale = glm::vec3(scale);
}

}  // namespace game

#include "engine/core/services.h"
#include "game/model/helper.h"
#include "game/model/scene_data.h"
#include "game/race/road.h"

namespace game {

void FinishFlag::Start() {
    auto* sceneData = engine::Services::Get<SceneData>();
    if (sceneData == nullptr || !sceneData->RoadMeshRenderer) {
        return;
    }
    auto* road = sceneData->RoadMeshRenderer->GetGameObject().GetComponent<SplineMultiplePathGenerator>();
    if (road == nullptr || !road->Spline) {
        return;
    }
    engine::Transform& transform = GetTransform();
    const engine::SplineSample at = road->Spline->Project(transform.Position()).Sample;
    const glm::vec3 right = at.Rotation * glm::vec3(1.0f, 0.0f, 0.0f);
    // The road's lanes lie under the runners, wherever the road's own spline runs among them: span from
    // the outermost runner on one side to the outermost on the other, plus half a lane each.
    float lowest = 0.0f;
    float highest = 0.0f;
    bool any = false;
    for (const auto& route : sceneData->Routes) {
        if (!route || !route->Spline) {
            continue;
        }
        const engine::SplineSample nearest = route->Spline->Project(at.Location).Sample;
        const float across = glm::dot(Helper::WithOffset(nearest, route->Offset) - at.Location, right);
        lowest = any ? std::min(lowest, across) : across;
        highest = any ? std::max(highest, across) : across;
        any = true;
    }
    const float lane = road->Width / static_cast<float>(std::max<size_t>(sceneData->Routes.size(), 1));
    const float half = (highest - lowest) * 0.5f + lane * 0.5f + Margin;
    transform.SetPositionAndRotation(at.Location + right * ((lowest + highest) * 0.5f), at.Rotation);
    for (engine::Transform* child : transform.Children()) {
        const std::string& name = child->GetGameObject().Name;
        if (name == "LeftPole") {
            child->LocalPosition.x = -half;
        } else if (name == "RightPole") {
            child->LocalPosition.x = half;
        } else if (name == "Banner" || name == "Line") {
            // Built one unit wide, centred; stretched to reach from pole to pole.
            child->LocalScale.x = half * 2.0f;
        }
    }
}

}  // namespace game
