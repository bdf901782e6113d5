#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/game_session.h"
#include "engine/render/display.h"

namespace app {

/// The executable's command line.
struct Options {
    bool Headless = false;
    int WindowWidth = 540;
    int WindowHeight = 960;
    bool Fullscreen = false;
    /// 0 = uncapped.
    int MaxFps = 60;
    bool VSync = true;
    /// Stop after this many frames; 0 runs until the window is closed.
    long Frames = 0;
    std::string Screenshot;
    /// Frame number (1-based) after which the screenshot is taken; 0 = after the last frame.
    long ScreenshotAt = 0;
    bool Demo = false;
    /// --dev: a development run (as a Debug build is), with the developer aids shown.
    bool Dev = false;
    /// --safe-area TOP,RIGHT,BOTTOM,LEFT: the window edges a phone's notch and corners would cover, in
    /// window units, to try layouts on a desktop. None on a desktop run otherwise.
    engine::SafeAreaInsets SafeArea;
    /// --seed, --data-dir, --dump-state, --assets.
    GameOptions Game;
};

/// "TOP,RIGHT,BOTTOM,LEFT" in window units, each a whole number from 0 to 4096; none otherwise.
std::optional<engine::SafeAreaInsets> ParseSafeArea(std::string_view text);

/// Parses the command line. Returns the options, or none with `exitCode` set (0 after --help, 1 with
/// the error printed for a bad flag).
std::optional<Options> ParseOptions(int argc, char** argv, int& exitCode);

}  // namespace app
