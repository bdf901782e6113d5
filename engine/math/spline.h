#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

/// A point on a spline with its frame. Rotation maps +Z to Forward, +Y to Up and +X to the right of
/// the direction of travel, so the identity means "travelling along +Z with +Y up".
struct SplineSample {
    /// Position in the spline's own space.
    glm::vec3 Location{0.0f};
    /// Unit tangent in the direction of travel.
    glm::vec3 Forward{0.0f, 0.0f, 1.0f};
    /// Unit up vector, perpendicular to Forward (world up leant along slopes, then turned by the roll).
    glm::vec3 Up{0.0f, 1.0f, 0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// Distance along the spline from its start, in spline units.
    float Distance = 0.0f;
};

/// The point of a spline closest to a given point.
struct SplineProjection {
    SplineSample Sample;
    /// Distance along the spline of the closest point (same as Sample.Distance).
    float Distance = 0.0f;
    /// Straight-line distance from the projected point to the spline.
    float Gap = 0.0f;
    /// The curve segment (between control points Segment and Segment + 1) it lies on.
    size_t Segment = 0;
};

/// A smooth curve through control points (centripetal Catmull-Rom), sampled by distance along it.
/// Positions are in the spline's local space; whoever owns the spline applies its transform.
///
/// Consecutive duplicate points are dropped (they carry no direction). A spline of one point (or all
/// points equal) has length 0 and samples that point; an empty spline samples the origin.
/// Distances outside [0, Length()] are clamped.
class Spline {
public:
    Spline() = default;
    explicit Spline(std::vector<glm::vec3> points, bool closed = false, std::vector<float> rollDegrees = {});

    /// Replaces the control points and rebuilds the distance table. `rollDegrees` is empty (no roll)
    /// or holds one roll per point in degrees: the up vector turns by it about the forward direction,
    /// interpolated along the curve between points. A closed spline joins the last point to the first.
    void SetPoints(std::vector<glm::vec3> points, bool closed = false, std::vector<float> rollDegrees = {});

    /// The control points as kept (after dropping consecutive duplicates).
    const std::vector<glm::vec3>& Points() const { return _points; }
    bool Closed() const { return _closed; }
    /// Total length in spline units.
    float Length() const { return _length; }

    /// Location, frame and distance at `distance` along the spline (clamped to [0, Length()]). The
    /// last answer is kept: a runner's mover and the camera that follows it ask for the same point
    /// each frame. (So a spline is read from one thread at a time.)
    SplineSample SampleAtDistance(float distance) const;
    /// Only the location at `distance`; cheaper than SampleAtDistance.
    glm::vec3 LocationAtDistance(float distance) const;
    /// The closest point of the spline to `point` (both in spline space).
    SplineProjection Project(const glm::vec3& point) const;
    /// The same, searching segment `hint` first: for points walked along the curve, pass the last
    /// answer's Segment and most segments are ruled out at once. The answer is the same, save where
    /// two places on the curve are exactly as close.
    SplineProjection Project(const glm::vec3& point, size_t hint) const;

private:
    // One curve segment between two control points as a cubic in u in [0, 1]:
    // p(u) = A + u (B + u (C + u D)).
    struct Segment {
        glm::vec3 A, B, C, D;
    };

    void Rebuild();
    size_t SegmentCount() const { return _segments.size(); }
    glm::vec3 Position(size_t segment, float u) const;
    glm::vec3 Derivative(size_t segment, float u) const;
    /// Curve parameter (segment + u, as one number) at a distance along the spline.
    float ParameterAtDistance(float distance) const;
    float DistanceAtParameter(float parameter) const;
    SplineSample SampleAtParameter(float parameter, float distance) const;
    float RollAtParameter(float parameter) const;
    void SplitParameter(float parameter, size_t& segment, float& u) const;

    std::vector<glm::vec3> _points;
    std::vector<float> _rolls;
    bool _closed = false;
    std::vector<Segment> _segments;
    // Distance table: _table[i] is the distance at parameter i / StepsPerSegment, where the curve
    // passes through _tablePoints[i].
    std::vector<float> _table;
    std::vector<glm::vec3> _tablePoints;
    // A sphere around each segment's table points, so projection can skip far segments.
    struct Bounds {
        glm::vec3 Centre;
        float Radius;
    };
    std::vector<Bounds> _bounds;
    float _length = 0.0f;
    /// The last answer of SampleAtDistance (its Distance is the clamped distance asked for).
    mutable std::optional<SplineSample> _last;
    /// The table entry ParameterAtDistance last found just beyond its distance: a runner moves on a
    /// little each frame, so the next one is usually the same entry or the one after it.
    mutable size_t _tableStep = 1;
};

}  // namespace engine
