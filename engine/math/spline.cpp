#include "engine/math/spline.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <utility>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace engine {

namespace {

// Distance table resolution. Chords of 1/32 of a segment keep the length error far below 0.1% even
// for segments that turn through a right angle, and the table stays small (a 100-point route holds
// about 3,200 entries).
constexpr int StepsPerSegment = 32;
// Points closer than this to their predecessor are dropped: they carry no direction and would make
// the knot spacing zero.
constexpr float DuplicateDistance = 1e-5f;

bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Centripetal knot spacing: the square root of the chord length.
float KnotSpacing(const glm::vec3& a, const glm::vec3& b) {
    return std::sqrt(glm::length(b - a));
}

glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
    float length = glm::length(v);
    return length > 1e-8f ? v / length : fallback;
}

}  // namespace

Spline::Spline(std::vector<glm::vec3> points, bool closed, std::vector<float> rollDegrees) {
    SetPoints(std::move(points), closed, std::move(rollDegrees));
}

void Spline::SetPoints(std::vector<glm::vec3> points, bool closed, std::vector<float> rollDegrees) {
    assert((rollDegrees.empty() || rollDegrees.size() == points.size()) &&
           "Spline::SetPoints: give one roll per control point, or none");
    _points.clear();
    _rolls.clear();
    _closed = closed;
    for (size_t i = 0; i < points.size(); ++i) {
        if (!IsFinite(points[i])) {
            Log::Warning(fmt::format("Spline: control point {} is not a finite number and is ignored", i));
            continue;
        }
        if (!_points.empty() && glm::distance(_points.back(), points[i]) < DuplicateDistance) {
            continue;
        }
        _points.push_back(points[i]);
        if (!rollDegrees.empty()) {
            float roll = rollDegrees[i];
            _rolls.push_back(std::isfinite(roll) ? roll : 0.0f);
        }
    }
    // A closed curve authored with its first point repeated at the end closes by itself.
    if (_closed && _points.size() > 1 && glm::distance(_points.front(), _points.back()) < DuplicateDistance) {
        _points.pop_back();
        if (!_rolls.empty()) {
            _rolls.pop_back();
        }
    }
    Rebuild();
}

void Spline::Rebuild() {
    _segments.clear();
    _table.clear();
    _tableStep = 1;
    _tablePoints.clear();
    _bounds.clear();
    _length = 0.0f;
    _last.reset();
    const size_t n = _points.size();
    if (n < 2) {
        return;
    }

    // Neighbours of point i; the open ends get a phantom point mirrored through the end point, which
    // makes the curve leave each end heading at its neighbour (and a two-point spline a straight line).
    auto point = [&](long i) -> glm::vec3 {
        const long count = static_cast<long>(n);
        if (_closed) {
            return _points[static_cast<size_t>(((i % count) + count) % count)];
        }
        if (i < 0) {
            return 2.0f * _points[0] - _points[1];
        }
        if (i >= count) {
            return 2.0f * _points[n - 1] - _points[n - 2];
        }
        return _points[static_cast<size_t>(i)];
    };

    const size_t segmentCount = _closed ? n : n - 1;
    _segments.reserve(segmentCount);
    for (size_t s = 0; s < segmentCount; ++s) {
        const long i = static_cast<long>(s);
        const glm::vec3 p0 = point(i - 1), p1 = point(i), p2 = point(i + 1), p3 = point(i + 2);
        const float d0 = std::max(KnotSpacing(p0, p1), 1e-6f);
        const float d1 = std::max(KnotSpacing(p1, p2), 1e-6f);
        const float d2 = std::max(KnotSpacing(p2, p3), 1e-6f);
        // Tangents of the non-uniform Catmull-Rom curve at p1 and p2, scaled to the segment's [0, 1]
        // parameter; this is the same curve as the Barry-Goldman construction, written as a Hermite cubic.
        const glm::vec3 m1 = d1 * ((p1 - p0) / d0 - (p2 - p0) / (d0 + d1) + (p2 - p1) / d1);
        const glm::vec3 m2 = d1 * ((p2 - p1) / d1 - (p3 - p1) / (d1 + d2) + (p3 - p2) / d2);
        Segment seg;
        seg.A = p1;
        seg.B = m1;
        seg.C = -3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2;
        seg.D = 2.0f * p1 - 2.0f * p2 + m1 + m2;
        _segments.push_back(seg);
    }

    _table.reserve(segmentCount * StepsPerSegment + 1);
    _tablePoints.reserve(segmentCount * StepsPerSegment + 1);
    _table.push_back(0.0f);
    _tablePoints.push_back(_segments[0].A);
    double total = 0.0;
    for (size_t s = 0; s < segmentCount; ++s) {
        for (int k = 1; k <= StepsPerSegment; ++k) {
            const glm::vec3 current = Position(s, static_cast<float>(k) / StepsPerSegment);
            total += glm::length(current - _tablePoints.back());
            _table.push_back(static_cast<float>(total));
            _tablePoints.push_back(current);
        }
        const size_t first = s * StepsPerSegment;
        Bounds bounds{0.5f * (_tablePoints[first] + _tablePoints[first + StepsPerSegment]), 0.0f};
        for (size_t i = first; i <= first + StepsPerSegment; ++i) {
            bounds.Radius = std::max(bounds.Radius, glm::distance(bounds.Centre, _tablePoints[i]));
        }
        _bounds.push_back(bounds);
    }
    _length = _table.back();
}

