/*
 * Turns linear progress into eased progress, by a fixed quadratic formula or by sampling keyframes
 * that the constructor sorts once and Evaluate then searches by time.
 */
#include "engine/tween/ease.h"

#include <algorithm>

namespace engine {

float Evaluate(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            // Two parabolas that meet at 0.5 when t is 0.5; t = 0.75 gives 1 - 2 * 0.25 * 0.25 =
            // 0.875.
            if (t < 0.5f) {
                return 2.0f * t * t;
            }
            return 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    }
    return t;
}

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    // Stable, so keys sharing a time keep their given order; between other keys they make a jump,
    // from the first one's value to the last one's.
    std::stable_sort(_keys.begin(), _keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.Time < b.Time; });
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Keys at one time would divide by zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve{{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}};
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) {
        return 0.0f;
    }
    if (time <= _keys.front().Time) {
        return _keys.front().Value;
    }
    // With the check above, this leaves a time between the first and last keys, so the search
    // finds a key that has one before it.
    if (time >= _keys.back().Time) {
        return _keys.back().Value;
    }
    // The first key after `time`; the piece runs from the key before it.
    auto next = std::upper_bound(_keys.begin(), _keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.Time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.Time - a.Time;
    if (span <= 0.0f) {
        return b.Value;
    }
    const float u = (time - a.Time) / span;
    const float u2 = u * u;
    const float u3 = u2 * u;
    // At u = 0.5 the values weigh 0.5 each and the tangents 0.125 and -0.125. Tangents are slopes
    // per time unit, hence the factor span below.
    const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h10 = u3 - 2.0f * u2 + u;
    const float h01 = -2.0f * u3 + 3.0f * u2;
    const float h11 = u3 - u2;
    return h00 * a.Value + h10 * span * a.OutTangent + h01 * b.Value + h11 * span * b.InTangent;
}

}  // namespace engine
