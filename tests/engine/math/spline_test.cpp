#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/math/spline.h"

using namespace engine;

namespace {

constexpr float Pi = std::numbers::pi_v<float>;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

bool IsFinite(const SplineSample& s) {
    auto finite = [](const glm::vec3& v) {
        return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    };
    return finite(s.Location) && finite(s.Forward) && finite(s.Up) && std::isfinite(s.Rotation.w) &&
           std::isfinite(s.Rotation.x) && std::isfinite(s.Rotation.y) && std::isfinite(s.Rotation.z) &&
           std::isfinite(s.Distance);
}

// The frame must be orthonormal and the rotation must carry the local axes onto it.
void ExpectConsistentFrame(const SplineSample& s) {
    ASSERT_TRUE(IsFinite(s));
    EXPECT_NEAR(glm::length(s.Forward), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(s.Up), 1.0f, 1e-4f);
    EXPECT_NEAR(glm::dot(s.Forward, s.Up), 0.0f, 1e-4f);
    ExpectNear(s.Rotation * glm::vec3(0, 0, 1), s.Forward, 1e-4f);
    ExpectNear(s.Rotation * glm::vec3(0, 1, 0), s.Up, 1e-4f);
}

// A quarter circle of radius R in the xz plane, from (R, 0, 0) to (0, 0, R), given by its points.
constexpr float R = 10.0f;
Spline QuarterCircle(int points) {
    std::vector<glm::vec3> p;
    for (int i = 0; i < points; ++i) {
        float a = (Pi / 2) * static_cast<float>(i) / static_cast<float>(points - 1);
        p.emplace_back(R * std::cos(a), 0.0f, R * std::sin(a));
    }
    return Spline(p);
}

}  // namespace

TEST(Spline, HelloSpline) {
    // A route going 10 units along +z: sample it half way, then find where a point beside it lies.
    Spline route({{0, 0, 0}, {0, 0, 10}});
    EXPECT_FLOAT_EQ(route.Length(), 10.0f);

    SplineSample half = route.SampleAtDistance(5.0f);
    ExpectNear(half.Location, {0, 0, 5}, 1e-5f);
    ExpectNear(half.Forward, {0, 0, 1}, 1e-5f);
    ExpectNear(half.Up, {0, 1, 0}, 1e-5f);
    EXPECT_NEAR(glm::dot(half.Rotation, glm::quat(1, 0, 0, 0)), 1.0f,
                1e-5f);  // travelling +z is the identity

    SplineProjection beside = route.Project({3, 0, 7});
    EXPECT_NEAR(beside.Distance, 7.0f, 1e-4f);
    EXPECT_NEAR(beside.Gap, 3.0f, 1e-4f);
    ExpectNear(beside.Sample.Location, {0, 0, 7}, 1e-4f);
}

TEST(Spline, StraightLineWithUnevenPointsIsSampledByTrueDistance) {
    // Uneven spacing makes the curve parameter run at very different speeds along the segments; the
    // distance table must hide that completely.
    Spline line({{0, 0, 0}, {0, 0, 1}, {0, 0, 9}, {0, 0, 10}});
    EXPECT_NEAR(line.Length(), 10.0f, 1e-4f);
    for (float d : {0.0f, 0.5f, 1.0f, 2.5f, 5.0f, 8.75f, 9.5f, 10.0f}) {
        SCOPED_TRACE(d);
        SplineSample s = line.SampleAtDistance(d);
        ExpectNear(s.Location, {0, 0, d}, 1e-3f);
        ExpectNear(line.LocationAtDistance(d), s.Location, 1e-6f);
        EXPECT_FLOAT_EQ(s.Distance, d);
        ExpectNear(s.Forward, {0, 0, 1}, 1e-4f);
        ExpectConsistentFrame(s);
    }
}

TEST(Spline, QuarterCircleIsMeasuredAndSampledWithinOnePercent) {
    for (int points : {5, 9}) {
        SCOPED_TRACE(points);
        Spline arc = QuarterCircle(points);
        const float expected = Pi * R / 2;
        EXPECT_NEAR(arc.Length(), expected, 0.01f * expected);
        // A sample at distance d lies near the circle at the angle d / R.
        for (float fraction : {0.1f, 0.25f, 0.5f, 0.8f}) {
            const float d = fraction * arc.Length();
            const float angle = fraction * Pi / 2;
            SplineSample s = arc.SampleAtDistance(d);
            ExpectNear(s.Location, {R * std::cos(angle), 0, R * std::sin(angle)}, 0.01f * expected);
            // Tangent of a counter-clockwise circle in xz; the ends of an open curve straighten a little.
            ExpectNear(s.Forward, {-std::sin(angle), 0, std::cos(angle)}, 0.08f);
            ExpectConsistentFrame(s);
        }
    }
}

