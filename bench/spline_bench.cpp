/*
 * Times four spline operations on a winding route: building it, sampling and locating by distance,
 * and projecting a nearby point. The benchmark argument is the number of control points. Only the
 * build benchmark makes the route inside its timed loop, so its figure includes filling the point
 * vector.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/math/spline.h"

using engine::Spline;

namespace {

// A winding route of `points` control points about 5 units apart, like a level's lane.
Spline Route(int points) {
    std::vector<glm::vec3> p;
    for (int i = 0; i < points; ++i) {
        const float t = static_cast<float>(i);
        p.emplace_back(6.0f * std::sin(t * 0.4f), 0.5f * std::sin(t * 0.9f), 5.0f * t);
    }
    return Spline(p);
}

void BM_SplineBuild(benchmark::State& state) {
    const int points = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Spline s = Route(points);
        benchmark::DoNotOptimize(s.Length());
    }
}
BENCHMARK(BM_SplineBuild)->Arg(10)->Arg(40)->Arg(200);

void BM_SplineSampleAtDistance(benchmark::State& state) {
    const Spline s = Route(static_cast<int>(state.range(0)));
    float d = 0.0f;
    // A lap takes about 997 calls whatever the route's length, so queries spread along the whole
    // spline.
    const float step = s.Length() / 997.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.SampleAtDistance(d));
        d += step;
        if (d > s.Length()) {
            // Subtracting the length instead of zeroing keeps the overshoot, so later laps can
            // land on slightly different distances.
            d -= s.Length();
        }
    }
}
BENCHMARK(BM_SplineSampleAtDistance)->Arg(10)->Arg(40)->Arg(200);

void BM_SplineLocationAtDistance(benchmark::State& state) {
    const Spline s = Route(static_cast<int>(state.range(0)));
    float d = 0.0f;
    const float step = s.Length() / 997.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.LocationAtDistance(d));
        d += step;
        if (d > s.Length()) {
            d -= s.Length();
        }
    }
}
BENCHMARK(BM_SplineLocationAtDistance)->Arg(40);

void BM_SplineProject(benchmark::State& state) {
    const Spline s = Route(static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        // Runs from 0 to 1 inclusive in hundredths: i = 50 gives 0.5, and i = 101 starts again at
        // 0.
        const float t = static_cast<float>(i % 101) / 100.0f;
        const glm::vec3 point(3.0f, 1.0f, t * s.Length());
        benchmark::DoNotOptimize(s.Project(point));
        ++i;
    }
}
BENCHMARK(BM_SplineProject)->Arg(10)->Arg(40)->Arg(200);

}  // namespace
