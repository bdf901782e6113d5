/*
 * Times two collision workloads: a physics step while four runners sweep through rows of trigger
 * gems, and a point lookup over a grid of 2D keys. Scenes live in the engine's global state, so
 * each benchmark resets the engine before building its objects and again when done. In the step
 * benchmark, Track builds the scene, the loop moves the runners and steps, and the gems' counts
 * are summed only after timing.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/physics/physics_2d.h"
#include "engine/platform/frame_loop.h"
#include "engine/scene/game_object.h"

using namespace engine;

namespace {

/// Counts enters, so the step has real callbacks to make.
class Counter : public Behaviour {
public:
    long Enters = 0;

protected:
    void OnTriggerEnter(Collider&) override { ++Enters; }
};

/// A level's worth of gems along four lanes, and four runners (boxes) that run through them.
struct Track {
    // Non-owning pointers: Track never deletes these objects.
    std::vector<Transform*> Runners;
    std::vector<Counter*> Gems;

    explicit Track(int gems) {
        FrameLoop::ResetEngine();
        for (int i = 0; i < gems; ++i) {
            auto& gem = GameObject::Create("gem");
            // Lane is i % 4 and row is i / 4, so gem 5 sits at x 2, z 3.
            gem.GetTransform().LocalPosition = {static_cast<float>(i % 4) * 2.0f, 0.5f,
                                                static_cast<float>(i / 4) * 3.0f};
            auto& ball = gem.AddComponent<SphereCollider>();
            ball.IsTrigger = true;
            ball.Radius = 0.4f;
            Gems.push_back(&gem.AddComponent<Counter>());
        }
        for (int lane = 0; lane < 4; ++lane) {
            auto& runner = GameObject::Create("runner");
            auto& body = runner.AddComponent<BoxCollider>();
            body.Size = {0.8f, 1.8f, 0.8f};
            // Half the height, so the box spans y 0 to 1.8 and covers the gems' 0.1 to 0.9.
            body.Center = {0, 0.9f, 0};
            Runners.push_back(&runner.GetTransform());
        }
    }
    ~Track() { FrameLoop::ResetEngine(); }

    void Move(float z) {
        for (size_t lane = 0; lane < Runners.size(); ++lane) {
            Runners[lane]->LocalPosition = {static_cast<float>(lane) * 2.0f, 0.0f, z};
        }
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    const int gems = static_cast<int>(state.range(0));
    Track track(gems);
    // 100 gems make 25 rows and a length of 75; the last row is at z 72, so runners clear it
    // before wrapping.
    const float length = static_cast<float>(gems / 4) * 3.0f;
    float z = 0.0f;
    for (auto _ : state) {
        track.Move(z);
        Physics::Step();
        z += 0.1f;  // 6 units a second at 60 frames a second
        if (z > length) {
            z = 0.0f;
        }
    }
    long enters = 0;
    for (const Counter* gem : track.Gems) {
        enters += gem->Enters;
    }
    state.counters["enters"] = static_cast<double>(enters);
}
BENCHMARK(BM_PhysicsStep)->Arg(100)->Arg(400);

void BM_PointQuery(benchmark::State& state) {
    // A keyboard's worth of keys, asked for the key under a moving finger.
    FrameLoop::ResetEngine();
    const int keys = static_cast<int>(state.range(0));
    for (int i = 0; i < keys; ++i) {
        auto& key = GameObject::Create("key");
        key.GetTransform().LocalPosition = {static_cast<float>(i % 10) * 1.1f,
                                            static_cast<float>(i / 10) * 1.1f, 0.0f};
        key.AddComponent<BoxCollider2D>();
    }
    float x = 0.0f;
    long hits = 0;
    for (auto _ : state) {
        hits += Physics2D::OverlapPoint({x, 1.0f}) != nullptr;
        // Wraps at 11, the width of ten columns 1.1 apart, so the finger keeps sweeping the row.
        x = std::fmod(x + 0.37f, 11.0f);
    }
    benchmark::DoNotOptimize(hits);
    FrameLoop::ResetEngine();
}
BENCHMARK(BM_PointQuery)->Arg(12)->Arg(40);

}  // namespace
