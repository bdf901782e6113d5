#include <gtest/gtest.h>

#include "tests/scenario/run_fixture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

using nlohmann::json;
using namespace scenario;

TEST(HeadlessRun, BootsIntoTheFirstLevelAndDumpsItsState) {
    fs::path folder = FreshFolder("boot");
    fs::path dump = folder / "state.json";
    RunResult run = Spelldash("--headless --frames 12 --seed 5 --data-dir '" + (folder / "data").string() +
                                  "' --dump-state '" + dump.string() + "'",
                              folder);
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    json state = json::parse(ReadAll(dump));

    EXPECT_EQ(state["Frame"], 12);
    EXPECT_NEAR(state["Time"].get<double>(), 12.0 / 60.0, 1e-6);
    EXPECT_EQ(state["Scene"], "tutorial");
    for (const char* section : {"GameData", "Entities", "Registry", "UI", "Log"}) {
        EXPECT_TRUE(state.contains(section)) << section;
    }
    const json& data = state["GameData"];
    EXPECT_EQ(data["Level"], 0);
    EXPECT_EQ(data["Award"], 0);
    EXPECT_EQ(data["Finished"], 0);
    EXPECT_TRUE(data["PlayedWords"].is_array());
    EXPECT_TRUE(data["State"].is_string());
    for (const char* service : {"Configuration", "SceneData", "GameData", "World", "LoadingScreen", "UI"}) {
        EXPECT_EQ(state["Registry"][service], true) << service;
    }
    EXPECT_EQ(state["UI"]["LoadingScreen"], false) << "the overlay is gone once the level runs";
    EXPECT_EQ(state["UI"]["Screens"]["FakeLoadingScreen"], false);
    for (const auto& line : state["Log"]) {
        // A build without its attribution and ad keys reports that, and only that.
        const std::string text = line["Text"].get<std::string>();
        if (text.rfind("Attribution kit", 0) == 0 || text.rfind("Ad kit", 0) == 0) {
            continue;
        }
        EXPECT_NE(line["Level"], "error") << line["Text"];
        EXPECT_NE(line["Level"], "exception") << line["Text"];
    }
}

TEST(HeadlessRun, ABrokenConfigurationStopsCleanlyAndLeavesTheSavedGameAlone) {
    fs::path folder = FreshFolder("broken");
    fs::path data = folder / "data";
    // A first, good run writes the settings file.
    RunResult good = Spelldash("--headless --frames 6 --data-dir '" + data.string() + "'", folder);
    ASSERT_EQ(good.ExitCode, 0) << good.Stderr;
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::directory_iterator(data)) {
        before[entry.path().filename().string()] = ReadAll(entry.path());
    }

    fs::path assets = folder / "assets";
    fs::copy(SPELLDASH_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
    std::ofstream(assets / "configuration.json", std::ios::trunc)
        << "{\"Levels\": [\"level_1\"], \"Speed\": fast}";
    RunResult broken = Spelldash(
        "--headless --frames 6 --data-dir '" + data.string() + "' --assets '" + assets.string() + "'",
        folder);
    EXPECT_EQ(broken.ExitCode, 2);
    EXPECT_NE(broken.Stderr.find("configuration.json: not valid JSON"), std::string::npos) << broken.Stderr;
    for (const auto& [name, bytes] : before) {
        EXPECT_EQ(ReadAll(data / name), bytes) << name << " changed";
    }
}

