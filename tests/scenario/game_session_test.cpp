// The session around the frame loop: what the game's objects write while they go at the end of a run
// reaches the disk.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/game_session.h"
#include "engine/core/log.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/host.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/settings/settings_store.h"
#include "game/persistence/progress.h"

namespace fs = std::filesystem;

namespace {

/// Stands for the objects that save as they go (a grant finishing, a screen closing).
class SavesWhenDestroyed : public engine::Behaviour {
protected:
    void OnDestroy() override { game::Progress::SetMoney(4321); }
};

}  // namespace

TEST(GameSession, TheStoreClosesAfterTheSceneObjectsSoTheirLastWritesAreKept) {
    const fs::path data = fs::temp_directory_path() / ("spelldash_session_" + std::to_string(::getpid()));
    fs::remove_all(data);
    engine::FrameLoop::ResetEngine();
    engine::Log::ClearCapture();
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
    engine::Log::SetEcho(true);
    fs::remove_all(data);
}
