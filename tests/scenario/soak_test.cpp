// A long run in one process: the built-in player plays level after level. Nothing may pile up from one
// level to the next (objects kept across loads, the level's objects and entities when it comes round
// again), and the log stays free of errors. SPELLDASH_SOAK_LEVELS sets the length (a few levels by
// default; `SPELLDASH_SOAK_LEVELS=200 ./test --sanitize -R Soak` is the full soak).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "app/game_session.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/ecs/world.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/host.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/model/game_data.h"
#include "game/persistence/progress.h"
#include "tests/fresh_process.h"

namespace fs = std::filesystem;

namespace {

int SoakLevels() {
    const char* given = std::getenv("SPELLDASH_SOAK_LEVELS");
    int levels = given != nullptr ? std::atoi(given) : 0;
    return levels > 0 ? levels : 3;
}

struct Counts {
    size_t Survivors = 0;
    size_t LevelObjects = 0;
    int Entities = 0;
};

Counts Measure() {
    Counts counts;
    for (engine::GameObject* object : engine::SceneManager::AllObjects()) {
        if (&object->GetScene() == &engine::SceneManager::SurvivorScene()) {
            ++counts.Survivors;
        } else {
            ++counts.LevelObjects;
        }
    }
    if (auto* world = engine::Services::Get<engine::ecs::World>()) {
        counts.Entities = world->EntityCount();
    }
    return counts;
}

// How the built-in player plays and how the ads behave in one soak.
struct SoakCase {
    const char* Name;
    float Skill;
    float AdFill;
    bool TakeX3;
    bool Keyboard;
    bool WithAds = true;
    friend void PrintTo(const SoakCase& c, std::ostream* os) { *os << c.Name; }
};

void RunSoak(const SoakCase& soak) {
    const int levels = SoakLevels();
    fs::path data = fs::temp_directory_path() /
                    ("spelldash_soak_" + std::string(soak.Name) + "_" + std::to_string(::getpid()));
    fs::remove_all(data);
    engine::Log::SetEcho(false);
    // The placeholder ad kit runs only with a key of its form; with it the ads really show, fail and
    // fill at the case's rate. A made-up key: the kit is the local stand-in.
    if (soak.WithAds) {
        ::setenv("SPELLDASH_AD_APP_KEY", "5e1dc0de", 1);
    } else {
        ::unsetenv("SPELLDASH_AD_APP_KEY");
    }
    app::GameOptions options;
    options.Seed = 8;
    options.DataDir = data.string();
    options.AssetsDir = SPELLDASH_SOURCE_DIR "/assets";
    options.Autoplay = true;
    options.AutoplaySkill = soak.Skill;
    options.AutoplayX3 = soak.TakeX3;
    options.Ads.FillRate = soak.AdFill;
    options.Levels = levels;
    std::string error;
    engine::HostOptions hostOptions;
    hostOptions.Headless = true;
    auto host = engine::Host::Create(hostOptions, &error);
    ASSERT_TRUE(host) << error;
    engine::FrameLoop loop;
    auto session = app::GameSession::Start(options, error);
    ASSERT_TRUE(session) << error;
    // The input method is a stored setting, read when the first level is built.
    game::Progress::SetKeyboardControl(soak.Keyboard);
    host->Attach(loop);
    session->Attach(loop);
    session->AttachPlayers(loop, *host);
    // Counted in the first frame of each level's menu, when the level is freshly built.
    std::map<std::string, Counts> firstVisit;
    std::optional<size_t> survivors;
    int menus = 0;
    game::State last = game::State::None;
    // Five minutes of game time a level at most.
    const long limit = 60L * 300 * levels;
    long frame = 0;
    for (; frame < limit && !loop.QuitRequested(); ++frame) {
        loop.RunFrame();
        auto* gameData = engine::Services::Get<game::GameData>();
        game::State state = gameData != nullptr ? gameData->State : game::State::None;
        if (state == game::State::Before && last != game::State::Before) {
            ++menus;
            Counts now = Measure();
            std::string scene = engine::SceneManager::ActiveScene().Name();
            if (!survivors) {
                survivors = now.Survivors;
            }
            EXPECT_EQ(now.Survivors, *survivors) << "objects kept across loads grew by level " << menus;
            auto [it, first] = firstVisit.emplace(scene, now);
            if (!first) {
                EXPECT_EQ(now.LevelObjects, it->second.LevelObjects)
                    << scene << " on visit at level " << menus;
                EXPECT_EQ(now.Entities, it->second.Entities) << scene << " on visit at level " << menus;
            }
        }
        last = state;
    }
    EXPECT_TRUE(loop.QuitRequested()) << "the player did not get through " << levels << " levels in " << frame
                                      << " frames (" << menus << " levels begun)";
    EXPECT_EQ(menus, levels);
    for (const auto& line : engine::Log::Lines()) {
        // A build without its kit keys says so.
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

using Soak = FreshProcess;

}  // namespace

TEST_F(Soak, LevelAfterLevelNothingPilesUp) {
    RunSoak({"Circle", 0.8f, 1.0f, false, false, false});
}

// The ways a person plays that once made the built-in player stick: the x3 offer taken with no video
// to show, the keyboard with a door's letters arriving mid-word, the slowest and the quickest player.
class SoakAcross : public FreshProcess, public testing::WithParamInterface<SoakCase> {};

TEST_P(SoakAcross, NeverSticksAndNothingPilesUp) {
    RunSoak(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Soak, SoakAcross,
                         testing::Values(SoakCase{"X3WithoutFill", 0.5f, 0.0f, true, false},
                                         SoakCase{"KeyboardX3HalfFill", 1.0f, 0.5f, true, true},
                                         SoakCase{"KeyboardSlowest", 0.0f, 1.0f, false, true},
                                         SoakCase{"KeyboardQuickest", 1.0f, 1.0f, false, true}),
                         [](const testing::TestParamInfo<SoakCase>& info) {
                             return std::string(info.param.Name);
                         });
