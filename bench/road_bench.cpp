#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/math/spline.h"
#include "game/race/road.h"

namespace {

// A winding 170-unit track like the shipped levels': 13 control points about 14 units apart.
std::shared_ptr<engine::Spline> Track(float sideways) {
    std::vector<glm::vec3> p;
    for (int i = 0; i < 13; ++i) {
        const float t = static_cast<float>(i);
        p.emplace_back(4.0f * std::sin(t * 0.5f) + sideways, 0.8f * std::sin(t * 0.7f), 14.17f * t);
    }
    return std::make_shared<engine::Spline>(p);
}

// Four lanes on the road's own spline (the shipped levels): no projections needed.
void BM_RoadMeshSharedSpline(benchmark::State& state) {
    auto road = Track(0.0f);
    std::vector<game::RoadLane> lanes = {{road, 3.0f}, {road, 1.0f}, {road, -1.0f}, {road, -3.0f}};
    for (auto _ : state) {
        auto mesh = game::BuildRoadMesh(*road, lanes, 8.0f, 100.0f, 0.5f);
        benchmark::DoNotOptimize(mesh->Vertices.data());
    }
}
BENCHMARK(BM_RoadMeshSharedSpline)->Unit(benchmark::kMillisecond);

// Four routes with splines of their own: every cross-section projects onto each of them.
void BM_RoadMeshSeparateSplines(benchmark::State& state) {
    auto road = Track(0.0f);
    std::vector<game::RoadLane> lanes = {
        {Track(-3.0f), 0.0f}, {Track(-1.0f), 0.0f}, {Track(1.0f), 0.0f}, {Track(3.0f), 0.0f}};
    for (auto _ : state) {
        auto mesh = game::BuildRoadMesh(*road, lanes, 8.0f, 100.0f, 0.5f);
        benchmark::DoNotOptimize(mesh->Vertices.data());
    }
}
BENCHMARK(BM_RoadMeshSeparateSplines)->Unit(benchmark::kMillisecond);

}  // namespace
