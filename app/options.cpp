/*
 * Turns the command line into an Options value, or into an exit code and a printed message. CLI11
 * fills the plain fields directly, while --window and --safe-area arrive as text and go through
 * small strict parsers. After parsing come the range checks and the rules about which flags go
 * together; the first one broken ends the function. The development build and the safe area are
 * also pushed into global state on the way.
 */
#include "app/options.h"

#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include <CLI/CLI.hpp>

#include "game/screens/development_build.h"

namespace app {

namespace {

/// A whole number written with `minDigits` to `maxDigits` decimal digits and nothing else; none otherwise.
std::optional<int> Digits(std::string_view text, size_t minDigits, size_t maxDigits) {
    // The length limit also bounds the value: callers ask for at most 5 digits, so the result is
    // at most 99999 and cannot overflow an int. Signs, blanks and an empty text are turned away,
    // while leading zeros pass: "0540" gives 540.
    if (text.size() < minDigits || text.size() > maxDigits) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

/// "WIDTHxHEIGHT" (or "X"), each side 2 to 5 digits; none for anything else.
std::optional<std::pair<int, int>> WindowSize(std::string_view text) {
    // Only the first cross splits the text. In "540x960x2" the height part is "960x2", and Digits
    // refuses its x.
    const size_t cross = text.find_first_of("xX");
    if (cross == std::string_view::npos) {
        return std::nullopt;
    }
    const auto width = Digits(text.substr(0, cross), 2, 5);
    const auto height = Digits(text.substr(cross + 1), 2, 5);
    if (!width || !height) {
        return std::nullopt;
    }
    return std::pair{*width, *height};
}

}  // namespace

std::optional<engine::SafeAreaInsets> ParseSafeArea(std::string_view text) {
    float values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const size_t comma = text.find(',');
        // The first three values need a comma after them and the fourth must have none. "40,0,0"
        // fails at i = 2, where no comma is left, and "1,2,3,4,5" fails at i = 3, where one still
        // is.
        if ((i < 3) != (comma != std::string_view::npos)) {
            return std::nullopt;
        }
        // Without a comma, substr takes the whole rest. Four digits reach 9999, hence the separate
        // upper limit.
        const std::optional<int> value = Digits(text.substr(0, comma), 1, 4);
        if (!value || *value > 4096) {
            return std::nullopt;
        }
        values[i] = static_cast<float>(*value);
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
    }
    return engine::SafeAreaInsets{values[0], values[1], values[2], values[3]};
}

// The order of the checks matters for global settings: those made here stay in force even if a
// later check returns none.
std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode) {
    Options options;
    CLI::App cli{"Spelldash: race the bots by making words"};
    std::string window;
    cli.add_flag("--headless", options.Headless, "Run without a window, sound or display (fixed time step)");
    cli.add_option("--window", window, "Window size in window units, WIDTHxHEIGHT (default 540x960)");
    cli.add_flag("--fullscreen", options.Fullscreen, "Fill the screen");
    cli.add_option("--max-fps", options.MaxFps, "Frame-rate cap; 0 for uncapped (default 60)")
        ->check(CLI::Range(0, 1000));
    // The leading "!" makes CLI11 store false when the flag is given, so VSync stays true without
    // it.
    cli.add_flag("!--no-vsync", options.VSync, "Do not wait for the display's refresh");
    cli.add_option("--frames", options.Frames, "Stop after this many frames (default: run until closed)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--screenshot", options.Screenshot,
                   "Save a PNG of the window after the last frame (the --frames limit, or the frame in which "
                   "the run ends)");
    cli.add_option("--screenshot-at", options.ScreenshotAt, "Take the screenshot after this frame instead")
        ->check(CLI::PositiveNumber);
    cli.add_flag("--demo", options.Demo, "Show the renderer's test scene instead of the game");
    cli.add_flag("--dev", options.Dev, "Development run: show the developer aids (the menu's input switch)");
    std::string safeArea;
    cli.add_option("--safe-area", safeArea,
                   "Window edges a phone's notch would cover, TOP,RIGHT,BOTTOM,LEFT in window units, to try "
                   "the layouts on a desktop (default 0,0,0,0)");
    AddGameOptions(cli, options.Game);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 reports --help through this exception too; exit prints the help or the error and
        // returns the matching code.
        exitCode = cli.exit(e);
        return std::nullopt;
    }
    if (options.Dev) {
        game::SetDevelopmentBuild(true);
    }
    if (!window.empty()) {
        const auto size = WindowSize(window);
        if (!size) {
            std::fprintf(stderr, "--window: expected WIDTHxHEIGHT such as 540x960, got '%s'\n",
                         window.c_str());
            exitCode = 1;
            return std::nullopt;
        }
        options.WindowWidth = size->first;
        options.WindowHeight = size->second;
        // Two to five digits allow 10 to 99999, so the real limits are checked here, with a
        // message of their own.
        if (options.WindowWidth < 64 || options.WindowHeight < 64 || options.WindowWidth > 16384 ||
            options.WindowHeight > 16384) {
            std::fprintf(stderr, "--window: each side must be between 64 and 16384, got '%s'\n",
                         window.c_str());
            exitCode = 1;
            return std::nullopt;
        }
    }
    if (!safeArea.empty()) {
        const auto insets = ParseSafeArea(safeArea);
        if (!insets) {
            std::fprintf(stderr, "--safe-area: expected TOP,RIGHT,BOTTOM,LEFT such as 40,0,0,0, got '%s'\n",
                         safeArea.c_str());
            exitCode = 1;
            return std::nullopt;
        }
        options.SafeArea = *insets;
        // Read by every layout from the first frame, as the page's insets are.
        engine::Display::SetSafeArea(options.SafeArea);
    }
    if (!options.Screenshot.empty() && options.Headless) {
        std::fprintf(stderr, "--screenshot needs the window: a headless run draws nothing\n");
        exitCode = 1;
        return std::nullopt;
    }
    if (!options.Screenshot.empty() && options.Frames == 0 && options.ScreenshotAt == 0) {
        std::fprintf(stderr, "--screenshot needs --frames N or --screenshot-at N to know when to take it\n");
        exitCode = 1;
        return std::nullopt;
    }
    // PositiveNumber refuses an explicit 0, so a value above 0 means the option was given.
    if (options.ScreenshotAt > 0 && options.Screenshot.empty()) {
        std::fprintf(stderr, "--screenshot-at needs --screenshot FILE.png\n");
        exitCode = 1;
        return std::nullopt;
    }
    exitCode = 0;
    return options;
}

}  // namespace app
