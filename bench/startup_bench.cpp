// Start-up: from a process launch to the menu taking taps (the level's Before state), headless and,
// when a display is there (bench/run starts Xvfb), in the window; and the in-process part of it, from
// the session's start to the first frame of the menu. Two kinds of launch figure: the process's whole
// life (its quit included), and the moment its first frame is shown (the game's menu taking taps, the
// bare window's one frame), read on the steady clock that the child shares with this process; and
// those two moments once more with the game and the bare window launched by turns, for the goal.

#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "bench/bench_game.h"

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
    fs::path folder = fs::temp_directory_path() / ("spelldash_startup_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder;
}

enum class Launch { Menu, FirstFrame, BareWindow };

// The display server tidies up after a client that has gone (its window, its shared pixels) while the
// next one connects. A launch at once after the last would share the server's time with that, and
// more so after a short-lived bare window than after the game: each launch waits for a quiet server.
void LetTheDisplaySettle() {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
}

// Launches the game with a script that quits as soon as the menu is up (or, for the first frame,
// with --frames 1: it quits once its first frame is drawn), or the bare window for one frame: the
// process's whole life.
void LaunchToMenu(benchmark::State& state, bool windowed, Launch launch = Launch::Menu) {
    if (windowed && std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no DISPLAY: run through bench/run, which starts Xvfb");
        return;
    }
    fs::path folder = Folder();
    std::ofstream(folder / "menu.txt") << "until Before 20\nquit\n";
    std::string command =
        std::string("'") + SPELLDASH_BINARY_DIR + "/spelldash' " +
        (windowed ? "--max-fps 0 " : "--headless ") + "--assets '" SPELLDASH_SOURCE_DIR "/assets' " +
        (launch == Launch::FirstFrame ? std::string("--frames 1")
                                      : "--script '" + (folder / "menu.txt").string() + "'") +
        " --data-dir '" + (folder / "data").string() + "' >/dev/null 2>&1";
    if (launch == Launch::BareWindow) {
        command = std::string("'") + SPELLDASH_BINARY_DIR + "/spelldash-barewindow' 1 >/dev/null 2>&1";
    }
    int run = 0;
    for (auto _ : state) {
        // A first-time player every time.
        state.PauseTiming();
        fs::remove_all(folder / "data");
        if (windowed) {
            LetTheDisplaySettle();
        }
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

// From just before the launch to the moment the child has shown the frame that counts: the game's
// first frame of the menu taking taps (--menu-shown-time), or the bare window's first frame. The child
// writes the steady clock's reading; on one machine that clock is the same for every process.
class ShownLaunch {
public:
    ShownLaunch() : _folder(Folder()), _mark(_folder / "shown") {}
    ~ShownLaunch() { fs::remove_all(_folder); }

    /// Seconds from the launch to the frame shown, or a negative number when the child showed none.
    double Run(bool bareWindow) {
        const std::string command =
            bareWindow ? std::string("'") + SPELLDASH_BINARY_DIR + "/spelldash-barewindow' 1 '" +
                             _mark.string() + "' >/dev/null 2>&1"
                       : std::string("'") + SPELLDASH_BINARY_DIR + "/spelldash' --max-fps 0 --assets '" +
                             SPELLDASH_SOURCE_DIR "/assets' --menu-shown-time '" + _mark.string() +
                             "' --data-dir '" + (_folder / "data").string() + "' >/dev/null 2>&1";
        // A first-time player every time.
        fs::remove_all(_folder / "data");
        fs::remove(_mark);
        LetTheDisplaySettle();
        const auto launched = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        long long shownNs = 0;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !(std::ifstream(_mark) >> shownNs)) {
            return -1.0;
        }
        const auto shown = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(shownNs));
        return std::chrono::duration<double>(shown - launched).count();
    }

    static const char* Failure(bool bareWindow) {
        return bareWindow ? "the bare window did not show its frame"
                          : "the game did not show its menu (no time written)";
    }

private:
    fs::path _folder, _mark;
};