// A broken level never traps the player on it: it is reported by file and reason, and the next level
// that loads is played and stored, so the next start goes on from there too.
TEST(HeadlessRun, ABrokenLevelIsReportedAndTheNextLevelThatLoadsIsPlayed) {
    fs::path folder = FreshFolder("bad_level");
    fs::path assets = folder / "assets";
    fs::copy(SPELLDASH_SOURCE_DIR "/assets", assets, fs::copy_options::recursive);
    json level = json::parse(ReadAll(assets / "levels" / "tutorial.json"));
    level["Routes"][2].erase("Spline");
    std::ofstream(assets / "levels" / "tutorial.json", std::ios::trunc) << level.dump();
    // The second level is not text at all: its parse error quotes raw bytes.
    const json levels = json::parse(ReadAll(assets / "configuration.json"))["Levels"];
    ASSERT_GE(levels.size(), 3u);
    const std::string second = levels[1], third = levels[2];
    std::ofstream(assets / "levels" / (second + ".json"), std::ios::binary | std::ios::trunc)
        << std::string("\x89PNG\r\n\x1a\n\xff\xfe\x00\xc3", 12);
    fs::path dump = folder / "state.json";
    const std::string arguments = "--headless --frames 6 --data-dir '" + (folder / "data").string() +
                                  "' --assets '" + assets.string() + "' --dump-state '" + dump.string() + "'";
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first start" : "next start");
        RunResult result = Spelldash(arguments, folder);
        ASSERT_EQ(result.ExitCode, 0) << "a bad level never crashes the game\n" << result.Stderr;
        if (run == 0) {
            EXPECT_NE(result.Stderr.find("levels/tutorial.json: Routes[2].Spline: route has no spline"),
                      std::string::npos)
                << result.Stderr;
            EXPECT_NE(result.Stderr.find("levels/" + second + ".json: not valid JSON"), std::string::npos)
                << result.Stderr;
            EXPECT_NE(result.Stderr.find("level \"" + third + "\" is played instead"), std::string::npos)
                << result.Stderr;
        }
        json state = json::parse(ReadAll(dump));  // the dump is valid JSON, raw bytes and all
        EXPECT_EQ(state["Progress"]["CurrentLevel"], 2);
        EXPECT_EQ(state["GameData"]["Level"], 2);
        EXPECT_EQ(state["Registry"]["SceneData"], true) << "a level was built";
    }
}

TEST(HeadlessRun, TheWindowSizeIsReadAsWidthByHeight) {
    const fs::path folder = FreshFolder("window_size");
    const struct {
        const char* Given;
        bool Taken;
    } cases[] = {{"540x960", true}, {"1080X1920", true}, {"64x64", true},     {"5x960", false},
                 {"540x", false},   {"540-960", false},  {"54ax960", false},  {"123456x100", false},
                 {"63x100", false}, {"x960", false},     {"540x960x2", false}};
    for (const auto& c : cases) {
        RunResult run = Spelldash(std::string("--headless --frames 1 --window ") + c.Given + " --data-dir '" +
                                      (folder / "data").string() + "'",
                                  folder);
        EXPECT_EQ(run.ExitCode == 0, c.Taken) << c.Given << ": " << run.Stderr;
        if (!c.Taken) {
            EXPECT_NE(run.Stderr.find("--window"), std::string::npos) << c.Given << ": " << run.Stderr;
        }
    }
    fs::remove_all(folder);
}

// Start-up measurements read the moment the menu first takes taps: the run writes it on the steady
// clock it shares with the process that launched it, and ends in that very frame.
TEST(HeadlessRun, TheMenuShownTimeIsTheFirstFrameOfTheMenuTakingTaps) {
    const fs::path folder = FreshFolder("menu_shown");
    const fs::path mark = folder / "shown";
    const fs::path dump = folder / "state.json";
    const auto ns = [](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    };
    const std::string data = " --seed 3 --data-dir " + Quoted(folder / "data");
    const long long before = ns(std::chrono::steady_clock::now());
    RunResult run = Spelldash(
        "--headless --menu-shown-time " + Quoted(mark) + " --dump-state " + Quoted(dump) + data, folder);
    const long long after = ns(std::chrono::steady_clock::now());
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    long long shown = 0;
    ASSERT_TRUE(std::ifstream(mark) >> shown) << ReadAll(mark);
    EXPECT_GT(shown, before);
    EXPECT_LT(shown, after);
    json state = ReadJson(dump);
    EXPECT_EQ(state["GameData"]["State"], "Before");
    EXPECT_EQ(state["UI"]["LoadingScreen"], false);

    // The fourth frame: the boot (its overlay drawn from the first frame), one frame later the level's
    // load, its set-up, and one frame after that the overlay off. One frame earlier the menu did not
    // take taps yet.
    const long frame = state["Frame"].get<long>();
    EXPECT_EQ(frame, 4);
    ASSERT_GT(frame, 1);
    run = Spelldash(
        "--headless --frames " + std::to_string(frame - 1) + " --dump-state " + Quoted(dump) + data, folder);
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    state = ReadJson(dump);
    EXPECT_TRUE(state["GameData"]["State"] != "Before" || state["UI"]["LoadingScreen"] == true)
        << state["GameData"]["State"] << " at frame " << frame - 1;

    // A file that cannot be written fails the run and says which.
    run =
        Spelldash("--headless --menu-shown-time " + Quoted(folder / "no" / "such" / "shown") + data, folder);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Stderr.find("--menu-shown-time"), std::string::npos) << run.Stderr;
    fs::remove_all(folder);
}
