/*
 * Checks the stored progress against a real settings folder: defaults, keys, limits and the text
 * form of the skin lists. Two tables pair each key with its getter, setter and default, so the
 * same checks run over all the listed properties. Numbers and switches are read from the store on
 * each call, while the skin lists are restored once and then held in memory; a test that changes
 * their text behind their back must call Restore or Reload to see it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/settings/settings.h"
#include "game/persistence/progress.h"
#include "tests/fresh_process.h"

namespace fs = std::filesystem;
using engine::Settings;
using game::Progress;

namespace {

class ProgressTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        // The process id and the test's name keep runs at the same time out of each other's
        // folder. Removing it first clears what an earlier run with the same id may have left.
        _folder = fs::temp_directory_path() /
                  fmt::format("spelldash-progress-{}-{}", ::getpid(),
                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        Settings::Open(_folder);
    }
    void TearDown() override {
        // The store writes into its folder until it is closed, so it closes before the folder goes.
        Settings::Close();
        // With an error code the removal reports failure instead of throwing, so the base class
        // still gets its TearDown.
        std::error_code ec;
        fs::remove_all(_folder, ec);
        FreshProcess::TearDown();
    }

    // Closes the store and opens it again from the disk, as the next run of the game would.
    void Reopen() {
        Settings::Close();
        Settings::Open(_folder);
        // The skin lists live in memory, so without this they would answer from before the restart
        // and a failed save would go unnoticed.
        Progress::Reload();
    }

    fs::path _folder;
};

// One row of the table: the key in the store, the accessors that should use it, and what the
// getter returns when the key is absent.
struct IntProperty {
    const char* key;
    std::function<int32_t()> get;
    std::function<void(int32_t)> set;
    int32_t fresh;
};

// The key is not always the accessor's name: CurrentSkyboxIndex is stored under "CurrentSkin" and
// CurrentImage under "CurrentImageProgress". Renaming a key would lose the progress already saved
// under it.
const std::vector<IntProperty>& IntProperties() {
    static const std::vector<IntProperty> properties = {
        {"GameStartTimes", Progress::GameStartTimes, Progress::SetGameStartTimes, 0},
        {"Wins", Progress::Wins, Progress::SetWins, 0},
        {"DamageLevel", Progress::DamageLevel, Progress::SetDamageLevel, 0},
        {"CurrentImageProgress", Progress::CurrentImage, Progress::SetCurrentImage, 0},
        {"CurrentSkin", Progress::CurrentSkyboxIndex, Progress::SetCurrentSkyboxIndex, 0},
        {"ImageProgress", Progress::ImageProgress, Progress::SetImageProgress, 0},
        {"NextChestLevel", Progress::NextChestLevel, Progress::SetNextChestLevel, INT32_MAX},
        {"CurrentLevel", Progress::CurrentLevel, Progress::SetCurrentLevel, 0},
        {"Money", Progress::Money, Progress::SetMoney, 0},
        {"Player", Progress::CurrentPlayer, Progress::SetCurrentPlayer, 0},
    };
    return properties;
}

struct BoolProperty {
    const char* key;
    std::function<bool()> get;
    std::function<void(bool)> set;
    bool fresh;
};

const std::vector<BoolProperty>& BoolProperties() {
    static const std::vector<BoolProperty> properties = {
        {"MusicOn", Progress::MusicOn, Progress::SetMusicOn, true},
        {"KeyboardControl", Progress::KeyboardControl, Progress::SetKeyboardControl, false},
    };
    return properties;
}

}  // namespace

TEST_F(ProgressTest, FreshInstallReadsTheDefaultsAndWritesNothing) {
    for (const IntProperty& p : IntProperties()) {
        EXPECT_EQ(p.get(), p.fresh) << p.key;
    }
    for (const BoolProperty& p : BoolProperties()) {
        EXPECT_EQ(p.get(), p.fresh) << p.key;
    }
    EXPECT_EQ(Progress::Players().ReceivedSkins, std::vector<int32_t>{0});
    EXPECT_EQ(Progress::Skyboxes().ReceivedSkins, std::vector<int32_t>{0});
    // Reading a default must not store it: after all the getters have run, the store is still
    // empty and has nothing to save.
    EXPECT_TRUE(Settings::Store().Values().empty());
    EXPECT_FALSE(Settings::Store().IsDirty());
}

TEST_F(ProgressTest, EveryPropertyWritesItsOwnKeyAndSurvivesTheNextRun) {
    // Each property gets a different number, 11 to 20 over the ten rows, so two that shared a key
    // would show up as a wrong value after the reopening.
    int32_t value = 11;
    for (const IntProperty& p : IntProperties()) {
        p.set(value);
        EXPECT_EQ(Settings::GetInt(p.key, -1), value) << p.key;
        ++value;
    }
    for (const BoolProperty& p : BoolProperties()) {
        p.set(!p.fresh);
        // Each switch is set to the opposite of its default, so MusicOn is stored as 0 and
        // KeyboardControl as 1.
        EXPECT_EQ(Settings::GetInt(p.key, -1), p.fresh ? 0 : 1) << p.key;
    }
    Progress::Players().Add(3);
    Progress::Skyboxes().Add(2);

    Reopen();
    value = 11;
    for (const IntProperty& p : IntProperties()) {
        EXPECT_EQ(p.get(), value++) << p.key;
    }
    for (const BoolProperty& p : BoolProperties()) {
        EXPECT_EQ(p.get(), !p.fresh) << p.key;
    }
    EXPECT_EQ(Progress::Players().ReceivedSkins, (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(Settings::GetString("Players"), "0;3;");
    EXPECT_EQ(Settings::GetString("ReceivedSkins"), "0;2;");
}

TEST_F(ProgressTest, StoredBooleanIsTrueOnlyWhenExactlyOne) {
    for (const BoolProperty& p : BoolProperties()) {
        for (int32_t stored : {1, 0, 2, -1, INT32_MAX}) {
            Settings::SetInt(p.key, stored);
            EXPECT_EQ(p.get(), stored == 1) << p.key << " stored as " << stored;
        }
        // A text under the key is not a stored integer: the default applies.
        Settings::SetString(p.key, "1");
        EXPECT_EQ(p.get(), p.fresh) << p.key;
    }
}

TEST_F(ProgressTest, CollectionRestoresTheIntegersOfItsText) {
    struct Case {
        const char* stored;
        std::vector<int32_t> restored;
    };
    // The text is split at semicolons, and a part counts only if all of it, apart from surrounding
    // white space, is one decimal int32 with at most one sign. Other parts are dropped without
    // spoiling their neighbours: 2147483648 is one too large and goes, while the two limits before
    // it stay. Order and duplicates are kept.
    const Case cases[] = {
        {"3;;x;5;", {3, 5}},
        {"0;1;2;", {0, 1, 2}},
        {"", {}},
        {";;;", {}},
        {"5", {5}},
        {" 7 ;+8;-2;\t9\n;", {7, 8, -2, 9}},
        {"1;1;2;1;", {1, 1, 2, 1}},
        {"2147483647;-2147483648;2147483648;", {INT32_MAX, INT32_MIN}},
        {"1.5;0x3;4e2;+-1;- 1;7a;", {}},
    };
    for (const Case& c : cases) {
        Settings::SetString("Players", c.stored);
        Progress::Players().Restore();
        EXPECT_EQ(Progress::Players().ReceivedSkins, c.restored) << '"' << c.stored << '"';
    }
}

TEST_F(ProgressTest, AddWritesTheWholeListOnlyForANewIndex) {
    auto& players = Progress::Players();
    for (int32_t skin = 0; skin <= 4; ++skin) {
        players.Add(skin);
    }
    // Saving clears the dirty mark.
    ASSERT_TRUE(Settings::Save());
    players.Add(7);
    EXPECT_EQ(Settings::GetString("Players"), "0;1;2;3;4;7;");
    EXPECT_EQ(players.ReceivedSkins, (std::vector<int32_t>{0, 1, 2, 3, 4, 7}));

    // An index already present writes nothing: an odd stored text stays exactly as it was.
    Settings::SetString("Players", "3;;x;5;");
    players.Restore();
    // Saved here so that the dirty check below can only be tripped by Add(5).
    ASSERT_TRUE(Settings::Save());
    players.Add(5);
    EXPECT_EQ(Settings::GetString("Players"), "3;;x;5;");
    EXPECT_FALSE(Settings::Store().IsDirty());
    // A new index writes the list from memory, so the odd parts of the old text vanish: {3, 5}
    // plus 4 becomes "3;5;4;".
    players.Add(4);
    EXPECT_EQ(Settings::GetString("Players"), "3;5;4;");
}

TEST_F(ProgressTest, CollectionsAreRestoredOnceAndThenHeldInMemory) {
    Settings::SetString("Players", "0;2;");
    EXPECT_EQ(Progress::Players().ReceivedSkins, (std::vector<int32_t>{0, 2}));
    // Later store changes by other means do not reach the list until it is restored.
    Settings::SetString("Players", "9;");
    EXPECT_EQ(Progress::Players().ReceivedSkins, (std::vector<int32_t>{0, 2}));
    Progress::Players().Restore();
    EXPECT_EQ(Progress::Players().ReceivedSkins, std::vector<int32_t>{9});
}

TEST_F(ProgressTest, StoredNumbersOutOfRangeReadAsTheNearestSoundValue) {
    struct Case {
        int32_t stored;
        int32_t level;
        int32_t money;
    };
    // Negative values read as 0 and the rest unchanged, up to the largest int32. Writing keeps the
    // same lower bound, as the -5 below ends up stored as 0.
    const Case cases[] = {
        {-1, 0, 0}, {INT32_MIN, 0, 0}, {0, 0, 0}, {7, 7, 7}, {INT32_MAX, INT32_MAX, INT32_MAX},
    };
    for (const Case& c : cases) {
        Settings::SetInt("CurrentLevel", c.stored);
        Settings::SetInt("Money", c.stored);
        EXPECT_EQ(Progress::CurrentLevel(), c.level) << c.stored;
        EXPECT_EQ(Progress::Money(), c.money) << c.stored;
    }
    Progress::SetMoney(-5);
    EXPECT_EQ(Settings::GetInt("Money", -1), 0);

    Progress::SetMoney(INT32_MAX - 1);
    // The product needs 64 bits, so this shows that the amount is not cut to 32 before the sum is
    // limited.
    Progress::AddMoney(3 * static_cast<int64_t>(INT32_MAX));
    EXPECT_EQ(Progress::Money(), INT32_MAX);
    Progress::SetMoney(100);
    Progress::AddMoney(-1000);
    EXPECT_EQ(Progress::Money(), 0);

    EXPECT_EQ(game::SaturatingAdd(INT32_MAX, 1), INT32_MAX);
    EXPECT_EQ(game::SaturatingAdd(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(game::SaturatingAdd(41, 1), 42);
}

TEST_F(ProgressTest, AValueOfTheWrongKindFallsBackAndIsReportedOnceByKey) {
    engine::Log::SetEcho(false);
    engine::Log::ClearCapture();
    Settings::SetString("Money", "lots");
    Settings::SetInt("Players", 3);
    // A value of the right kind serves as the control: it must read as 4 and cause no warning.
    Settings::SetInt("Wins", 4);
    // Drops a list that may already be in memory, so the next access meets the wrong kind of value
    // under "Players".
    Progress::Reload();
    // Repeated reads must keep giving the defaults, 0 and {0}, yet add no further warnings: the
    // counts below expect one for each bad key.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Progress::Money(), 0);
        EXPECT_EQ(Progress::Wins(), 4);
        Progress::Players().Restore();
        EXPECT_EQ(Progress::Players().ReceivedSkins, std::vector<int32_t>{0});
    }
    int money = 0;
    int players = 0;
    for (const auto& line : engine::Log::Lines()) {
        money += line.Level == engine::LogLevel::Warning && line.Text.find("\"Money\"") != std::string::npos;
        players +=
            line.Level == engine::LogLevel::Warning && line.Text.find("\"Players\"") != std::string::npos;
    }
    EXPECT_EQ(money, 1);
    EXPECT_EQ(players, 1);
    EXPECT_FALSE(engine::Log::Contains("\"Wins\""));
}

TEST_F(ProgressTest, OwnedSkinsCountEachValidSkinOnce) {
    // The argument 5 below makes 0 to 4 the valid skins. So "0;0;0;1;1;" counts 2, and in
    // "4;3;2;1;0;5;" the last entry is out of range, which leaves 5.
    const std::pair<const char*, int32_t> cases[] = {
        {"0;1;2;", 3}, {"0;0;0;1;1;", 2}, {"0;-1;9;99;2147483647;", 1}, {"", 0}, {"4;3;2;1;0;5;", 5},
    };
    for (const auto& [stored, owned] : cases) {
        Settings::SetString("Players", stored);
        Progress::Players().Restore();
        EXPECT_EQ(Progress::OwnedSkinCount(5), owned) << stored;
    }
}