TEST(Spline, DistanceTableIsConsistentWithTheCurve) {
    // Walking the samples in small even steps, each chord must be about one step long: the distance
    // reported and the distance travelled agree everywhere, not only in total.
    Spline route({{0, 0, 0}, {3, 0, 4}, {3, 2, 9}, {-4, 1, 12}, {-6, 0, 20}});
    const int steps = 400;
    const float step = route.Length() / steps;
    glm::vec3 previous = route.LocationAtDistance(0.0f);
    for (int i = 1; i <= steps; ++i) {
        glm::vec3 current = route.LocationAtDistance(static_cast<float>(i) * step);
        ASSERT_NEAR(glm::distance(previous, current), step, 0.01f * step) << "at step " << i;
        previous = current;
    }
}

TEST(Spline, ProjectionFindsTheClosestPointBesideTheCurve) {
    Spline arc = QuarterCircle(9);
    const float length = arc.Length();
    for (float angle : {0.3f, 0.6f, 0.785f, 1.1f, 1.3f}) {
        for (float radius : {R + 2.0f, R - 3.0f, R}) {
            SCOPED_TRACE(testing::Message() << "angle " << angle << " radius " << radius);
            glm::vec3 point(radius * std::cos(angle), 0.0f, radius * std::sin(angle));
            SplineProjection p = arc.Project(point);
            EXPECT_NEAR(p.Distance, angle / (Pi / 2) * length, 0.01f * length);
            EXPECT_FLOAT_EQ(p.Sample.Distance, p.Distance);
            ExpectNear(p.Sample.Location, {R * std::cos(angle), 0, R * std::sin(angle)}, 0.01f * length);
            EXPECT_NEAR(p.Gap, std::abs(radius - R), 0.01f * length);
        }
    }
}

TEST(Spline, ProjectionIsNoFartherThanAnyPointOfTheCurve) {
    // Against brute force over a winding 3D route: the projection is the closest point, and its
    // distance is the one that samples back to it, whichever segment the search is told to try first
    // (a good hint, a bad one, or one past the end).
    Spline route({{0, 0, 0}, {3, 0, 4}, {3, 2, 9}, {-4, 1, 12}, {-6, 0, 20}, {0, 0, 24}});
    std::vector<glm::vec3> dense;
    for (int i = 0; i <= 20000; ++i) {
        dense.push_back(route.LocationAtDistance(route.Length() * static_cast<float>(i) / 20000.0f));
    }
    for (int x = -8; x <= 6; x += 2) {
        for (int z = -2; z <= 26; z += 4) {
            for (int y : {-1, 3}) {
                glm::vec3 point(x, y, z);
                SCOPED_TRACE(testing::Message() << x << " " << y << " " << z);
                float closest = INFINITY;
                for (const glm::vec3& q : dense) {
                    closest = std::min(closest, glm::distance(point, q));
                }
                SplineProjection p = route.Project(point);
                EXPECT_LE(p.Gap, closest + 1e-3f);
                EXPECT_NEAR(glm::distance(point, p.Sample.Location), p.Gap, 1e-3f);
                ExpectNear(route.LocationAtDistance(p.Distance), p.Sample.Location, 2e-3f);
                for (size_t hint : {size_t{0}, size_t{2}, size_t{4}, p.Segment, size_t{99}}) {
                    SplineProjection hinted = route.Project(point, hint);
                    EXPECT_NEAR(hinted.Distance, p.Distance, 1e-3f) << "hint " << hint;
                    EXPECT_EQ(hinted.Segment, p.Segment) << "hint " << hint;
                }
            }
        }
    }
}

