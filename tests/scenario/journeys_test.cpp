// Whole journeys of a player through the real game, headless, from fresh or prepared data folders;
// each checks the state dump against the game's rules.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "engine/settings/settings_format.h"
#include "engine/settings/settings_store.h"
#include "tests/scenario/run_fixture.h"

using namespace scenario;
using nlohmann::json;

namespace {

// The shipped level list, in play order.
std::string ShippedLevel(size_t index) {
    return ReadJson(SPELLDASH_SOURCE_DIR "/assets/configuration.json")["Levels"].at(index).get<std::string>();
}

// A run of the game with a script; returns the dump written at its end.
struct Journey {
    fs::path Folder;
    fs::path Data;

    explicit Journey(const std::string& name) : Folder(FreshFolder(name)), Data(Folder / "data") {}

    json Play(const std::string& script, const std::string& flags = "", int expectedExit = 0) {
        static int runs = 0;
        fs::path file = Folder / ("run" + std::to_string(++runs) + ".txt");
        fs::path dump = Folder / ("dump" + std::to_string(runs) + ".json");
        WriteAll(file, script);
        RunResult run = Spelldash("--headless --seed 17 --data-dir " + Quoted(Data) + " --script " +
                                      Quoted(file) + " --dump-state " + Quoted(dump) + " " + flags,
                                  Folder);
        EXPECT_EQ(run.ExitCode, expectedExit) << run.Stderr;
        LastStderr = run.Stderr;
        if (!fs::exists(dump)) {
            ADD_FAILURE() << "no dump written\n" << run.Stderr;
            return json::object();
        }
        return ReadJson(dump);
    }

    std::string LastStderr;
};

std::vector<std::string> ErrorLines(const json& dump) {
    std::vector<std::string> errors;
    for (const auto& line : dump["Log"]) {
        std::string text = line["Text"];
        // A build without its attribution and ad keys says so, and that is all it may say.
        if (line["Level"] != "info" && line["Level"] != "warning" && text.rfind("Attribution kit", 0) != 0 &&
            text.rfind("Ad kit", 0) != 0) {
            errors.push_back(text);
        }
    }
    return errors;
}

// Analytics calls of the dump as "Kit.Operation(arguments)", in order.
std::vector<std::string> AnalyticsCalls(const json& dump) {
    std::vector<std::string> calls;
    for (const auto& call : dump["Analytics"]) {
        std::string text = call["Kit"].get<std::string>() + "." + call["Operation"].get<std::string>() + "(";
        for (size_t i = 0; i < call["Arguments"].size(); ++i) {
            text +=
                (i ? "," : "") + (call["Arguments"][i].is_string() ? call["Arguments"][i].get<std::string>()
                                                                   : call["Arguments"][i].dump());
        }
        calls.push_back(text + ")");
    }
    return calls;
}

void WriteSettings(const fs::path& folder, const engine::SettingsValues& values) {
    engine::SettingsStore store(folder);
    for (const auto& [key, value] : values) {
        if (std::holds_alternative<int32_t>(value)) {
            store.SetInt(key, std::get<int32_t>(value));
        } else {
            store.SetString(key, std::get<std::string>(value));
        }
    }
    ASSERT_TRUE(store.Save());
}

}  // namespace

TEST(Journeys, AFirstTimePlayerBootsIntoTheTutorialMenu) {
    Journey j("first_boot");
    json dump = j.Play("until Before 10\nframes 10\nquit\n");
    EXPECT_EQ(dump["Scene"], "tutorial");
    EXPECT_EQ(dump["GameData"]["State"], "Before");
    EXPECT_EQ(dump["GameData"]["Level"], 0);
    const json& progress = dump["Progress"];
    EXPECT_EQ(progress["CurrentLevel"], 0);
    EXPECT_EQ(progress["Money"], 0);
    EXPECT_EQ(progress["GameStartTimes"], 0);
    EXPECT_EQ(progress["Wins"], 0);
    EXPECT_EQ(progress["MusicOn"], true);
    EXPECT_EQ(progress["KeyboardControl"], false);
    EXPECT_EQ(progress["Players"], json::array({0, 1, 2, 3, 4})) << "the five free skins";
    EXPECT_EQ(ErrorLines(dump), std::vector<std::string>{});
    // The kits start before the level, and the level's start is reported once the menu is up.
    auto calls = AnalyticsCalls(dump);
    auto at = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    ASSERT_LT(at("analytics.Initialize(Spelldash)"), static_cast<long>(calls.size())) << json(calls).dump(1);
    ASSERT_LT(at("analytics.ProgressionEvent(Start,Level0)"), static_cast<long>(calls.size()))
        << json(calls).dump(1);
    EXPECT_LT(at("analytics.Initialize(Spelldash)"), at("analytics.ProgressionEvent(Start,Level0)"));
}

