// Races played through by the built-in player, headless: the tutorial, the levels after it, and the
// triple-award offer of the fourth race, taken and declined.

#include <gtest/gtest.h>

#include "engine/settings/settings_store.h"
#include "tests/scenario/run_fixture.h"

using namespace scenario;
using nlohmann::json;

namespace {

const json& Configuration() {
    static const json configuration = ReadJson(SPELLDASH_SOURCE_DIR "/assets/configuration.json");
    return configuration;
}

int Reward(int place) {
    return Configuration()["Rewards"][place - 1].get<int>();
}

struct Race {
    fs::path Folder;
    explicit Race(const std::string& name) : Folder(FreshFolder(name)) {}

    void Prepare(int level, int starts, int money) {
        engine::SettingsStore store(Folder / "data");
        store.SetInt("CurrentLevel", level);
        store.SetInt("GameStartTimes", starts);
        store.SetInt("Money", money);
        ASSERT_TRUE(store.Save());
    }

    /// Plays `levels` levels and returns the dump of the last win screen.
    json Play(const std::string& name, int levels, const std::string& flags = "",
              const std::string& environment = "") {
        fs::path dump = Folder / (name + ".json");
        RunResult run = Spelldash("--headless --seed 21 --autoplay --autoplay-skill 0.9 --levels " +
                                      std::to_string(levels) + " --frames 200000 --data-dir " +
                                      Quoted(Folder / "data") + " --dump-state " + Quoted(dump) + " " + flags,
                                  Folder, environment);
        EXPECT_EQ(run.ExitCode, 0) << run.Stderr;
        return fs::exists(dump) ? ReadJson(dump) : json::object();
    }
};

int Place(const json& dump) {
    for (const auto& runner : dump["Runners"]) {
        if (runner.value("IsPlayer", false)) {
            const json& finished = runner["Finished"];
            return finished.is_number()   ? finished.get<int>()
                   : finished.is_object() ? finished.value("index", 0)
                                          : 0;
        }
    }
    return 0;
}

void ExpectNoErrors(const json& dump) {
    for (const auto& line : dump["Log"]) {
        std::string text = line["Text"];
        // A build without its kit keys says so, and that is all it may say.
        if (text.rfind("Attribution kit", 0) == 0 || text.rfind("Ad kit", 0) == 0) {
            continue;
        }
        EXPECT_NE(line["Level"], "error") << text;
        EXPECT_NE(line["Level"], "exception") << text;
    }
}

}  // namespace

TEST(RaceJourneys, TheTutorialIsWonAndPaysItsAward) {
    Race race("race_tutorial");
    json dump = race.Play("win", 1);
    EXPECT_EQ(dump["Scene"], "tutorial");
    const json& data = dump["GameData"];
    EXPECT_EQ(data["State"], "Win");
    EXPECT_EQ(dump["UI"]["Screens"]["WinScreen"], true);
    EXPECT_EQ(dump["UI"]["Screens"]["GameScreen"], false);
    const json& progress = dump["Progress"];
    EXPECT_EQ(progress["CurrentLevel"], 1) << "the next load is the first race";
    EXPECT_EQ(progress["GameStartTimes"], 1);
    // Alone on the tutorial: first place, its reward on top of the gems.
    EXPECT_GE(data["Award"].get<int>(), Reward(1));
    EXPECT_EQ(progress["Money"], data["Award"]);
    EXPECT_EQ(progress["Wins"], 1);
    EXPECT_FALSE(data["PlayedWords"].empty()) << "the checkpoints' words were made";
    ExpectNoErrors(dump);
}

TEST(RaceJourneys, LevelsFollowOneAnotherAndTheMoneyAddsUp) {
    Race race("race_levels");
    json first = race.Play("first", 1);
    int afterTutorial = first["Progress"]["Money"];
    json dump = race.Play("next", 2);
    EXPECT_EQ(dump["Scene"], Configuration()["Levels"][2]);
    const json& progress = dump["Progress"];
    EXPECT_EQ(progress["CurrentLevel"], 3);
    EXPECT_EQ(progress["GameStartTimes"], 3);
    EXPECT_GT(progress["Money"].get<int>(), afterTutorial + dump["GameData"]["Award"].get<int>() - 1);
    EXPECT_EQ(dump["GameData"]["State"], "Win");
    ExpectNoErrors(dump);
}

namespace {

// Three races behind the player: the next one is the fourth, and a first place earns the offer.
// Returns the award of that race, or -1 when the built-in player did not come first.
int FourthRaceAward(const std::string& name) {
    Race race(name);
    race.Prepare(4, 3, 0);
    json once = race.Play("once", 1);
    EXPECT_EQ(once["GameData"]["State"], "Win");
    EXPECT_EQ(once["Progress"]["GameStartTimes"], 4);
    EXPECT_EQ(once["Progress"]["Money"], once["GameData"]["Award"]);
    return Place(once) == 1 ? once["GameData"]["Award"].get<int>() : -1;
}

bool BuiltWithoutAdKey(const json& dump) {
    for (const auto& line : dump["Log"]) {
        if (line["Text"].get<std::string>().rfind("Ad kit: the app key", 0) == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(RaceJourneys, TheFourthRaceOfferDeclinedKeepsTheAwardSingle) {
    int award = FourthRaceAward("race_x3_first_no");
    ASSERT_GE(award, 0) << "the built-in player did not come first";
    Race race("race_x3_no");
    race.Prepare(4, 3, 0);
    json no = race.Play("no", 2);
    EXPECT_EQ(no["Progress"]["Money"], award + no["GameData"]["Award"].get<int>());
    EXPECT_EQ(no["Progress"]["CurrentLevel"], 6);
    ExpectNoErrors(no);
}

TEST(RaceJourneys, TheFourthRaceOfferTakenTriplesTheAward) {
    int award = FourthRaceAward("race_x3_first_yes");
    ASSERT_GE(award, 0) << "the built-in player did not come first";
    Race race("race_x3_yes");
    race.Prepare(4, 3, 0);
    // The stand-in ad kit takes any key of the right form; the run's own setting wins over the build's.
    json yes = race.Play("yes", 2, "--autoplay-x3", "SPELLDASH_AD_APP_KEY=5eedc0de");
    ASSERT_FALSE(BuiltWithoutAdKey(yes)) << "the key given to the run was not taken";
    EXPECT_EQ(yes["Progress"]["Money"], 3 * award + yes["GameData"]["Award"].get<int>());
    EXPECT_EQ(yes["Progress"]["CurrentLevel"], 6);
    ExpectNoErrors(yes);
}