TEST(Spline, ProjectionBeyondTheEndsLandsOnTheEnds) {
    Spline line({{0, 0, 0}, {0, 0, 5}, {0, 0, 10}});
    SplineProjection before = line.Project({1, 0, -4});
    EXPECT_FLOAT_EQ(before.Distance, 0.0f);
    ExpectNear(before.Sample.Location, {0, 0, 0}, 1e-5f);
    SplineProjection after = line.Project({0, 2, 30});
    EXPECT_NEAR(after.Distance, 10.0f, 1e-4f);
    ExpectNear(after.Sample.Location, {0, 0, 10}, 1e-4f);
    EXPECT_NEAR(after.Gap, std::sqrt(4.0f + 400.0f), 1e-3f);
}

TEST(Spline, DistancesOutsideTheCurveClamp) {
    Spline arc = QuarterCircle(5);
    SplineSample start = arc.SampleAtDistance(0.0f);
    SplineSample end = arc.SampleAtDistance(arc.Length());
    ExpectNear(start.Location, {R, 0, 0}, 1e-4f);
    ExpectNear(end.Location, {0, 0, R}, 1e-3f);
    struct Case {
        float distance;
        const SplineSample& expected;
    };
    for (const Case& c : {Case{-5.0f, start}, Case{-1e30f, start}, Case{NAN, start},
                          Case{arc.Length() + 3.0f, end}, Case{INFINITY, end}}) {
        SCOPED_TRACE(c.distance);
        SplineSample s = arc.SampleAtDistance(c.distance);
        ExpectNear(s.Location, c.expected.Location, 1e-5f);
        ExpectNear(s.Forward, c.expected.Forward, 1e-5f);
        EXPECT_FLOAT_EQ(s.Distance, c.expected.Distance);
    }
}

TEST(Spline, DegenerateInputNeverYieldsNaN) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> points;
        float length;
    };
    const std::vector<Case> cases = {
        {"empty", {}, 0.0f},
        {"one point", {{1, 2, 3}}, 0.0f},
        {"all the same point", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, 0.0f},
        {"two points", {{0, 0, 0}, {3, 0, 4}}, 5.0f},
        {"duplicates everywhere",
         {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 0}},
         2.0f},
        {"a non-finite point", {{0, 0, 0}, {NAN, 0, 0}, {0, 0, 2}}, 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spline spline(c.points);
        EXPECT_NEAR(spline.Length(), c.length, 1e-4f);
        for (float d : {-1.0f, 0.0f, 0.3f, c.length * 0.5f, c.length, c.length + 1.0f}) {
            ExpectConsistentFrame(spline.SampleAtDistance(d));
        }
        SplineProjection p = spline.Project({5, 5, 5});
        EXPECT_TRUE(IsFinite(p.Sample));
        EXPECT_TRUE(std::isfinite(p.Distance) && std::isfinite(p.Gap));
    }
    ExpectNear(Spline({{1, 2, 3}, {1, 2, 3}}).SampleAtDistance(4.0f).Location, {1, 2, 3}, 0.0f);
}

TEST(Spline, FrameLeansWithSlopesAndSurvivesVerticalClimbs) {
    // A 45 degree ramp: forward climbs, up leans back but still points upwards.
    Spline ramp({{0, 0, 0}, {0, 5, 5}});
    SplineSample s = ramp.SampleAtDistance(2.0f);
    ExpectNear(s.Forward, glm::normalize(glm::vec3(0, 1, 1)), 1e-4f);
    ExpectNear(s.Up, glm::normalize(glm::vec3(0, 1, -1)), 1e-4f);
    ExpectConsistentFrame(s);
    // Right stays horizontal on a slope, so a sideways offset keeps the runner level.
    EXPECT_NEAR((s.Rotation * glm::vec3(1, 0, 0)).y, 0.0f, 1e-5f);

    for (float direction : {1.0f, -1.0f}) {
        Spline shaft({{0, 0, 0}, {0, 10 * direction, 0}});
        ExpectConsistentFrame(shaft.SampleAtDistance(5.0f));
    }
}

TEST(Spline, RollTurnsTheUpVectorAboutForward) {
    Spline banked({{0, 0, 0}, {0, 0, 10}}, false, {0.0f, 90.0f});
    ExpectNear(banked.SampleAtDistance(0.0f).Up, {0, 1, 0}, 1e-4f);
    SplineSample half = banked.SampleAtDistance(5.0f);
    ExpectNear(half.Up, glm::normalize(glm::vec3(-1, 1, 0)), 1e-4f);
    ExpectConsistentFrame(half);
    ExpectNear(banked.SampleAtDistance(10.0f).Up, {-1, 0, 0}, 1e-4f);
}

