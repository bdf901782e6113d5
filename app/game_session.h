#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "app/script/script.h"
#include "content/configuration_file.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/host.h"
#include "game/model/configuration.h"
#include "kits/ads/local_ad_kit.h"

namespace engine {
class Host;
}

namespace app {

class Autoplay;
class ScriptPlayer;

/// The game's own flags, shared by the windowed and the headless run.
struct GameOptions {
    /// Seeds the shared random generator; none leaves it at its start-up seed.
    std::optional<uint64_t> Seed;
    /// Folder of the settings file; empty: the user's data folder.
    std::string DataDir;
    /// Where to write the state dump after the last frame; empty: no dump.
    std::string DumpState;
    /// Folder of configuration.json and levels/; empty: the default lookup.
    std::string AssetsDir;
    /// Input script to play (app/script/script.h); empty: none.
    std::string Script;
    /// Where to write the moment (steady clock, nanoseconds) the first frame of the menu taking taps is
    /// shown, ending the run there; empty: not written. For start-up measurements.
    std::string MenuShownTime;
    /// The built-in player takes over (after the script, when there is one).
    bool Autoplay = false;
    /// --autoplay-skill, --autoplay-x3, --levels.
    float AutoplaySkill = 0.5f;
    bool AutoplayX3 = false;
    int Levels = 0;
    /// How the local ad kit behaves (--ads-fill, --ads-load-delay, --ads-seed, --ads-error,
    /// --ads-worker).
    kits::LocalAdKitOptions Ads;
};

void AddGameOptions(CLI::App& cli, GameOptions& options);

/// Everything the game needs around the frame loop: the settings store open, the random generator
/// seeded, the content registered and the boot scene asked for. Flushes the settings at the end of
/// every frame and closes them when it goes away, so progress is on disk even if the process dies.
class GameSession {
public:
    /// Null with `error` set when the game cannot start (the configuration is broken).
    static std::unique_ptr<GameSession> Start(const GameOptions& options, std::string& error);
    /// The same, taking configuration.json and its word list from `ahead` (ReadContentAhead) rather
    /// than reading them now. Waits for the read when it is still going.
    static std::unique_ptr<GameSession> Start(const GameOptions& options, std::string& error,
                                              std::future<content::ConfigurationReadAhead>& ahead);
    GameSession() = default;
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Hooks the settings flush into the loop's end of frame, and the --menu-shown-time reading after
    /// the host's drawing (call after the host's own Attach).
    void Attach(engine::FrameLoop& loop);
    /// Puts the scripted player (--script) and then the built-in one (--autoplay) in front of the
    /// loop's input step, and the script's screenshots after the host's drawing. Call after the
    /// host's own Attach and after any other AfterDraw hook is set.
    void AttachPlayers(engine::FrameLoop& loop, engine::Host& host);
    /// Writes the state dump when one was asked for, and flushes the settings store. The store is
    /// closed when the session goes, after the scene objects (RunGame resets the engine first).
    /// Returns false with `error` set when the dump could not be written.
    bool Finish(std::string& error);

private:
    static std::unique_ptr<GameSession> Start(const GameOptions& options, std::string& error,
                                              std::future<content::ConfigurationReadAhead>* ahead);

    GameOptions _options;
    std::unique_ptr<ScriptPlayer> _script;
    std::unique_ptr<app::Autoplay> _autoplay;
    std::optional<app::Script> _parsedScript;
    std::shared_ptr<game::Configuration> _configuration;
    bool _menuShownWritten = false;
    std::string _menuShownError;
};

/// Starts reading the content of the assets folder of `options` on a worker thread, so that the read
/// goes on while the window opens; GameSession::Start takes what it read. Touches nothing of the engine
/// on the worker. Where there are no threads (the web build) the future is deferred and the read happens
/// when Start asks for it, in line.
std::future<content::ConfigurationReadAhead> ReadContentAhead(const GameOptions& options);

/// How the game runs: on which host, for how long, and whether a screenshot is taken.
struct RunOptions {
    /// The window (or headless) and the frame cap.
    engine::HostOptions Host;
    /// Stop after this many frames; 0 runs until the window is closed (or quit is asked for).
    long Frames = 0;
    /// PNG written after frame ScreenshotAt (1-based), or after the last frame when it is 0.
    std::string Screenshot;
    long ScreenshotAt = 0;
};

/// The game in a window (or headless): the host, the session and the frame loop. Headless runs use
/// the fixed step; windowed ones follow the wall clock. Returns the exit code: 0, 1 when the window
/// can't open or something could not be written, 2 when the game can't start.
int RunGame(const GameOptions& options, const RunOptions& run);

/// A scene of its own (built by `build`) on the host of `run`, without the game: the renderer's test
/// scene. The same frames and screenshot as RunGame; returns 0, or 1 when the window can't open or the
/// screenshot could not be written.
int RunScene(const RunOptions& run, const std::string& name, const std::function<void()>& build);

/// The headless run: null renderer, fixed step, `frames` frames (0: until quit). Returns the exit code.
int RunHeadless(const GameOptions& options, long frames);

}  // namespace app
