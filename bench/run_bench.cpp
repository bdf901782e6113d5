// Whole races, simulated headless by the autoplay as fast as the machine allows: how many seconds of
// game time pass per second of wall time, and what a level costs from its load to its win screen.

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/bench_game.h"

namespace {

constexpr long TenMinutes = 60L * 600;

bool InWin() {
    return bench::HeadlessGame::InState(game::State::Win);
}

/// Game seconds per wall second over what `play` runs, with the frames it took.
struct Pace {
    double Simulated = 0.0;
    double Wall = 0.0;
    long Frames = 0;

    template <class Play>
    bool Time(Play&& play) {
        auto start = std::chrono::steady_clock::now();
        double gameStart = engine::Time::GameTime();
        long frameStart = engine::Time::FrameCount();
        bool done = play();
        Wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        Simulated += engine::Time::GameTime() - gameStart;
        Frames += engine::Time::FrameCount() - frameStart;
        return done;
    }
    void Report(benchmark::State& state) const {
        state.counters["sim_per_wall"] = Wall > 0.0 ? Simulated / Wall : 0.0;
        state.counters["game_seconds"] = benchmark::Counter(Simulated, benchmark::Counter::kAvgIterations);
        state.counters["frames"] =
            benchmark::Counter(static_cast<double>(Frames), benchmark::Counter::kAvgIterations);
    }
};

// Races as a player plays them, one after another in one session (eleven: each race level once): the
// tutorial is played first
// without the clock, then each race runs from the tap on the last win screen (through the level's
// load) to its own win screen.
void WholeRaceHeadless(benchmark::State& state) {
    bench::HeadlessGame game(11);
    if (!game.Ok()) {
        state.SkipWithError(game.Error.c_str());
        return;
    }
    if (!game.RunUntil(InWin, TenMinutes)) {
        state.SkipWithError("the tutorial did not reach its win screen within ten minutes of game time");
        return;
    }
    Pace pace;
    for (auto _ : state) {
        bool won = pace.Time([&] {
            return game.RunUntil([] { return !InWin(); }, TenMinutes) && game.RunUntil(InWin, TenMinutes);
        });
        if (!won) {
            state.SkipWithError("a race did not reach its win screen within ten minutes of game time");
            return;
        }
    }
    pace.Report(state);
}
BENCHMARK(WholeRaceHeadless)->Unit(benchmark::kMillisecond)->Iterations(11);

// A first-time player's whole first level, from the session's first frame (boot, the lookup set,
// the level's load) to the tutorial's win screen.
void TutorialFromSessionStart(benchmark::State& state) {
    Pace pace;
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
            bool won = pace.Time([&] { return game.RunUntil(InWin, TenMinutes); });
            state.PauseTiming();
            if (!won) {
                state.SkipWithError(
                    "the tutorial did not reach its win screen within ten minutes of game time");
                return;
            }
        }
        state.ResumeTiming();
    }
    pace.Report(state);
}
BENCHMARK(TutorialFromSessionStart)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