void LaunchToFrameShown(benchmark::State& state, bool bareWindow) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no DISPLAY: run through bench/run, which starts Xvfb");
        return;
    }
    ShownLaunch launch;
    for (auto _ : state) {
        const double seconds = launch.Run(bareWindow);
        if (seconds < 0) {
            state.SkipWithError(ShownLaunch::Failure(bareWindow));
            break;
        }
        state.SetIterationTime(seconds);
    }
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
    LaunchToMenu(state, true, Launch::FirstFrame);
}
BENCHMARK(LaunchToFirstFrameWindowed)->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor of a windowed launch: the same libraries, window and GL context drawing one frame, no game.
void LaunchBareWindowToFirstFrame(benchmark::State& state) {
    LaunchToMenu(state, true, Launch::BareWindow);
}
BENCHMARK(LaunchBareWindowToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The goal's pair: launch to the first frame shown of the menu taking taps, against launch to the bare
// window's first frame shown; neither counts what follows (the quit, the process's end).
void LaunchToMenuShownWindowed(benchmark::State& state) {
    LaunchToFrameShown(state, false);
}
BENCHMARK(LaunchToMenuShownWindowed)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void LaunchBareWindowToFirstFrameShown(benchmark::State& state) {
    LaunchToFrameShown(state, true);
}
BENCHMARK(LaunchBareWindowToFirstFrameShown)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// The goal's pair launched by turns: bare window, game, bare window, game. In a block of its own
// launches each program follows itself, and finds the processor's caches still warm with its
// libraries and driver from the launch before: the short bare window gains far more from that than
// the game does. By turns, each follows the other, as a player's launch follows whatever ran before
// it. The time is the game's; the counters give both programs' means and their ratio.
void LaunchMenuShownSideBySide(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no DISPLAY: run through bench/run, which starts Xvfb");
        return;
    }
    ShownLaunch launch;
    double game = 0, bare = 0;
    int pair = 0;
    for (auto _ : state) {
        double seconds[2] = {0, 0};  // the game's, the bare window's
        for (int turn = 0; turn < 2; ++turn) {
            const bool bareWindow = turn == 0;
            seconds[bareWindow ? 1 : 0] = launch.Run(bareWindow);
            if (seconds[bareWindow ? 1 : 0] < 0) {
                state.SkipWithError(ShownLaunch::Failure(bareWindow));
                return;
            }
        }
        ++pair;
        state.SetIterationTime(seconds[0]);
        game += seconds[0];
        bare += seconds[1];
    }
    state.counters["game_ms"] = game * 1000.0 / pair;
    state.counters["bare_ms"] = bare * 1000.0 / pair;
    state.counters["ratio"] = bare > 0 ? game / bare : 0.0;
}
BENCHMARK(LaunchMenuShownSideBySide)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// The steps of a windowed start in this process, in milliseconds: the window, its GL context and the
// render device (with the one shader it builds at once), the content being read beside them; what is
// left of the session's start (templates, the configuration taken from the read, the boot scene); the
// first frame; the frames on to the menu taking taps (the level's build and the shaders its draws need,
// built on first use); the teardown (the scene, the sound device beside the GL context and the window,
// as a player's quit does). The time is the sum.
void LaunchStepsWindowed(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no DISPLAY: run through bench/run, which starts Xvfb");
        return;
    }
    double host = 0, session = 0, firstFrame = 0, toMenu = 0, teardown = 0;
    for (auto _ : state) {
        // As the game's own start does it: the content read on a worker while the window opens.
        auto game = std::make_unique<bench::HeadlessGame>(
            3, 0.7f, bench::HeadlessGame::Setup{.Windowed = true, .ReadAhead = true});
        if (!game->Ok()) {
            state.SkipWithError(game->Error.c_str());
            return;
        }
        const auto started = std::chrono::steady_clock::now();
        game->Frame();
        const auto drawn = std::chrono::steady_clock::now();
        bool menu = false;
        for (int frame = 0; frame < 600 && !(menu = bench::HeadlessGame::InState(game::State::Before));
             ++frame) {
            game->Frame();
        }
        if (!menu) {
            state.SkipWithError("the menu did not come up within 600 frames");
            return;
        }
        const auto menuUp = std::chrono::steady_clock::now();
        host += game->HostSeconds;
        session += game->SessionSeconds;
        firstFrame += std::chrono::duration<double>(drawn - started).count();
        toMenu += std::chrono::duration<double>(menuUp - drawn).count();
        game.reset();
        teardown += std::chrono::duration<double>(std::chrono::steady_clock::now() - menuUp).count();
    }
    const auto ms = [&](double seconds) {
        return benchmark::Counter(seconds * 1000.0 / double(state.iterations()));
    };
    state.counters["window_context_device_ms"] = ms(host);
    state.counters["content_ms"] = ms(session);
    state.counters["first_frame_ms"] = ms(firstFrame);
    state.counters["frames_to_menu_ms"] = ms(toMenu);
    state.counters["teardown_ms"] = ms(teardown);
}
BENCHMARK(LaunchStepsWindowed)->Unit(benchmark::kMillisecond)->Iterations(5);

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
