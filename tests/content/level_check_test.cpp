/*
 * Writes variants of a small two-door level to a scratch folder, runs content::CheckLevel on them
 * and looks for the expected text among the findings it returns. The fixture supplies the
 * templates, a twelve-word vocabulary, a block list and the assets folder, and CheckWithDoor turns
 * a JSON patch for one checkpoint into a finished check. Some tests first change _context or the
 * template registry, so that the same level is judged under other conditions. Plain tests without
 * the fixture cover CheckRepeats, which compares level summaries, and CanSpell.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "content/level_check.h"
#include "content/templates.h"
#include "engine/core/paths.h"
#include "engine/scene/template.h"
#include "tests/fresh_process.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// GoogleTest makes a new fixture object for each test, so a change to _context, such as another
// Common list, does not reach the next test.
class LevelCheck : public FreshProcess {
protected:
    void SetUp() override {
        // The base is set up first and torn down last, so the scratch folder is made and removed
        // within its span.
        FreshProcess::SetUp();
        content::RegisterTemplates(SPELLDASH_SOURCE_DIR "/assets");
        // Expected counts rest on this list: the letters "tac" make cat, act and tac, which leaves
        // 2 others for a door asking for cat. Adding another word made of those letters would
        // change that number.
        _vocabulary.Words = {"cat",  "act", "tac", "sun", "nut",  "nuts",
                             "stun", "tan", "ant", "can", "scan", "cant"};
        _vocabulary.BuildHashSet();
        _context.AssetsDir = SPELLDASH_SOURCE_DIR "/assets";
        _context.Vocabulary = &_vocabulary;
        _context.Blocked = {"tac"};
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        _folder = fs::temp_directory_path() / ("level_check_" + std::to_string(::getpid()));
        fs::create_directories(_folder);
    }
    void TearDown() override {
        fs::remove_all(_folder);
        FreshProcess::TearDown();
    }

    // The two-door fixture with checkpoint `door` of route 0 changed.
    std::vector<std::string> CheckWithDoor(const json& checkpoint, int door = 0) {
        json level = json::parse(std::ifstream(SPELLDASH_SOURCE_DIR "/tests/content/data/two_doors.json"));
        // Every route gets the same roomy letters, so that doors not under test add no findings.
        // From "sunat" the vocabulary gives nut, nuts, stun, tan and ant besides sun.
        for (auto& route : level["Routes"]) {
            route["Checkpoints"][0]["Letters"] = "tacns";
            route["Checkpoints"][1]["Letters"] = "sunat";
        }
        // Applied after the loop above, so that Letters in the patch win over the shared ones. An
        // empty object changes nothing and gives the good level.
        for (auto& [key, value] : checkpoint.items()) {
            level["Routes"][0]["Checkpoints"][door][key] = value;
        }
        fs::path file = _folder / "level.json";
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before CheckLevel opens the file.
        std::ofstream(file) << level.dump();
        return content::CheckLevel(file, "levels/test.json", _context);
    }

    // _context points at this member, so the two must live equally long.
    game::VocabularyAsset _vocabulary;
    content::LevelCheckContext _context;
    fs::path _folder;
};

// Matches part of a finding, so callers can leave out the end of a message.
bool HasFinding(const std::vector<std::string>& findings, const std::string& text) {
    for (const auto& finding : findings) {
        if (finding.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST_F(LevelCheck, AGoodLevelHasNoFindings) {
    auto findings = CheckWithDoor(json::object());
    // The streamed part is evaluated only when the expectation fails, that is when there is a
    // first finding to show.
    EXPECT_TRUE(findings.empty()) << findings.front();
}

// The cases keep the faults apart: "caat" can be made from "aacts", so it fails on the vocabulary
// alone, and "tac" is in the vocabulary but blocked. A blocked word still counts as one the
// letters can make: "tac" gives act and tac, the 2 in the message.
TEST_F(LevelCheck, EachFaultOfADoorIsNamedWithItsRouteAndCheckpoint) {
    const struct {
        json Door;
        std::string Finding;
        // The position case uses checkpoint 1, because moving checkpoint 0 to 500 would put it
        // behind the next one, and the level loader rejects checkpoints that are out of route
        // order.
        int Index = 0;
    } cases[] = {
        {{{"Letters", "tcs"}, {"Word", "cat"}}, "\"cat\" cannot be made from the letters \"tcs\""},
        {{{"Letters", "aacts"}, {"Word", "caat"}}, "\"caat\" is not in the vocabulary"},
        {{{"Letters", "tacns"}, {"Word", "tac"}}, "\"tac\" is on the block list"},
        {{{"Letters", "tanus"}, {"Word", "nut"}}, "no picture pictures/nut.png"},
        {{{"Letters", "tac"}}, "the letters \"tac\" make only 2 other words of 3+ letters"},
        {{{"Position", 500}}, "stands at 500, past the end of the route (80.0)", 1},
    };
    for (const auto& c : cases) {
        auto findings = CheckWithDoor(c.Door, c.Index);
        std::string where = "levels/test.json: route 0 checkpoint " + std::to_string(c.Index) + ": ";
        // Other findings may stand beside the expected one. The list can be empty on failure here,
        // so front() needs the guard.
        EXPECT_TRUE(HasFinding(findings, where + c.Finding))
            << c.Door.dump() << " gave: " << (findings.empty() ? "nothing" : findings.front());
    }
}

TEST_F(LevelCheck, AFairDoorMakesThreeCommonWordsBesidesItsOwn) {
    // "tacns" makes act, can, tan, ant, scan, cant and more besides cat; only the common ones count.
    _context.Common = {"act", "scan", "cant", "sun", "nut", "nuts", "tan"};
    // Door 0 has act, scan, cant and tan; door 1 has nut, nuts and tan, exactly the three it
    // needs.
    EXPECT_TRUE(CheckWithDoor(json::object()).empty());
    _context.Common = {"act", "scan", "sun", "nut", "nuts", "tan"};
    EXPECT_TRUE(CheckWithDoor(json::object()).empty()) << "act, scan and tan are three";
    // Without tan, door 0 is left with act and scan. Adding stun keeps door 1 at three: nut, nuts
    // and stun.
    _context.Common = {"act", "scan", "sun", "nut", "nuts", "stun"};
    auto findings = CheckWithDoor(json::object());
    EXPECT_TRUE(HasFinding(findings,
                           "levels/test.json: route 0 checkpoint 0: the letters \"tacns\" make only 2 "
                           "other common words of 3+ letters"))
        << (findings.empty() ? "nothing" : findings.front());
}

TEST_F(LevelCheck, PicturesAreReadFromTheCheckedAssetsFolder) {
    // A copy of the assets with only the two pictures the level asks for, while the game's own assets
    // folder has none: the check must look in the copy, for its own finding and while building the level.
    fs::path assets = _folder / "assets";
    fs::create_directories(assets / "pictures");
    for (const char* word : {"cat", "sun"}) {
        fs::copy_file(fs::path(SPELLDASH_SOURCE_DIR "/assets/pictures") / (std::string(word) + ".png"),
                      assets / "pictures" / (std::string(word) + ".png"));
    }
    // The engine's folder is a global setting, so it is saved here and put back straight after the
    // check.
    const std::string gameAssets = engine::AssetsDir();
    engine::SetAssetsDir((_folder / "elsewhere").string());
    _context.AssetsDir = assets;
    auto findings = CheckWithDoor(json::object());
    engine::SetAssetsDir(gameAssets);
    EXPECT_TRUE(findings.empty()) << findings.front();

    // Only the copy loses the picture; the source folder it was copied from still has it.
    fs::remove(assets / "pictures" / "sun.png");
    findings = CheckWithDoor(json::object());
    EXPECT_TRUE(HasFinding(findings, "levels/test.json: route 0 checkpoint 1: no picture pictures/sun.png"));
}

TEST_F(LevelCheck, TheSummaryHasThePlayersDoorsAndTrack) {
    fs::path file = _folder / "level.json";
    // Copied unchanged, without the letters CheckWithDoor would put in. The findings are ignored,
    // as only the summary matters here.
    std::ofstream(file) << std::ifstream(SPELLDASH_SOURCE_DIR "/tests/content/data/two_doors.json").rdbuf();
    content::LevelSummary summary;
    content::CheckLevel(file, "levels/test.json", _context, &summary);
    EXPECT_EQ(summary.Label, "levels/test.json");
    EXPECT_EQ(summary.Words, (std::vector<std::string>{"cat", "sun"}));
    EXPECT_EQ(summary.FirstDoor, 25.0f);
    // Route 1 bends right, left and back: its spline is a little longer than its 80 units of travel.
    EXPECT_GT(summary.Length, 80.0f);
    EXPECT_LT(summary.Length, 82.0f);
    EXPECT_GT(summary.Turning, 5.0f);
    std::string table = content::DifficultyTable({summary});
    EXPECT_NE(table.find("levels/test.json"), std::string::npos) << table;
    EXPECT_NE(table.find("cat sun"), std::string::npos) << table;
}

// The distance is the difference between places in the list: cat in the first and third level is 2
// apart, which meets a gap of 2 but not one of 3. Twice in one level counts as 0 apart.
TEST(LevelRepeats, AWordComesBackOnlyAfterTheGap) {
    auto level = [](std::string label, std::vector<std::string> words) {
        content::LevelSummary summary;
        summary.Label = std::move(label);
        summary.Words = std::move(words);
        return summary;
    };
    const struct {
        std::vector<content::LevelSummary> Levels;
        size_t Gap;
        std::vector<std::string> Findings;
    } cases[] = {
        {{level("a", {"cat", "sun"}), level("b", {"dog"}), level("c", {"cat"})}, 2, {}},
        {{level("a", {"cat", "sun"}), level("b", {"dog"}), level("c", {"cat"})},
         3,
         {"c: \"cat\" was asked 2 levels before, in a (at least 3 levels apart)"}},
        {{level("a", {"cat", "cat"})},
         1,
         {"a: \"cat\" was asked 0 levels before, in a (at least 1 levels apart)"}},
        // Measured from the last time the word was asked.
        {{level("a", {"sun"}), level("b", {"sun"}), level("c", {"sun"})},
         2,
         {"b: \"sun\" was asked 1 level before, in a (at least 2 levels apart)",
          "c: \"sun\" was asked 1 level before, in b (at least 2 levels apart)"}},
    };
    for (const auto& c : cases) {
        // Compares the complete lists, so the order, the wording and "1 level" against "2 levels"
        // all matter. In the last case, c lies 2 after a, which would be enough, but it is
        // measured from b, 1 before.
        EXPECT_EQ(content::CheckRepeats(c.Levels, c.Gap), c.Findings);
    }
}

TEST_F(LevelCheck, ALevelThatDoesNotLoadIsOneFindingNamingTheField) {
    fs::path file = _folder / "broken.json";
    std::ofstream(file) << R"({"Routes": []})";
    auto findings = content::CheckLevel(file, "levels/broken.json", _context);
    // Stops the test unless there is exactly one finding, since the next line reads findings[0].
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].find("levels/broken.json"), std::string::npos) << findings[0];
}

TEST_F(LevelCheck, WhatTheGameItselfReportsWhileBuildingTheLevelIsAFinding) {
    json level = json::parse(std::ifstream(SPELLDASH_SOURCE_DIR "/tests/content/data/two_doors.json"));
    // The loader accepts a level without a road, so the check gets as far as building it.
    level.erase("Road");
    fs::path file = _folder / "roadless.json";
    std::ofstream(file) << level.dump();
    auto findings = content::CheckLevel(file, "levels/roadless.json", _context);
    EXPECT_TRUE(HasFinding(findings, "levels/roadless.json: the level has no road"));
    // The game's own road check, run as the level is built.
    EXPECT_TRUE(
        HasFinding(findings, "levels/roadless.json: can't find SplineMultiplePathGenerator on scene"));
}

TEST_F(LevelCheck, AFinalPointWithNothingDrawnIsAFinding) {
    // Without its podium builder the final points stay empty.
    engine::Templates::Register("Podium", [](engine::GameObject&) {});
    // The empty builder has to be registered after SetUp, which registers the game's templates,
    // and before the level is built here.
    auto findings = CheckWithDoor(json::object());
    EXPECT_TRUE(HasFinding(findings, "levels/test.json: route 3: nothing is drawn at the final point"));
}

// The word comes first, then the tiles. "noon" needs two n and two o: "nono" has them, "non" has
// one o. An empty word needs no tiles.
TEST(Spelling, EachTileIsUsedOnce) {
    EXPECT_TRUE(content::CanSpell("noon", "nono"));
    EXPECT_FALSE(content::CanSpell("noon", "non"));
    EXPECT_TRUE(content::CanSpell("", "abc"));
    EXPECT_FALSE(content::CanSpell("cat", ""));
}
