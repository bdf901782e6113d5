#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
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

using MovingFilter = Filter<Inc<Position, Velocity, Boost>, Exc<Stopped>>;

// What the movement system does every frame: a walk touching all three components.
void Move(const MovingFilter& filter) {
    for (int i : filter.Walk()) {
        Boost& boost = filter.Get3(i);
        filter.Get1(i).value += filter.Get2(i).value * boost.value * 0.016f;
        boost.value *= 0.999f;
    }
    benchmark::ClobberMemory();
}

Entity NewMover(World& world, int i) {
    Entity e = world.NewEntity();
    e.Get<Position>().value = float(i);
    e.Get<Velocity>().value = 1;
    e.Get<Boost>().value = 1.1f;
    return e;
}

// The limit any walk can reach: the same arithmetic over three plain arrays. Reported per entity.
void WalkThreePlainArrays(benchmark::State& state) {
    const auto count = size_t(state.range(0));
    std::vector<float> position(count), velocity(count, 1.0f), boost(count, 1.1f);
    for (size_t i = 0; i < count; ++i) {
        position[i] = float(i);
    }
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            position[i] += velocity[i] * boost[i] * 0.016f;
            boost[i] *= 0.999f;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
}
BENCHMARK(WalkThreePlainArrays)->Arg(10'000)->Arg(100'000);

// A walk over a filter of three included components (and one excluded), entities made one after
// another and never changed since. Reported per entity.
void WalkThreeComponents(benchmark::State& state) {
    const int count = int(state.range(0));
    World world;
    for (int i = 0; i < count; ++i) {
        NewMover(world, i);
    }
    MovingFilter filter(world);
    for (auto _ : state) {
        Move(filter);
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(WalkThreeComponents)->Arg(10'000)->Arg(100'000);

// Churn at a steady population, as levels and events make it: four times a random quarter of the
// entities destroyed and as many new ones made (ids and component slots reused in the order they
// were freed), then a random third stopped and restarted (they leave the filter and join it again
// at its end). With `boosts`, also four times a random third losing their boost and as many others
// getting it back, so that the boosts' slots no longer follow the other components' slots.
void Churn(World& world, std::vector<Entity>& entities, bool boosts) {
    std::mt19937 rng(42);
    const size_t count = entities.size();
    for (int round = 0; round < 4; ++round) {
        std::shuffle(entities.begin(), entities.end(), rng);
        for (size_t i = 0; i < count / 4; ++i) {
            entities[i].Destroy();
            entities[i] = NewMover(world, int(i));
        }
    }
    if (boosts) {
        for (int round = 0; round < 4; ++round) {
            std::shuffle(entities.begin(), entities.end(), rng);
            for (size_t i = 0; i < count / 3; ++i) {
                entities[i].Del<Boost>();
            }
            std::shuffle(entities.begin(), entities.end(), rng);
            for (Entity e : entities) {
                e.Get<Boost>().value = 1.1f;
            }
        }
    }
    std::shuffle(entities.begin(), entities.end(), rng);
    for (size_t i = 0; i < count / 3; ++i) {
        entities[i].Get<Stopped>();
    }
    for (size_t i = 0; i < count / 3; ++i) {
        entities[i].Del<Stopped>();
    }
}

void WalkAfterChurn(benchmark::State& state, bool boosts) {
    const int count = int(state.range(0));
    World world;
    MovingFilter filter(world);
    std::vector<Entity> entities;
    for (int i = 0; i < count; ++i) {
        entities.push_back(NewMover(world, i));
    }
    Churn(world, entities, boosts);
    for (auto _ : state) {
        Move(filter);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The same walk after entities came and went, so that the members' order no longer follows their
// component slots. The first walk pays for any reordering. Reported per entity.
void WalkThreeComponentsAfterChurn(benchmark::State& state) {
    WalkAfterChurn(state, false);
}
BENCHMARK(WalkThreeComponentsAfterChurn)->Arg(10'000)->Arg(100'000);

// As above, and boosts also lost and regained, one component's slots shuffled against the others'.
void WalkThreeComponentsAfterComponentChurn(benchmark::State& state) {
    WalkAfterChurn(state, true);
}
BENCHMARK(WalkThreeComponentsAfterComponentChurn)->Arg(10'000)->Arg(100'000);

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
