// The machine's own pace, with none of the game's code in it: what the absolute figures of a run
// (a whole race's times real time, a windowed frame) are read against. The machines here differ
// about twofold from day to day, and the game's pipeline run cannot be the yardstick, since it gets
// quicker whenever the game's code does.
//
// Both loops are fixed for good: changing them would break the comparison with earlier results.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Arithmetic with a chain of dependencies, integer and floating point, on data that fits in the
// first-level cache: how quickly one core works through instructions.
void MachineReferenceCompute(benchmark::State& state) {
    for (auto _ : state) {
        uint64_t x = 0x9E3779B97F4A7C15ull;
        float f = 1.0f;
        for (int i = 0; i < 4096; ++i) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            f = std::sqrt(f * 1.0001f + static_cast<float>(x & 0xFF));
        }
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(f);
    }
}
BENCHMARK(MachineReferenceCompute);

// A walk through a shuffled ring of 32 MiB, one dependent load at a time: how long the memory
// takes to answer when the caches cannot.
void MachineReferenceMemory(benchmark::State& state) {
    constexpr size_t Slots = (32u << 20) / sizeof(uint32_t);
    std::vector<uint32_t> order(Slots);
    std::iota(order.begin(), order.end(), 0u);
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    std::vector<uint32_t> next(Slots);
    for (size_t i = 0; i < Slots; ++i) {
        next[order[i]] = order[(i + 1) % Slots];
    }
    uint32_t at = order[0];
    constexpr int Steps = 4096;
    for (auto _ : state) {
        for (int i = 0; i < Steps; ++i) {
            at = next[at];
        }
        benchmark::DoNotOptimize(at);
    }
    state.SetItemsProcessed(state.iterations() * Steps);
}
BENCHMARK(MachineReferenceMemory);

}  // namespace
