// Whole races, simulated headless by the autoplay as fast as the machine allows: how many seconds of
// game time pass per second of wall time, and what a level costs from its load to its win screen.

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_game.h"

namespace {

void WholeRaceHeadless(benchmark::State& state) {
    double simulated = 0.0;
    double wall = 0.0;
    long frames = 0;
    uint64_t seed = 11;
    for (auto _ : state) {
        state.PauseTiming();
        {
            bench::HeadlessGame game(seed++);
            if (!game.Ok()) {
                state.SkipWithError(game.Error.c_str());
                return;
            }
            state.ResumeTiming();
            auto start = std::chrono::steady_clock::now();
            double gameStart = engine::Time::GameTime();
            long frameStart = engine::Time::FrameCount();
            bool won =
                game.RunUntil([] { return bench::HeadlessGame::InState(game::State::Win); }, 60L * 600);
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            simulated += engine::Time::GameTime() - gameStart;
            frames += engine::Time::FrameCount() - frameStart;
            state.PauseTiming();
            if (!won) {
                state.SkipWithError("the race did not reach its win screen within ten minutes of game time");
                return;
            }
        }
        state.ResumeTiming();
    }
    state.counters["sim_per_wall"] = wall > 0.0 ? simulated / wall : 0.0;
    state.counters["game_seconds"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(WholeRaceHeadless)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
