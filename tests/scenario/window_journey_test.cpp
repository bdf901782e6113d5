// The real game in a real window on a private Xvfb display, driven by real mouse events from xdotool:
// a tap on a settings switch, then a swipe across the letter circle at the first door.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/game_session.h"
#include "app/script/script_player.h"
#include "engine/core/services.h"
#include "engine/ui/ui.h"
#include "game/model/game_data.h"
#include "game/model/ui.h"
#include "game/persistence/progress.h"
#include "game/screens/settings_screen.h"
#include "game/words/input_ui.h"
#include "tests/window/window_fixture.h"

namespace fs = std::filesystem;

namespace {

class WindowJourney : public engine::testing::WindowTest {
protected:
    void SetUp() override {
        engine::testing::WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "xdotool is not installed (apt-get install xdotool)";
        }
        _data = fs::temp_directory_path() / ("spelldash_window_journey_" + std::to_string(::getpid()));
        fs::remove_all(_data);
        app::GameOptions options;
        options.Seed = 12;
        options.DataDir = _data.string();
        options.AssetsDir = SPELLDASH_SOURCE_DIR "/assets";
        std::string error;
        session = app::GameSession::Start(options, error);
        ASSERT_TRUE(session) << error;
        session->Attach(loop);
    }
    void TearDown() override {
        if (session) {
            std::string ignored;
            session->Finish(ignored);
        }
        engine::FrameLoop::ResetEngine();
        session.reset();
        engine::testing::WindowTest::TearDown();
        fs::remove_all(_data);
    }

    bool RunUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) {
            loop.RunFrame();
        }
        return done();
    }

    // Runs xdotool on the game's window while the game keeps running frames, so each event arrives in
    // the frame it is meant for, as a person's would.
    void Mouse(const std::string& actions) {
        const std::string command = Xdotool(actions);
        std::atomic<bool> done = false;
        int status = 0;
        std::thread xdotool([&] {
            status = std::system(command.c_str());
            done = true;
        });
        while (!done) {
            loop.RunFrame();
            usleep(1000);
        }
        xdotool.join();
        ASSERT_EQ(status, 0) << command;
        // Let the last events land.
        for (int i = 0; i < 10; ++i) {
            loop.RunFrame();
        }
    }

    static std::string At(glm::vec2 p) {
        return std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y));
    }

    void Click(const std::string& name) {
        auto target = engine::Ui::FindClickable(name);
        ASSERT_TRUE(target) << name << " is not shown";
        Mouse("mousemove --window %1 " + At(target->ScreenPosition) + " click 1");
    }

    static game::GameData* Data() { return engine::Services::Get<game::GameData>(); }

    std::unique_ptr<app::GameSession> session;

private:
    fs::path _data;
};

TEST_F(WindowJourney, ASettingsSwitchAndASwipeWithTheRealMouse) {
    ASSERT_TRUE(RunUntil(
        [] {
            return Data() && Data()->State == game::State::Before &&
                   engine::Ui::FindClickable("SettingsButton");
        },
        600));
    Click("SettingsButton");
    ASSERT_TRUE(RunUntil([] { return engine::Ui::FindClickable("SoundsToggle").has_value(); }, 120));
    ASSERT_TRUE(game::Progress::MusicOn());
    Click("SoundsToggle");
    EXPECT_FALSE(game::Progress::MusicOn()) << "the switch was flipped by the click";
    Click("BackButton");
    ASSERT_TRUE(RunUntil([] { return engine::Ui::FindClickable("SettingsButton").has_value(); }, 120));

    // A tap on the level starts the tutorial; at its first door the word is swiped across the circle.
    auto level = app::FindLevelPoint();
    ASSERT_TRUE(level);
    Mouse("mousemove --window %1 " + At(*level) + " click 1");
    ASSERT_TRUE(RunUntil(
        [] {
            return Data() && Data()->CheckpointWordMode && Data()->InputCircle &&
                   Data()->InputCircle->Describe().Shown;
        },
        60 * 90))
        << "the runner never stopped at a door";
    RunUntil([] { return false; }, 30);  // the tiles settle
    const std::string target = *Data()->TargetWord;
    auto points = game::PlanWord(Data()->InputCircle->Describe(), target);
    ASSERT_TRUE(points) << target;
    std::string swipe = "mousemove --window %1 " + At((*points)[0]) + " mousedown 1";
    for (glm::vec2 p : *points) {
        swipe += " sleep 0.15 mousemove --window %1 " + At(p);
    }
    swipe += " sleep 0.15 mouseup 1";
    Mouse(swipe);
    EXPECT_TRUE(Data()->PlayedWords.contains(target)) << target << " was not made";
    EXPECT_FALSE(Data()->CheckpointWordMode) << "the door opened";
}

}  // namespace
