// Every shipped level, played in one process by the built-in player at its slowest (it makes only the
// doors' words, through the real letter ring): each must be won, and in the early levels the first door
// must come up within a few seconds of "GO!".

#include <gtest/gtest.h>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/host.h"
#include "engine/scene/scene.h"
#include "game/model/game_data.h"
#include "tests/fresh_process.h"

namespace fs = std::filesystem;

namespace {

struct Visit {
    double Go = -1.0;
    double FirstDoor = -1.0;
    bool Won = false;
};

using ShippedLevels = FreshProcess;

}  // namespace

TEST_F(ShippedLevels, TheBuiltInPlayerWinsEveryLevelAndMeetsTheFirstDoorSoonAfterGo) {
    fs::path data = fs::temp_directory_path() / ("spelldash_all_levels_" + std::to_string(::getpid()));
    fs::remove_all(data);
    engine::Log::SetEcho(false);
    app::GameOptions options;
    options.Seed = 5;
    options.DataDir = data.string();
    options.AssetsDir = SPELLDASH_SOURCE_DIR "/assets";
    options.Autoplay = true;
    // Door words only: no boosts, so the times below are the plain running times.
    options.AutoplaySkill = 0.0f;
    std::string error;
    engine::HostOptions hostOptions;
    hostOptions.Headless = true;
    auto host = engine::Host::Create(hostOptions, &error);
    ASSERT_TRUE(host) << error;
    engine::FrameLoop loop;
    const std::vector<std::string> levels =
        nlohmann::json::parse(std::ifstream(SPELLDASH_SOURCE_DIR "/assets/configuration.json"))["Levels"]
            .get<std::vector<std::string>>();
    ASSERT_GE(levels.size(), 101u) << "the tutorial and a hundred levels";
    // One more than the list: the run goes on past the last level's win, into the list coming round.
    options.Levels = static_cast<int>(levels.size()) + 1;
    auto session = app::GameSession::Start(options, error);
    ASSERT_TRUE(session) << error;
    host->Attach(loop);
    session->Attach(loop);
    session->AttachPlayers(loop, *host);

    std::map<std::string, Visit> visits;
    game::State last = game::State::None;
    bool lastDoorMode = false;
    // Five minutes of game time a level at most.
    const long limit = 60L * 300 * static_cast<long>(levels.size());
    for (long frame = 0; frame < limit && visits.size() <= levels.size(); ++frame) {
        loop.RunFrame();
        auto* gameData = engine::Services::Get<game::GameData>();
        if (gameData == nullptr) {
            continue;
        }
        const std::string& scene = engine::SceneManager::ActiveScene().Name();
        if (gameData->State == game::State::Run && last != game::State::Run && visits.count(scene) == 0) {
            visits[scene].Go = engine::Time::GameTime();
        }
        auto it = visits.find(scene);
        if (it != visits.end()) {
            if (gameData->CheckpointWordMode && !lastDoorMode && it->second.FirstDoor < 0.0) {
                it->second.FirstDoor = engine::Time::GameTime();
            }
            it->second.Won |= gameData->State == game::State::Win;
        }
        if (visits.size() == levels.size() && it != visits.end() && it->second.Won) {
            break;
        }
        last = gameData->State;
        lastDoorMode = gameData->CheckpointWordMode;
    }

    double earliest = 1e9;
    double latest = 0.0;
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(levels[i]);
        auto it = visits.find(levels[i]);
        ASSERT_NE(it, visits.end()) << "level " << i << " was never raced";
        EXPECT_TRUE(it->second.Won) << "level " << i << " was not won";
        ASSERT_GE(it->second.FirstDoor, 0.0) << "level " << i << ": no door was reached";
        const double wait = it->second.FirstDoor - it->second.Go;
        if (i >= 1) {
            earliest = std::min(earliest, wait);
            latest = std::max(latest, wait);
        }
        // The tutorial keeps its long straight run-up; the races meet their first door quickly.
        if (i >= 1 && i <= 20) {
            EXPECT_LE(wait, 7.0) << "level " << i << ": the first door comes " << wait << " s after GO!";
        }
        if (i >= 1) {
            EXPECT_LE(wait, 10.0) << "level " << i << ": the first door comes " << wait << " s after GO!";
        }
    }
    std::printf("first door after GO!: %.1f s to %.1f s over levels 1 to %zu\n", earliest, latest,
                levels.size() - 1);
    for (const auto& line : engine::Log::Lines()) {
        if (line.Text.rfind("Attribution kit", 0) == 0 || line.Text.rfind("Ad kit", 0) == 0) {
            continue;
        }
        EXPECT_NE(line.Level, engine::LogLevel::Error) << line.Text;
        EXPECT_NE(line.Level, engine::LogLevel::Exception) << line.Text;
    }
    session->Finish(error);
    engine::FrameLoop::ResetEngine();
    session.reset();
    host.reset();
    fs::remove_all(data);
}
