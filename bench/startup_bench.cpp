// Start-up: from a process launch to the menu taking taps (the level's Before state), headless and,
// when a display is there (bench/run starts Xvfb), in the window; and the in-process part of it, from
// the session's start to the first frame of the menu.

#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_game.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
    fs::path folder = fs::temp_directory_path() / ("spelldash_startup_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder;
}

// Launches the game with a script that quits as soon as the menu is up (or, with `firstFrame`, with
// --frames 1: it quits once its first frame is drawn); the process's whole life.
void LaunchToMenu(benchmark::State& state, bool windowed, bool firstFrame = false) {
    if (windowed && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no DISPLAY: run through bench/run, which starts Xvfb");
        return;
    }
    fs::path folder = Folder();
    std::ofstream(folder / "menu.txt") << "until Before 20\nquit\n";
    std::string command =
        std::string("'") + SPELLDASH_BINARY_DIR + "/spelldash' " +
        (windowed ? "--max-fps 0 " : "--headless ") + "--assets '" SPELLDASH_SOURCE_DIR "/assets' " +
        (firstFrame ? std::string("--frames 1") : "--script '" + (folder / "menu.txt").string() + "'") +
        " --data-dir '" + (folder / "data").string() + "' >/dev/null 2>&1";
    int run = 0;
    for (auto _ : state) {
        // A first-time player every time.
        state.PauseTiming();
        fs::remove_all(folder / "data");
        state.ResumeTiming();
        int status = std::system(command.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game did not reach its menu (exit status not 0)");
            break;
        }
        ++run;
    }
    fs::remove_all(folder);
}

void LaunchToMenuHeadless(benchmark::State& state) {
    LaunchToMenu(state, false);
}
BENCHMARK(LaunchToMenuHeadless)->Unit(benchmark::kMillisecond)->Iterations(10);

void LaunchToMenuWindowed(benchmark::State& state) {
    LaunchToMenu(state, true);
}
BENCHMARK(LaunchToMenuWindowed)->Unit(benchmark::kMillisecond)->Iterations(10);

void LaunchToFirstFrameWindowed(benchmark::State& state) {
    LaunchToMenu(state, true, true);
}
BENCHMARK(LaunchToFirstFrameWindowed)->Unit(benchmark::kMillisecond)->Iterations(10);

void SessionStartToMenu(benchmark::State& state) {
    for (auto _ : state) {
        auto game = std::make_unique<bench::HeadlessGame>(3);
        if (!game->Ok()) {
            state.SkipWithError(game->Error.c_str());
            return;
        }
        if (!game->RunUntil([] { return bench::HeadlessGame::InState(game::State::Before); }, 600)) {
            state.SkipWithError("the menu did not come up within ten seconds of game time");
            return;
        }
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(SessionStartToMenu)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
