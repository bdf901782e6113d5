#include <benchmark/benchmark.h>

#include <vector>

#include "engine/ecs/ecs.h"

using namespace engine::ecs;

namespace {
struct Position {
    float value;
};
struct Velocity {
    float value;
};
struct Boost {
    float value;
};
struct Stopped {};

// A walk over a filter of three included components (and one excluded), touching all three, as
// the movement system does every frame. Reported per entity.
void WalkThreeComponents(benchmark::State& state) {
    const int count = int(state.range(0));
    World world;
    for (int i = 0; i < count; ++i) {
        Entity e = world.NewEntity();
        e.Get<Position>().value = float(i);
        e.Get<Velocity>().value = 1;
        e.Get<Boost>().value = 1.1f;
    }
    Filter<Inc<Position, Velocity, Boost>, Exc<Stopped>> filter(world);
    for (auto _ : state) {
        for (int i : filter.Walk()) {
            Boost& boost = filter.Get3(i);
            filter.Get1(i).value += filter.Get2(i).value * boost.value * 0.016f;
            boost.value *= 0.999f;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(WalkThreeComponents)->Arg(10'000)->Arg(100'000);

// The same walk after heavy churn, so that entity order and component slots no longer line up.
void WalkThreeComponentsAfterChurn(benchmark::State& state) {
    const int count = int(state.range(0));
    World world;
    std::vector<Entity> entities;
    for (int i = 0; i < count * 2; ++i) {
        entities.push_back(world.NewEntity());
    }
    for (int i = 0; i < count * 2; i += 2) {
        entities[size_t(i)].Destroy();
    }
    for (int i = 0; i < count; ++i) {
        Entity e = world.NewEntity();
        e.Get<Position>();
        e.Get<Velocity>().value = 1;
        e.Get<Boost>().value = 1;
    }
    Filter<Inc<Position, Velocity, Boost>, Exc<Stopped>> filter(world);
    for (auto _ : state) {
        for (int i : filter.Walk()) {
            filter.Get1(i).value += filter.Get2(i).value * filter.Get3(i).value * 0.016f;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(WalkThreeComponentsAfterChurn)->Arg(10'000)->Arg(100'000);

// Adding and deleting a component that two filters depend on (one includes it, one excludes it),
// as the checkpoint stop and restart do. Reported per add or delete.
void AddRemoveChurn(benchmark::State& state) {
    const int count = int(state.range(0));
    World world;
    std::vector<Entity> entities;
    for (int i = 0; i < count; ++i) {
        Entity e = world.NewEntity();
        e.Get<Position>();
        e.Get<Velocity>();
        entities.push_back(e);
    }
    Filter<Inc<Position, Velocity, Stopped>> stopped(world);
    Filter<Inc<Position, Velocity>, Exc<Stopped>> moving(world);
    for (auto _ : state) {
        for (Entity e : entities) {
            e.Get<Stopped>();
        }
        for (Entity e : entities) {
            e.Del<Stopped>();
        }
        benchmark::DoNotOptimize(moving.Count());
    }
    state.SetItemsProcessed(state.iterations() * count * 2);
}
BENCHMARK(AddRemoveChurn)->Arg(10'000)->Arg(100'000);

// Event entities: made with one component and destroyed by their consumer's walk.
void EventRaiseAndConsume(benchmark::State& state) {
    const int count = int(state.range(0));
    World world;
    Filter<Inc<Boost>> events(world);
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            world.NewEntity().Get<Boost>().value = float(i);
        }
        for (int i : events.Walk()) {
            benchmark::DoNotOptimize(events.Get1(i).value);
            events.EntityAt(i).Destroy();
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(EventRaiseAndConsume)->Arg(100)->Arg(10'000);
}  // namespace
