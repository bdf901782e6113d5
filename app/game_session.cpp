#include "app/game_session.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "app/autoplay.h"
#include "app/kits.h"
#include "app/script/script.h"
#include "app/script/script_player.h"
#include "app/script/shown_ui.h"
#include "content/game_content.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/host.h"
#include "engine/platform/window.h"
#include "engine/scene/scene.h"
#include "engine/settings/settings.h"
#include "game/level/state_dump.h"
#include "game/model/game_data.h"
#include "game/screens/loading_screen.h"
#include "game/services/service_startup.h"

namespace app {

namespace {

std::filesystem::path FindAssets(const std::string& given) {
    if (!given.empty()) {
        engine::SetAssetsDir(given);
    }
    return engine::AssetsDir();
}

/// The menu takes taps: the level waits for its start and the loading overlay is gone.
bool MenuTakesTaps() {
    const auto* data = engine::Services::Get<game::GameData>();
    if (data == nullptr || data->State != game::State::Before) {
        return false;
    }
    auto* loading = engine::Services::Get<game::LoadingScreen>();
    return loading == nullptr || !loading->GetGameObject().ActiveInHierarchy();
}

}  // namespace

void AddGameOptions(CLI::App& cli, GameOptions& options) {
    cli.add_option("--seed", options.Seed, "Seed of the random generator (repeatable runs)");
    cli.add_option("--data-dir", options.DataDir,
                   "Folder of the settings file (default: the user's data folder)");
    cli.add_option("--dump-state", options.DumpState,
                   "Write the game's state as JSON to FILE after the last frame");
    cli.add_option("--script", options.Script,
                   "Play the input script FILE: one action a line (wait, frames, press, move, release, tap, "
                   "click, start, word, until, dump, screenshot, quit)");
    cli.add_option(
        "--menu-shown-time", options.MenuShownTime,
        "Write the steady clock's reading in nanoseconds to FILE once the first frame of the menu "
        "taking taps is shown (the level waiting for its start, the loading overlay gone), and end "
        "the run there");
    cli.add_flag("--autoplay", options.Autoplay,
                 "A built-in player plays: starts, makes the checkpoints' words and free words, goes on to "
                 "the next level (after the script, with --script)");
    cli.add_option("--autoplay-skill", options.AutoplaySkill,
                   "How quick and eager the built-in player is, 0 to 1 (default 0.5)")
        ->check(CLI::Range(0.0f, 1.0f));
    cli.add_flag("--autoplay-x3", options.AutoplayX3,
                 "The built-in player takes the x3 offer when it is made");
    cli.add_option("--levels", options.Levels,
                   "With --autoplay: end the run on the win screen of the Nth level (writes --dump-state)")
        ->check(CLI::PositiveNumber);
    cli.add_option("--ads-fill", options.Ads.FillRate,
                   "Chance from 0 to 1 that a placeholder ad loads (default 1)")
        ->check(CLI::Range(0.0f, 1.0f));
    cli.add_option("--ads-load-delay", options.Ads.LoadDelay,
                   "Seconds a placeholder ad takes to load (default 1)")
        ->check(CLI::Range(0.0f, 600.0f));
    cli.add_option("--ads-seed", options.Ads.Seed, "Seed of the placeholder ads' fill draws (default 1)");
    cli.add_option_function<std::string>(
        "--ads-error",
        [&options](const std::string& text) {
            for (kits::AdError* error :
                 {&options.Ads.BannerLoadError, &options.Ads.InterstitialLoadError,
                  &options.Ads.InterstitialShowError, &options.Ads.RewardedShowError}) {
                error->Description = text;
            }
        },
        "Text of every placeholder ad failure (default: one per kind)");
    cli.add_flag("--ads-worker", options.Ads.DeliverShowCloseOnWorker,
                 "The ad kit reports ads shown and closed from a worker thread");
    cli.add_option("--assets", options.AssetsDir,
                   "Folder of configuration.json and levels/ (default: $SPELLDASH_ASSETS or assets/ near the "
                   "executable)");
}

std::future<content::ConfigurationReadAhead> ReadContentAhead(const GameOptions& options) {
    // The folder is found here, on this thread: finding it sets the engine's assets folder.
    std::filesystem::path assets = FindAssets(options.AssetsDir);
    auto read = [assets] { return content::ReadGameAhead(assets); };
#ifndef __EMSCRIPTEN__
    try {
        return std::async(std::launch::async, read);
    } catch (const std::system_error&) {
        // No thread to be had: read in line, as the web build does.
    }
#endif
    return std::async(std::launch::deferred, read);
}

std::unique_ptr<GameSession> GameSession::Start(const GameOptions& options, std::string& error) {
    return Start(options, error, nullptr);
}

std::unique_ptr<GameSession> GameSession::Start(const GameOptions& options, std::string& error,
                                                std::future<content::ConfigurationReadAhead>& ahead) {
    return Start(options, error, &ahead);
}

std::unique_ptr<GameSession> GameSession::Start(const GameOptions& options, std::string& error,
                                                std::future<content::ConfigurationReadAhead>* ahead) {
    auto session = std::make_unique<GameSession>();
    session->_options = options;
    if (options.Levels > 0 && !options.Autoplay) {
        error = "--levels counts the built-in player's levels: add --autoplay";
        return nullptr;
    }
    // A malformed script stops the run before anything is touched.
    if (!options.Script.empty()) {
        session->_parsedScript = LoadScript(options.Script, error);
        if (!session->_parsedScript) {
            return nullptr;
        }
    }
    std::filesystem::path dataFolder =
        options.DataDir.empty() ? engine::Settings::DefaultFolder() : std::filesystem::path(options.DataDir);
    // Saves go to a thread of their own: a frame that wins a level never waits for the disk.
    engine::Settings::Open(dataFolder, engine::SettingsStore::Saving::InBackground);
    // The stand-in kits keep their recordings beside the settings.
    auto services = std::make_shared<game::ServiceOptions>();
    services->DataFolder = dataFolder;
    engine::Services::Set(services);
    auto localKits = std::make_shared<LocalKitOptions>();
    localKits->AdKit = options.Ads;
    engine::Services::Set(localKits);
    UseLocalKits();
    if (options.Seed) {
        engine::Random::Seed(*options.Seed);
    }
    game::StateDump::AddCoreSections();
    game::StateDump::AddSection("Analytics", DumpAnalytics);
    game::StateDump::AddSection("Ads", DumpAds);
    game::StateDump::AddSection("Shown", DumpShownUi);
    const std::filesystem::path assets = FindAssets(options.AssetsDir);
    if (ahead != nullptr && ahead->valid()) {
        content::ConfigurationReadAhead read = ahead->get();
        session->_configuration = content::StartGame(assets, error, read);
    } else {
        session->_configuration = content::StartGame(assets, error);
    }
    if (!session->_configuration) {
        engine::Log::Error(error);
        return nullptr;
    }
    return session;
}

GameSession::~GameSession() {
    _script.reset();
    _autoplay.reset();
    // Last of all: the scene objects are gone by now (RunGame resets the engine first), so nothing
    // can write into a closed store.
    engine::Settings::Close();
}

void GameSession::Attach(engine::FrameLoop& loop) {
    // A value changed in a frame is handed to the settings' writer at the end of that frame.
    loop.Hooks.EndOfFrame = [] { engine::Settings::FlushIfDirty(); };
    if (!_options.MenuShownTime.empty()) {
        // Around the host's drawing, which ends with the frame shown: the reading is taken once the
        // frame is on the screen.
        auto render = loop.Hooks.Render;
        loop.Hooks.Render = [this, render, &loop] {
            if (render) {
                render();
            }
            if (_menuShownWritten || !MenuTakesTaps()) {
                return;
            }
            _menuShownWritten = true;
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::ofstream file(_options.MenuShownTime, std::ios::trunc);
            file << std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() << '\n';
            if (!file.flush()) {
                _menuShownError = "--menu-shown-time: could not write " + _options.MenuShownTime;
            }
            loop.Quit();
        };
    }
}

void GameSession::AttachPlayers(engine::FrameLoop& loop, engine::Host& host) {
    PlayerHooks hooks;
    hooks.Quit = [&loop] { loop.Quit(); };
    if (_options.Autoplay) {
        AutoplayOptions autoplay;
        autoplay.Skill = _options.AutoplaySkill;
        autoplay.TakeX3 = _options.AutoplayX3;
        autoplay.Levels = _options.Levels;
        autoplay.Seed = _options.Seed.value_or(1);
        _autoplay = std::make_unique<Autoplay>(autoplay, hooks);
    }
    if (!_parsedScript) {
        if (_autoplay) {
            auto input = loop.Hooks.Input;
            loop.Hooks.Input = [this, input] {
                _autoplay->BeforeFrame();
                if (input) {
                    input();
                }
            };
        }
        return;
    }
    if (!host.IsHeadless()) {
        auto pending = std::make_shared<std::string>();
        hooks.Screenshot = [pending](const std::string& path) { *pending = path; };
        auto drawn = host.AfterDraw;
        host.AfterDraw = [this, pending, drawn, &host] {
            if (drawn) {
                drawn();
            }
            if (!pending->empty()) {
                std::string error;
                if (!host.SaveScreenshot(*pending, &error) && _script) {
                    _script->ScreenshotFailed("screenshot: " + error);
                }
                pending->clear();
            }
        };
    }
    _script = std::make_unique<ScriptPlayer>(std::move(*_parsedScript), std::move(hooks));
    _parsedScript.reset();
    auto input = loop.Hooks.Input;
    bool headless = host.IsHeadless();
    loop.Hooks.Input = [this, input, headless, &loop] {
        // Before the platform's input: what the players inject is applied in this very frame.
        if (!_script->Finished()) {
            _script->BeforeFrame();
            // A headless run has nobody to take over once the script is done, unless autoplay does.
            if (_script->Finished() && headless && !_autoplay) {
                loop.Quit();
            }
        } else if (_autoplay && _script->Error().empty()) {
            _autoplay->BeforeFrame();
        }
        if (input) {
            input();
        }
    };
}

bool GameSession::Finish(std::string& error) {
    bool ok = true;
    if (_script && !_script->Error().empty()) {
        error = _script->Error();
        ok = false;
    }
    if (!_menuShownError.empty()) {
        error = ok ? _menuShownError : error + "\n" + _menuShownError;
        ok = false;
    }
    if (!_options.DumpState.empty()) {
        std::string dumpError;
        if (!game::StateDump::WriteFile(_options.DumpState, dumpError)) {
            error = ok ? dumpError : error + "\n" + dumpError;
            ok = false;
        }
    }
    // On disk now; the store stays open for the objects that still go (and may write) after this.
    engine::Settings::FinishSaving();
    return ok;
}

namespace {

/// Everything a run keeps while its frames run: the host, the loop, the game session when it is the
/// game, and the screenshot. On the heap and reached only through itself, because in a web page the
/// frame loop hands over to the browser and the stack that started it does not stay (the frame hooks
/// hold references into this).
struct HostedRun {
    RunOptions Run;
    std::string Error;
    std::unique_ptr<engine::Host> Host;
    std::unique_ptr<engine::FrameLoop> Loop;
    std::unique_ptr<GameSession> Session;
    long Drawn = 0;
    bool ShotTaken = false;
    bool ShotFailed = false;

