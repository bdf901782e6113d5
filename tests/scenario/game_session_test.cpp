// The session around the frame loop: what the game's objects write while they go at the end of a run
// reaches the disk; a run that cannot start says why; a scene of its own runs on the same loop.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_session.h"
#include "engine/core/log.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/host.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/settings/settings_store.h"
#include "game/persistence/progress.h"
#include "tests/fresh_process.h"

namespace fs = std::filesystem;

namespace {

/// Stands for the objects that save as they go (a grant finishing, a screen closing).
class SavesWhenDestroyed : public engine::Behaviour {
protected:
    void OnDestroy() override { game::Progress::SetMoney(4321); }
};

using GameSession = FreshProcess;

}  // namespace

TEST_F(GameSession, TheStoreClosesAfterTheSceneObjectsSoTheirLastWritesAreKept) {
    const fs::path data = fs::temp_directory_path() / ("spelldash_session_" + std::to_string(::getpid()));
    fs::remove_all(data);
    engine::Log::SetEcho(false);
    app::GameOptions options;
    options.Seed = 3;
    options.DataDir = data.string();
    options.AssetsDir = SPELLDASH_SOURCE_DIR "/assets";
    std::string error;
    engine::HostOptions hostOptions;
    hostOptions.Headless = true;
    auto host = engine::Host::Create(hostOptions, &error);
    ASSERT_TRUE(host) << error;
    engine::FrameLoop loop;
    auto session = app::GameSession::Start(options, error);
    ASSERT_TRUE(session) << error;
    host->Attach(loop);
    session->Attach(loop);
    for (int i = 0; i < 5; ++i) {
        loop.RunFrame();
    }
    engine::GameObject::Create("saver").AddComponent<SavesWhenDestroyed>();
    loop.RunFrame();

    // The order of the end of a run: finish, the engine's objects go, then the session.
    ASSERT_TRUE(session->Finish(error)) << error;
    engine::FrameLoop::ResetEngine();
    session.reset();
    host.reset();

    EXPECT_FALSE(engine::Log::Contains("Settings used before", engine::LogLevel::Error));
    engine::SettingsStore saved(data);
    EXPECT_EQ(saved.GetInt("Money", -1), 4321);
    fs::remove_all(data);
}

namespace {

int Updates = 0;

class CountsUpdates : public engine::Behaviour {
protected:
    void Update() override { ++Updates; }
};

}  // namespace

// The renderer's test scene runs on the same host, loop and frame count as the game.
TEST_F(GameSession, ASceneOfItsOwnIsBuiltOnceAndRunsTheFramesAsked) {
    int built = 0;
    Updates = 0;
    app::RunOptions run;
    run.Host.Headless = true;
    run.Frames = 7;
    const int code = app::RunScene(run, "Probe", [&built] {
        ++built;
        engine::GameObject::Create("probe").AddComponent<CountsUpdates>();
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(Updates, 7);
}

// A broken content file ends the run before its first frame, with the file and the place in the log
// and the exit code that says the game could not start.
TEST_F(GameSession, ABrokenSkinsFileStopsTheGameBeforeItStarts) {
    const fs::path root =
        fs::temp_directory_path() / ("spelldash_broken_skins_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "assets");
    fs::copy_file(SPELLDASH_SOURCE_DIR "/assets/configuration.json", root / "assets" / "configuration.json");
    std::ofstream(root / "assets" / "skins.json") << R"({"Skins": [{"Name": "CharacterRed", "Hat": "Cap"}]})";
    engine::Log::SetEcho(false);
    app::GameOptions options;
    options.DataDir = (root / "data").string();
    options.AssetsDir = (root / "assets").string();
    EXPECT_EQ(app::RunHeadless(options, 30), 2);
    EXPECT_TRUE(engine::Log::Contains("skins.json: Skins[0].Shirt: required field is missing",
                                      engine::LogLevel::Error));
    fs::remove_all(root);
}
