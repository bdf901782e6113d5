// The level's per-frame cost with four runners mid-race: one run of the system pipeline alone, and a
// whole headless frame (input, behaviours with the pipeline, routines, tweens, end of frame).

#include <benchmark/benchmark.h>

#include "bench/bench_game.h"

namespace {

// Game::Update is the host's per-frame call: it runs the pipeline.
struct PipelineAccess : game::Game {
    static constexpr void (game::Game::*Run)() = &PipelineAccess::Update;
};

// Ten seconds into the race: the bots have joined, every runner is on its way.
bool MidRace(bench::HeadlessGame& game, benchmark::State& state) {
    if (!game.Ok()) {
        state.SkipWithError(game.Error.c_str());
        return false;
    }
    double runSince = -1.0;
    bool reached = game.RunUntil(
        [&] {
            if (!bench::HeadlessGame::InState(game::State::Run)) {
                return false;
            }
            if (runSince < 0.0) {
                runSince = engine::Time::GameTime();
            }
            return engine::Time::GameTime() - runSince >= 10.0;
        },
        60L * 120);
    if (!reached) {
        state.SkipWithError("the race never got under way (no Run state within two minutes)");
        return false;
    }
    return true;
}

void PipelineRunMidRace(benchmark::State& state) {
    bench::HeadlessGame game;
    if (!MidRace(game, state)) {
        return;
    }
    game::Game* host = bench::HeadlessGame::Host();
    if (host == nullptr) {
        state.SkipWithError("no level host is running");
        return;
    }
    // Frozen time: every system does its whole work, but the runners stay where they are, so the
    // race is the same mid-race race at every iteration.
    engine::Time::SetTimeScale(0.0f);
    game.Frame();
    for (auto _ : state) {
        (host->*PipelineAccess::Run)();
    }
    engine::Time::SetTimeScale(1.0f);
    state.counters["systems"] = static_cast<double>(host->SystemNames().size());
}
BENCHMARK(PipelineRunMidRace)->Unit(benchmark::kMicrosecond);

void HeadlessFrameMidRace(benchmark::State& state) {
    bench::HeadlessGame game;
    if (!MidRace(game, state)) {
        return;
    }
    engine::Time::SetTimeScale(0.0f);
    for (auto _ : state) {
        game.Frame();
    }
    engine::Time::SetTimeScale(1.0f);
}
BENCHMARK(HeadlessFrameMidRace)->Unit(benchmark::kMicrosecond);

}  // namespace