TEST(Spline, ClosedCurveReturnsToItsStart) {
    const std::vector<glm::vec3> square = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    Spline open(square);
    Spline closed(square, true);
    Spline closedWithRepeat({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}}, true);
    EXPECT_GT(closed.Length(), open.Length() + 9.0f);
    ExpectNear(closed.SampleAtDistance(closed.Length()).Location, {0, 0, 0}, 1e-3f);
    EXPECT_NEAR(closedWithRepeat.Length(), closed.Length(), 1e-4f);
    // Smooth through the seam: the direction just before and just after the start agree.
    glm::vec3 before = closed.SampleAtDistance(closed.Length() - 0.01f).Forward;
    glm::vec3 after = closed.SampleAtDistance(0.01f).Forward;
    EXPECT_GT(glm::dot(before, after), 0.99f);
}

TEST(Spline, SetPointsRebuildsTheDistanceTable) {
    Spline spline({{0, 0, 0}, {0, 0, 2}});
    spline.SetPoints({{0, 0, 0}, {0, 0, 7}});
    EXPECT_NEAR(spline.Length(), 7.0f, 1e-5f);
    ExpectNear(spline.SampleAtDistance(6.0f).Location, {0, 0, 6}, 1e-4f);
    EXPECT_NEAR(spline.Project({0, 0, 6.5f}).Distance, 6.5f, 1e-4f);
}

TEST(Spline, AskingAgainAfterNewPointsSamplesTheNewCurve) {
    // The last sample is kept for a repeated distance; new points, or a distance clamped to the
    // same end, must not hand back a point of the old curve.
    Spline route({{0, 0, 0}, {0, 0, 10}});
    ExpectNear(route.SampleAtDistance(4.0f).Location, {0, 0, 4}, 1e-5f);
    ExpectNear(route.SampleAtDistance(4.0f).Location, {0, 0, 4}, 1e-5f);
    route.SetPoints({{0, 0, 0}, {10, 0, 0}});
    const SplineSample moved = route.SampleAtDistance(4.0f);
    ExpectNear(moved.Location, {4, 0, 0}, 1e-5f);
    ExpectNear(moved.Forward, {1, 0, 0}, 1e-5f);
    EXPECT_FLOAT_EQ(route.SampleAtDistance(25.0f).Distance, 10.0f);
    ExpectNear(route.SampleAtDistance(25.0f).Location, {10, 0, 0}, 1e-5f);
    ExpectNear(route.SampleAtDistance(-3.0f).Location, {0, 0, 0}, 1e-5f);
}

TEST(Spline, WalkingAlongGivesTheSamePointsAsAskingAFreshCurve) {
    // Each distance asked is looked up from where the last one was found; whatever the walk did
    // before (small steps on, steps back, jumps, new points), the answer must be the one a curve that
    // was never asked before gives, to the bit.
    const std::vector<glm::vec3> bend = {{0, 0, 0}, {2, 0, 5}, {-1, 1, 9}, {3, 0, 14}, {0, 0, 20}};
    const std::vector<glm::vec3> shortLine = {{0, 0, 0}, {0, 0, 3}};
    Spline walked(bend);
    const float length = walked.Length();
    std::vector<float> asked;
    for (float d = 0.0f; d < length; d += 0.37f) {
        asked.push_back(d);
    }
    for (float d = length; d > 0.0f; d -= 0.53f) {
        asked.push_back(d);
    }
    for (float d : {length * 0.9f, 0.001f, length * 0.5f, length - 1e-4f, length, length * 0.25f, -1.0f}) {
        asked.push_back(d);
    }
    for (float d : asked) {
        const Spline fresh(bend);
        const glm::vec3 expected = fresh.LocationAtDistance(d);
        const glm::vec3 got = walked.LocationAtDistance(d);
        EXPECT_EQ(got.x, expected.x) << "at " << d;
        EXPECT_EQ(got.y, expected.y) << "at " << d;
        EXPECT_EQ(got.z, expected.z) << "at " << d;
    }
    // Found last near the end of a long curve, then given a short one: nothing left over from the old
    // table is used.
    walked.SetPoints(shortLine);
    const Spline fresh(shortLine);
    for (float d : {2.5f, 0.4f, 2.9f}) {
        EXPECT_EQ(walked.LocationAtDistance(d).z, fresh.LocationAtDistance(d).z) << "at " << d;
    }
}
