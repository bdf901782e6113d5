// Frame time of the game itself mid-race in a real 540 x 960 window on the software renderer: the
// built-in player racing three bots along a shipped level, the scenery, the gems, the standings board
// and the letter ring, every frame drawn and finished by the GPU. Without a display it draws through
// SDL's offscreen driver, which renders the same pixels on the same (software) GL.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench/bench_game.h"

namespace {

void RaceFrameWindowed(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    // The first race after the tutorial.
    bench::HeadlessGame game(5, 0.7f, {.Windowed = true, .Level = 1});
    if (!game.Ok()) {
        state.SkipWithError(game.Error.c_str());
        return;
    }
    game.GameHost().AfterDraw = [&game] { game.GameHost().Device().Finish(); };
    using bench::HeadlessGame;
    if (!game.RunUntil([] { return HeadlessGame::InState(game::State::Run); }, 60L * 120)) {
        state.SkipWithError("the race did not start within two minutes of game time");
        return;
    }
    // Ten seconds in: everyone is running and the first door is near.
    game.RunUntil([] { return false; }, 600);
    for (auto _ : state) {
        game.Frame();
    }
    if (!HeadlessGame::InState(game::State::Run)) {
        state.SkipWithError("the race ended while it was being measured");
        return;
    }
    const auto& stats = game.GameHost().Device().FrameStats();
    state.counters["draw_calls"] = stats.DrawCalls;
    state.counters["triangles"] = stats.Triangles;
    state.SetLabel(game.GameHost().Device().Name());
}
BENCHMARK(RaceFrameWindowed)->Unit(benchmark::kMillisecond)->Iterations(600)->UseRealTime();

}  // namespace
