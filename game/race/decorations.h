#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/render/renderers.h"
#include "engine/scene/behaviour.h"

namespace game {

/// Rocks its object gently: every frame the x and z parts of its local rotation are set from the game
/// time (x = wobble * (sin(t * wobbleSpeed) - wobble / 2), z = 2 * wobble * (cos(t * wobbleSpeed) -
/// wobble)), keeping y and w.
class Wobble : public engine::Cloneable<Wobble, engine::Behaviour> {
public:
    Wobble() { UpdateOnlyWhenDrawn(); }

    /// Amplitude.
    float wobble = 0.01f;
    /// Radians per second of game time.
    float wobbleSpeed = 3.0f;

protected:
    void Update() override;
};

/// Sends its object along the points of a line, over and over: from point 0 to the last, then back to
/// point 0 in one jump. Restarts at point 0 whenever the object is shown, so LineRenderer must be set
/// before that. The points are read as world positions.
class MoveToLineRenderer : public engine::Cloneable<MoveToLineRenderer, engine::Behaviour> {
public:
    MoveToLineRenderer() { UpdateOnlyWhenDrawn(); }

    /// World units per second.
    float Speed = 1.0f;
    engine::Ref<engine::LineRenderer> LineRenderer;
    /// The point being approached.
    int CurrentIndex = 0;

protected:
    void OnEnable() override;
    void Update() override;
};

/// Turns its object steadily about its local up axis and lets it float up and down a little; the gems'
/// idle motion.
class Spin : public engine::Cloneable<Spin, engine::Behaviour> {
public:
    Spin() { UpdateOnlyWhenDrawn(); }

    /// Degrees per second.
    float DegreesPerSecond = 90.0f;
    /// Height of the float, in scene units (0: no float).
    float Bob = 0.0f;
    /// Float cycles per second.
    float BobSpeed = 1.0f;

protected:
    void Start() override;
    void Update() override;

private:
    glm::vec3 _rest{0.0f};
    float _phase = 0.0f;
    /// The turn of one frame, kept while the frame's length and the speed stay the same.
    float _stepDegrees = 0.0f;
    glm::quat _step{1.0f, 0.0f, 0.0f, 0.0f};
};

/// A glint that flashes now and then: scales its object up from nothing and back, with a pause between
/// flashes. Objects with the same period flash at different times.
class Glint : public engine::Cloneable<Glint, engine::Behaviour> {
public:
    Glint() { UpdateOnlyWhenDrawn(); }

    /// Seconds from one flash to the next.
    float Period = 2.2f;
    /// Seconds a flash lasts.
    float Duration = 0.35f;
    /// Scale at the height of a flash.
    float Size = 1.0f;

protected:
    void Start() override;
    void Update() override;

private:
    float _offset = 0.0f;
};

}  // namespace game

namespace game {

/// The finish arch: when the level starts it stands itself across the road where it was put, facing
/// along the road and spanning every lane (the road found through the level's road renderer, the lanes
/// under the level's runners). Children named
/// "LeftPole" and "RightPole" go to the road's edges, "Banner" and "Line" stretch between them. Without
/// a road it stays as built.
class FinishFlag : public engine::Cloneable<FinishFlag, engine::Behaviour> {
public:
    /// Room left between the road's edge and each pole, in scene units.
    float Margin = 0.4f;

protected:
    void Start() override;
};

}  // namespace game