glm::vec3 Spline::Position(size_t segment, float u) const {
    const Segment& s = _segments[segment];
    return s.A + u * (s.B + u * (s.C + u * s.D));
}

glm::vec3 Spline::Derivative(size_t segment, float u) const {
    const Segment& s = _segments[segment];
    return s.B + u * (2.0f * s.C + u * 3.0f * s.D);
}

void Spline::SplitParameter(float parameter, size_t& segment, float& u) const {
    const float maxParameter = static_cast<float>(SegmentCount());
    parameter = std::clamp(parameter, 0.0f, maxParameter);
    segment = std::min(static_cast<size_t>(parameter), SegmentCount() - 1);
    u = parameter - static_cast<float>(segment);
}

float Spline::ParameterAtDistance(float distance) const {
    if (_segments.empty()) {
        return 0.0f;
    }
    if (!(distance > 0.0f)) {  // also catches NaN
        return 0.0f;
    }
    if (distance >= _length) {
        return static_cast<float>(SegmentCount());
    }
    // First entry beyond the distance; the one before it is at or below. The table never falls, so
    // an entry above the distance whose predecessor is not is that first entry: last time's, or the
    // next, is tried before the table is searched.
    const size_t entries = _table.size();
    size_t hi = _tableStep;
    const auto brackets = [&](size_t i) {
        return i > 0 && i < entries && _table[i - 1] <= distance && distance < _table[i];
    };
    if (!brackets(hi)) {
        if (brackets(hi + 1)) {
            ++hi;
        } else {
            hi = static_cast<size_t>(std::upper_bound(_table.begin(), _table.end(), distance) -
                                     _table.begin());
        }
    }
    _tableStep = hi;
    const size_t lo = hi - 1;
    const float span = _table[hi] - _table[lo];
    const float fraction = span > 0.0f ? (distance - _table[lo]) / span : 0.0f;

    // The parameter does not run at an even speed inside a table step; one Newton step on the
    // measured distance from the step's start takes the remaining error out.
    const size_t segment = lo / StepsPerSegment;
    float u = (static_cast<float>(lo % StepsPerSegment) + fraction) / StepsPerSegment;
    const float uLo = static_cast<float>(lo % StepsPerSegment) / StepsPerSegment;
    const float uHi = uLo + 1.0f / StepsPerSegment;
    const float travelled = _table[lo] + glm::distance(Position(segment, uLo), Position(segment, u));
    const float speed = glm::length(Derivative(segment, u));
    if (speed > 1e-6f) {
        u = std::clamp(u + (distance - travelled) / speed, uLo, uHi);
    }
    return static_cast<float>(segment) + u;
}

float Spline::DistanceAtParameter(float parameter) const {
    if (_segments.empty()) {
        return 0.0f;
    }
    const float scaled = std::clamp(parameter * StepsPerSegment, 0.0f, static_cast<float>(_table.size() - 1));
    const size_t lo = std::min(static_cast<size_t>(scaled), _table.size() - 2);
    const float fraction = scaled - static_cast<float>(lo);
    return _table[lo] + fraction * (_table[lo + 1] - _table[lo]);
}

float Spline::RollAtParameter(float parameter) const {
    if (_rolls.empty()) {
        return 0.0f;
    }
    size_t segment;
    float u;
    SplitParameter(parameter, segment, u);
    const float a = _rolls[segment];
    const float b = _rolls[(segment + 1) % _rolls.size()];
    return a + (b - a) * u;
}

SplineSample Spline::SampleAtParameter(float parameter, float distance) const {
    SplineSample sample;
    sample.Distance = distance;
    if (_segments.empty()) {
        if (!_points.empty()) {
            sample.Location = _points[0];
        }
        return sample;
    }
    size_t segment;
    float u;
    SplitParameter(parameter, segment, u);
    sample.Location = Position(segment, u);
    // The segment's chord stands in where the curve stops dead; worked out only then, as every runner
    // samples its spline every frame.
    const glm::vec3 derivative = Derivative(segment, u);
    if (const float speed = glm::length(derivative); speed > 1e-8f) {
        sample.Forward = derivative / speed;
    } else {
        const glm::vec3 chord = Position(segment, 1.0f) - _segments[segment].A;
        sample.Forward = SafeNormalize(chord, glm::vec3(0, 0, 1));
    }

    // Up leans with the slope: world up made perpendicular to the direction of travel. Straight up
    // or down there is no "world up" to lean, so the horizontal axis behind the travel takes its place.
    glm::vec3 reference(0.0f, 1.0f, 0.0f);
    glm::vec3 right = glm::cross(reference, sample.Forward);
    if (glm::length(right) < 1e-4f) {
        reference = glm::vec3(0.0f, 0.0f, sample.Forward.y > 0.0f ? -1.0f : 1.0f);
        right = glm::cross(reference, sample.Forward);
    }
    right = glm::normalize(right);
    glm::vec3 up = glm::cross(sample.Forward, right);

    const float roll = RollAtParameter(parameter);
    if (roll != 0.0f) {
        const glm::quat turn = glm::angleAxis(glm::radians(roll), sample.Forward);
        right = turn * right;
        up = turn * up;
    }
    sample.Up = glm::normalize(up);
    sample.Rotation = glm::normalize(glm::quat_cast(glm::mat3(right, sample.Up, sample.Forward)));
    return sample;
}