TEST(Journeys, ProgressSurvivesARestartAndTheStoredLevelIsLoaded) {
    Journey j("stored_level");
    WriteSettings(j.Data, {{"CurrentLevel", 3}, {"Money", 240}, {"GameStartTimes", 3}});
    json dump = j.Play("until Before 10\nquit\n");
    EXPECT_EQ(dump["Scene"], ShippedLevel(3)) << "the fourth level of the list";
    EXPECT_EQ(dump["GameData"]["Level"], 3);
    EXPECT_EQ(dump["Progress"]["Money"], 240);
    // And once more: nothing was lost by the first run's exit.
    json again = j.Play("until Before 10\nquit\n");
    EXPECT_EQ(again["Progress"]["Money"], 240);
    EXPECT_EQ(again["Progress"]["CurrentLevel"], 3);
}

TEST(Journeys, ACorruptSettingsFileIsSetAsideAndTheGameStarts) {
    struct Case {
        const char* Name;
        bool WithBackup;
    };
    for (const Case& c : {Case{"no_backup", false}, Case{"with_backup", true}}) {
        SCOPED_TRACE(c.Name);
        Journey j(std::string("corrupt_") + c.Name);
        WriteSettings(j.Data, {{"CurrentLevel", 2}, {"Money", 75}});
        if (c.WithBackup) {
            // A second save makes the first one the backup.
            WriteSettings(j.Data, {{"CurrentLevel", 2}, {"Money", 80}});
        } else {
            fs::remove(j.Data / "settings.dat.bak");
        }
        std::string text = ReadAll(j.Data / "settings.dat");
        text[text.size() / 2] ^= 0x20;  // one flipped bit in the middle
        WriteAll(j.Data / "settings.dat", text);

        json dump = j.Play("until Before 10\nquit\n");
        EXPECT_NE(j.LastStderr.find("settings"), std::string::npos) << "the damage is reported";
        bool keptAside = false;
        for (const auto& entry : fs::directory_iterator(j.Data)) {
            keptAside |= entry.path().filename().string().rfind("settings.dat.corrupt", 0) == 0;
        }
        EXPECT_TRUE(keptAside) << "the damaged file is kept for a look";
        if (c.WithBackup) {
            EXPECT_EQ(dump["Progress"]["Money"], 75) << "the last good save";
            EXPECT_EQ(dump["Scene"], ShippedLevel(2));
        } else {
            EXPECT_EQ(dump["Progress"]["Money"], 0) << "defaults";
            EXPECT_EQ(dump["Scene"], "tutorial");
        }
        // What the run left behind reads cleanly.
        EXPECT_TRUE(engine::ParseSettings(ReadAll(j.Data / "settings.dat")).Ok());
    }
}

// The stored level as the game left it on disk, read without touching the folder (the game may be
// writing it at this moment); none when the file is missing or caught between two writes.
std::optional<int32_t> StoredLevel(const fs::path& folder) {
    std::ifstream in(folder / engine::SettingsStore::FileName, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    engine::SettingsParseResult parsed = engine::ParseSettings(bytes.str());
    if (!parsed.Ok()) {
        return std::nullopt;
    }
    auto it = parsed.Values.find("CurrentLevel");
    const int32_t* level = it != parsed.Values.end() ? std::get_if<int32_t>(&it->second) : nullptr;
    return level != nullptr ? std::optional<int32_t>(*level) : std::nullopt;
}

TEST(Journeys, KillingTheGameAtAnyMomentLosesNoSavedProgress) {
    Journey j("kill");
    WriteSettings(j.Data, {{"CurrentLevel", 1}, {"Money", 125}, {"MusicOn", 0}});
    std::mt19937 rng(2026);
    int level = 1, money = 125;
    for (int round = 0; round < 8; ++round) {
        std::string binary = std::string(SPELLDASH_BINARY_DIR) + "/spelldash";
        std::string data = j.Data.string();
        std::vector<std::string> args = {
            binary, "--headless", "--autoplay", "--seed", std::to_string(round), "--data-dir", data};
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The kill comes only once the running game has saved a level won, and then at a random
        // moment: what it saved must be there afterwards, not only what the previous round left.
        int seen = level;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (seen <= level && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            seen = std::max(seen, StoredLevel(j.Data).value_or(seen));
        }
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 200)(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_GT(seen, level) << "round " << round << ": the game saved no level won before the kill";

        // Whatever the moment, the folder opens as it was saved: no corrupt file, nothing lost.
        engine::SettingsStore store(j.Data);
        EXPECT_GE(store.GetInt("CurrentLevel"), seen) << "round " << round;
        EXPECT_GE(store.GetInt("Money"), money) << "round " << round;
        level = store.GetInt("CurrentLevel");
        money = store.GetInt("Money");
        EXPECT_EQ(store.GetInt("MusicOn", 1), 0) << "round " << round;
        for (const auto& entry : fs::directory_iterator(j.Data)) {
            EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos)
                << entry.path() << " after round " << round;
        }
    }
    EXPECT_GE(level, 1 + 8);
}
