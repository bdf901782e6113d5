// Journeys through the menu's side trips: the settings switches and the skin shop, each surviving a
// restart of the game.

#include <gtest/gtest.h>

#include "engine/settings/settings_store.h"
#include "tests/scenario/run_fixture.h"

using namespace scenario;
using nlohmann::json;

namespace {

// Writes the script to a file, plays it in the real game and returns the state dumped at the end.
// Calls with the same folder share its "data" subfolder, so a second call acts as a restart over
// what the first one saved. Give each call in a folder its own name: a dump left by an earlier
// call would otherwise be read if the new run wrote none.
json PlayScript(const fs::path& folder, const std::string& name, const std::string& script,
                int expectedExit = 0) {
    fs::path file = folder / (name + ".txt");
    fs::path dump = folder / (name + ".json");
    WriteAll(file, script);
    RunResult run = Spelldash("--headless --seed 4 --data-dir " + Quoted(folder / "data") + " --script " +
                                  Quoted(file) + " --dump-state " + Quoted(dump),
                              folder);
    EXPECT_EQ(run.ExitCode, expectedExit) << run.Stderr;
    // Parsing the empty text of a missing file would throw, so a run without a dump gives an empty
    // object.
    return fs::exists(dump) ? ReadJson(dump) : json::object();
}

}  // namespace

// Three runs share one data folder: the first flips both switches, the second only looks, the
// third flips them back. An untouched folder starts with MusicOn true and KeyboardControl false,
// so the first run must end with false and true.
TEST(ScreenJourneys, SettingsSwitchedInTheMenuSurviveARestart) {
    fs::path folder = FreshFolder("journey_settings");
    json dump = PlayScript(
        folder, "switch",
        "until Before 10\nframes 30\nclick SettingsButton\nframes 30\nclick SoundsToggle\nframes 10\n"
        "click InvertToggle\nframes 10\ndump " +
            (folder / "open.json").string() + "\nclick BackButton\nframes 30\nquit\n");
    json open = ReadJson(folder / "open.json");
    EXPECT_EQ(open["UI"]["Screens"]["SettingsScreen"], true);
    EXPECT_EQ(open["UI"]["Screens"]["MenuScreen"], false);
    EXPECT_EQ(dump["UI"]["Screens"]["SettingsScreen"], false) << "back to the menu";
    EXPECT_EQ(dump["UI"]["Screens"]["MenuScreen"], true);
    EXPECT_EQ(dump["Progress"]["MusicOn"], false);
    EXPECT_EQ(dump["Progress"]["KeyboardControl"], true);

    // No switch is clicked in this run, so its values must come from what the first run stored.
    json restarted = PlayScript(folder, "restart", "until Before 10\nframes 5\nquit\n");
    EXPECT_EQ(restarted["Progress"]["MusicOn"], false);
    EXPECT_EQ(restarted["Progress"]["KeyboardControl"], true);

    // And switched back, the other way round.
    json back = PlayScript(
        folder, "back",
        "until Before 10\nframes 30\nclick SettingsButton\nframes 30\nclick SoundsToggle\nframes 10\n"
        "click InvertToggle\nframes 10\nclick BackButton\nframes 10\nquit\n");
    EXPECT_EQ(back["Progress"]["MusicOn"], true);
    EXPECT_EQ(back["Progress"]["KeyboardControl"], false);
}

TEST(ScreenJourneys, ASkinBoughtIsPaidForWornAndKept) {
    fs::path folder = FreshFolder("journey_skin");
    {
        // The block closes the store before the game opens the same folder.
        engine::SettingsStore store(folder / "data");
        store.SetInt("Money", 5000);
        store.SetInt("CurrentLevel", 1);
        ASSERT_TRUE(store.Save());
    }
    json dump = PlayScript(
        folder, "buy",
        "until Before 10\nframes 30\nclick SkinButton\nframes 30\nclick UnlockButton\nwait 4\ndump " +
            (folder / "shop.json").string() + "\nclick BackButton\nframes 30\nquit\n");
    json shop = ReadJson(folder / "shop.json");
    EXPECT_EQ(shop["UI"]["Screens"]["SkinScreen"], true);
    const json& progress = dump["Progress"];
    json configuration = ReadJson(SPELLDASH_SOURCE_DIR "/assets/configuration.json");
    // A missing key would make the conversion to int below throw.
    ASSERT_TRUE(configuration.contains("UnlockPrice"));
    EXPECT_EQ(progress["Money"], 5000 - configuration["UnlockPrice"].get<int>()) << "the skin was paid for";
    // The test stops here on a wrong size because entry 5 is read next. The free skins are 0 to 4,
    // so the new entry must be at least 5.
    ASSERT_EQ(progress["Players"].size(), 6u) << "a sixth skin joins the five free ones";
    int bought = progress["Players"][5];
    EXPECT_GE(bought, 5);
    EXPECT_EQ(progress["CurrentPlayer"], bought) << "and is worn";

    json restarted = PlayScript(folder, "restart", "until Before 10\nquit\n");
    EXPECT_EQ(restarted["Progress"]["Players"], progress["Players"]);
    EXPECT_EQ(restarted["Progress"]["CurrentPlayer"], bought);
    // Equal money after the restart also shows that the skin is not charged twice.
    EXPECT_EQ(restarted["Progress"]["Money"], progress["Money"]);
}

TEST(ScreenJourneys, PauseStopsTheRaceAndMenuGoesBackToTheSameLevelWithNothingCounted) {
    fs::path folder = FreshFolder("journey_pause");
    const std::string paused1 = (folder / "paused1.json").string();
    const std::string paused2 = (folder / "paused2.json").string();
    // Both middle dumps are taken during one pause, 120 frames apart, and the returned one after
    // MenuButton has led back to Before. "until Run 20" gives the race at most 20 seconds to
    // begin.
    json dump = PlayScript(folder, "pause",
                           "until Before 10\nframes 10\nstart\nuntil Run 20\nframes 30\nclick PauseButton\n"
                           "frames 2\ndump " +
                               paused1 + "\nframes 120\ndump " + paused2 +
                               "\nclick MenuButton\nuntil Before 10\nframes 5\nquit\n");
    json first = ReadJson(paused1);
    json second = ReadJson(paused2);
    // Pausing leaves State at Run, which also proves that the race had begun before it was
    // stopped.
    EXPECT_EQ(first["GameData"]["State"], "Run");
    EXPECT_EQ(first["Time"], second["Time"]) << "no game time passes while paused";
    EXPECT_EQ(first["Entities"], second["Entities"]) << "the runners stand still";
    EXPECT_EQ(dump["Scene"], first["Scene"]) << "the same level again";
    EXPECT_EQ(dump["GameData"]["State"], "Before");
    EXPECT_EQ(dump["Progress"]["CurrentLevel"], first["Progress"]["CurrentLevel"]);
    EXPECT_EQ(dump["Progress"]["Money"], first["Progress"]["Money"]);
    EXPECT_EQ(dump["Progress"]["Wins"], first["Progress"]["Wins"]);
}