SplineSample Spline::SampleAtDistance(float distance) const {
    const float clamped = std::isnan(distance) ? 0.0f : std::clamp(distance, 0.0f, _length);
    if (!_last || _last->Distance != clamped) {
        _last = SampleAtParameter(ParameterAtDistance(clamped), clamped);
    }
    return *_last;
}

glm::vec3 Spline::LocationAtDistance(float distance) const {
    if (_segments.empty()) {
        return _points.empty() ? glm::vec3(0.0f) : _points[0];
    }
    size_t segment;
    float u;
    SplitParameter(ParameterAtDistance(distance), segment, u);
    return Position(segment, u);
}

SplineProjection Spline::Project(const glm::vec3& point) const {
    return Project(point, SIZE_MAX);
}

SplineProjection Spline::Project(const glm::vec3& point, size_t hint) const {
    SplineProjection result;
    if (_segments.empty()) {
        result.Sample = SampleAtParameter(0.0f, 0.0f);
        result.Gap = glm::distance(point, result.Sample.Location);
        return result;
    }

    // Coarse pass: the closest chord of the distance table. Segments whose bounding sphere lies
    // farther away than the best chord so far cannot hold a closer one.
    size_t bestIndex = 0;
    float bestFraction = 0.0f;
    float bestGap2 = INFINITY;
    auto search = [&](size_t segment) {
        const float reach = glm::distance(point, _bounds[segment].Centre) - _bounds[segment].Radius;
        if (reach > 0.0f && reach * reach >= bestGap2) {
            return;
        }
        const size_t first = segment * StepsPerSegment;
        for (size_t i = first; i < first + StepsPerSegment; ++i) {
            const glm::vec3& a = _tablePoints[i];
            const glm::vec3 ab = _tablePoints[i + 1] - a;
            const float ab2 = glm::dot(ab, ab);
            const float t = ab2 > 0.0f ? std::clamp(glm::dot(point - a, ab) / ab2, 0.0f, 1.0f) : 0.0f;
            const glm::vec3 closest = a + t * ab;
            const float gap2 = glm::dot(point - closest, point - closest);
            if (gap2 < bestGap2) {
                bestGap2 = gap2;
                bestIndex = i;
                bestFraction = t;
            }
        }
    };
    const bool hinted = hint < SegmentCount();
    if (hinted) {
        search(hint);
    }
    for (size_t segment = 0; segment < SegmentCount(); ++segment) {
        if (!hinted || segment != hint) {
            search(segment);
        }
    }

    // Fine pass: Newton steps on the curve itself, kept within the chord's neighbourhood in its segment.
    const size_t segment = bestIndex / StepsPerSegment;
    const float step = 1.0f / StepsPerSegment;
    const float uStart = static_cast<float>(bestIndex % StepsPerSegment) * step;
    const float uLo = std::max(0.0f, uStart - step);
    const float uHi = std::min(1.0f, uStart + 2.0f * step);
    float u = uStart + bestFraction * step;
    float uBest = u;
    glm::vec3 located = Position(segment, u);
    float gapBest2 = glm::dot(point - located, point - located);
    const Segment& s = _segments[segment];
    for (int iteration = 0; iteration < 6; ++iteration) {
        const glm::vec3 offset = Position(segment, u) - point;
        const glm::vec3 d1 = Derivative(segment, u);
        const glm::vec3 d2 = 2.0f * s.C + 6.0f * u * s.D;
        const float f = glm::dot(offset, d1);
        const float slope = glm::dot(d1, d1) + glm::dot(offset, d2);
        if (!(slope > 0.0f)) {
            break;
        }
        u = std::clamp(u - f / slope, uLo, uHi);
        located = Position(segment, u);
        const float gap2 = glm::dot(point - located, point - located);
        if (gap2 < gapBest2) {
            gapBest2 = gap2;
            uBest = u;
        }
    }

    const float parameter = static_cast<float>(segment) + uBest;
    const float distance = std::clamp(DistanceAtParameter(parameter), 0.0f, _length);
    result.Sample = SampleAtParameter(parameter, distance);
    result.Distance = distance;
    result.Gap = std::sqrt(gapBest2);
    result.Segment = segment;
    return result;
}

}  // namespace engine