    /// The window (or the headless host) and the frame loop of `run`; null, said on stderr, when the
    /// window can't open.
    static std::unique_ptr<HostedRun> Open(const RunOptions& run) {
        auto r = std::make_unique<HostedRun>();
        r->Run = run;
        r->Host = engine::Host::Create(run.Host, &r->Error);
        if (!r->Host) {
            std::fprintf(stderr, "spelldash: %s\n", r->Error.c_str());
            return nullptr;
        }
        r->Loop = std::make_unique<engine::FrameLoop>(
            run.Host.Headless ? std::optional<float>(engine::FrameLoop::DefaultStep) : std::nullopt);
        r->Host->Attach(*r->Loop);
        return r;
    }

    /// Saves Run.Screenshot after frame Run.ScreenshotAt, or after the last frame when that is 0.
    void AttachScreenshot() {
        const long shotAt = Run.ScreenshotAt > 0 ? Run.ScreenshotAt : Run.Frames;
        if (Run.Screenshot.empty() || shotAt <= 0) {
            return;
        }
        Host->AfterDraw = [this, shotAt] {
            // "After the last frame" is also the frame in which the run ends of itself (the built-in
            // player's last level, a script's quit), before --frames is reached.
            const bool last = Run.ScreenshotAt == 0 && Loop->QuitRequested();
            if ((++Drawn == shotAt || last) && !ShotTaken) {
                ShotTaken = true;
                if (!Host->SaveScreenshot(Run.Screenshot, &Error)) {
                    engine::Log::Error(Error);
                    ShotFailed = true;
                }
            }
        };
    }

