#pragma once

#include <initializer_list>
#include <vector>

namespace engine {

/// How a tween's progress (0 to 1 over its duration) maps to its value's progress.
enum class Ease {
    Linear,
    InQuad,
    /// The default of every tween: fast start, gentle landing.
    OutQuad,
    InOutQuad,
};

/// The eased progress for a linear progress `t` in [0, 1]; 0 maps to 0 and 1 to 1 exactly.
float Evaluate(Ease ease, float t);

/// One key of an AnimationCurve: the curve passes through (Time, Value) with the given slopes
/// (value units per time unit) on its left and right.
struct Keyframe {
    float Time = 0.0f;
    float Value = 0.0f;
    float InTangent = 0.0f;
    float OutTangent = 0.0f;
};

/// A curve drawn by an animator as keyframes joined by cubic Hermite pieces; used as a custom ease
/// (time 0 to 1 in, progress out, which may overshoot 0 and 1 for a springy look).
class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys in any order; they are kept sorted by time.
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// From (t0, v0) to (t1, v1), flat at both ends.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    /// The curve's value at `time`; before the first key the first value, after the last the last.
    /// An empty curve is 0 everywhere.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& Keys() const { return _keys; }
    bool Empty() const { return _keys.empty(); }

private:
    std::vector<Keyframe> _keys;
};

}  // namespace engine
