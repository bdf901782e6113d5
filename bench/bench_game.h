#pragma once

// The real game in this process, for the benchmarks: the same session, host, frame loop and autoplay
// as `spelldash --headless --autoplay` (or, for the frame-time measurements, in a real window).

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "app/game_session.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/host.h"
#include "engine/render/mesh.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/settings/settings_store.h"
#include "game/level/game.h"
#include "game/model/game_data.h"

namespace bench {

class HeadlessGame {
public:
    struct Setup {
        /// Draws every frame in a real window (uncapped) instead of running headless.
        bool Windowed = false;
        /// Saved progress to start from: the level the player is on (0 is the tutorial).
        int Level = 0;
        /// Reads the content on a worker while the host (the window) opens, as the game's own start does.
        bool ReadAhead = false;
    };

    /// A fresh data folder each time: every game starts as a first-time player's, unless `setup`
    /// puts the player further on.
    explicit HeadlessGame(uint64_t seed = 7, float skill = 0.7f) : HeadlessGame(seed, skill, Setup{}) {}
    HeadlessGame(uint64_t seed, float skill, Setup setup) {
        engine::Log::SetEcho(false);
        // The last game's level record must not answer for this one before its first level starts.
        engine::Services::Clear<game::GameData>();
        _data = std::filesystem::temp_directory_path() /
                ("spelldash_bench_" + std::to_string(::getpid()) + "_" + std::to_string(seed));
        std::filesystem::remove_all(_data);
        if (setup.Level > 0) {
            engine::SettingsStore store(_data);
            store.SetInt("CurrentLevel", setup.Level);
            store.SetInt("GameStartTimes", setup.Level);
            store.Save();
        }
        const auto start = std::chrono::steady_clock::now();
        app::GameOptions options;
        options.Seed = seed;
        options.DataDir = _data.string();
        options.AssetsDir = SPELLDASH_SOURCE_DIR "/assets";
        options.Autoplay = true;
        options.AutoplaySkill = skill;
        std::future<content::ConfigurationReadAhead> ahead;
        if (setup.ReadAhead) {
            ahead = app::ReadContentAhead(options);
        }
        // As the game's main() does: a game that draws makes its generated meshes ahead.
        engine::Mesh::SetMakingAhead(setup.Windowed);
        engine::HostOptions hostOptions;
        hostOptions.Headless = !setup.Windowed;
        hostOptions.MaxFps = 0;
        hostOptions.Window.VSync = false;
        _host = engine::Host::Create(hostOptions, &Error);
        const auto hostMade = std::chrono::steady_clock::now();
        _session = setup.ReadAhead ? app::GameSession::Start(options, Error, ahead)
                                   : app::GameSession::Start(options, Error);
        HostSeconds = std::chrono::duration<double>(hostMade - start).count();
        SessionSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - hostMade).count();
        if (!_host || !_session) {
            return;
        }
        _host->Attach(_loop);
        _session->Attach(_loop);
        _session->AttachPlayers(_loop, *_host);
    }
    ~HeadlessGame() {
        if (_session) {
            std::string ignored;
            _session->Finish(ignored);
        }
        engine::FrameLoop::ResetEngine();
        _session.reset();
        _host.reset();
        std::filesystem::remove_all(_data);
        engine::Log::ClearCapture();
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    bool Ok() const { return _session != nullptr && _host != nullptr; }
    engine::Host& GameHost() { return *_host; }
    void Frame() { _loop.RunFrame(); }
    /// Runs frames until `done` answers true; false when `limit` frames pass first.
    bool RunUntil(const std::function<bool()>& done, long limit) {
        for (long i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            _loop.RunFrame();
        }
        return done();
    }
    static game::GameData* Data() { return engine::Services::Get<game::GameData>(); }
    static bool InState(game::State state) { return Data() != nullptr && Data()->State == state; }
    /// The level's host, or null between levels.
    static game::Game* Host() {
        for (engine::GameObject* object : engine::SceneManager::AllObjects()) {
            if (auto* game = object->GetComponent<game::Game>(); game != nullptr && game->IsRunning()) {
                return game;
            }
        }
        return nullptr;
    }

    std::string Error;
    /// How long making the host took (in the window: the window, its GL context and the render device)
    /// and then starting the session (the configuration, the vocabulary and the rest of the content).
    double HostSeconds = 0.0;
    double SessionSeconds = 0.0;

private:
    std::filesystem::path _data;
    engine::FrameLoop _loop;
    std::unique_ptr<engine::Host> _host;
    std::unique_ptr<app::GameSession> _session;
};

}  // namespace bench