    /// Runs the frames: Run.Frames of them, or until quit when that is 0.
    void RunFrames() { Loop->Run(Run.Frames > 0 ? std::optional<long>(Run.Frames) : std::nullopt); }
};

}  // namespace

int RunGame(const GameOptions& options, const RunOptions& runOptions) {
    // Opening the window waits on the display server and the GL driver for tens of milliseconds: the
    // configuration and the word list are read meanwhile, once the window system's own libraries are
    // in (loading them beside the busy reader cost more than the read).
    if (!runOptions.Host.Headless) {
        engine::Window::Prepare();
    }
    auto ahead = ReadContentAhead(options);
    auto state = HostedRun::Open(runOptions);
    if (!state) {
        return 1;
    }
    HostedRun& r = *state;
    GameOptions game = options;
    // Full-screen ads wait for a tap on their close button when someone may give it: a person at the
    // window, or the built-in player.
    game.Ads.AutoClose = r.Run.Host.Headless && !options.Autoplay;
    r.Session = GameSession::Start(game, r.Error, ahead);
    if (!r.Session) {
        std::fprintf(stderr, "spelldash: %s\n", r.Error.c_str());
        return 2;
    }
    r.Session->Attach(*r.Loop);
    r.AttachScreenshot();
    // After the screenshot hook: the scripted player chains its own after it.
    r.Session->AttachPlayers(*r.Loop, *r.Host);
    r.RunFrames();
    int code = r.ShotFailed ? 1 : 0;
    if (!r.Session->Finish(r.Error)) {
        std::fprintf(stderr, "spelldash: %s\n", r.Error.c_str());
        code = 1;
    }
    // Objects go while the window, the device and every engine facility still exist, rather than
    // in whatever order static destruction picks.
    engine::FrameLoop::ResetEngine();
    // The session closes the settings store: after the scene objects, which may still write.
    r.Session.reset();
    return code;
}

int RunScene(const RunOptions& runOptions, const std::string& name, const std::function<void()>& build) {
    auto state = HostedRun::Open(runOptions);
    if (!state) {
        return 1;
    }
    HostedRun& r = *state;
    engine::SceneManager::RegisterScene(name, [build](engine::Scene&) { build(); });
    engine::SceneManager::LoadScene(name);
    engine::SceneManager::EndOfFrame();
    r.AttachScreenshot();
    r.RunFrames();
    engine::FrameLoop::ResetEngine();
    return r.ShotFailed ? 1 : 0;
}

int RunHeadless(const GameOptions& options, long frames) {
    RunOptions run;
    run.Host.Headless = true;
    run.Frames = frames;
    return RunGame(options, run);
}

}  // namespace app
