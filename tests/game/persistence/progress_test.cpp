#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>

#include <fmt/format.h>

#include "engine/settings/settings.h"
#include "game/persistence/progress.h"

namespace fs = std::filesystem;
using engine::Settings;
using game::Progress;

namespace {

class ProgressTest : public testing::Test {
protected:
    void SetUp() override {
        _folder = fs::temp_directory_path() /
                  fmt::format("spelldash-progress-{}-{}", ::getpid(),
                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        Settings::Open(_folder);
        Progress::Reload();
    }
    void TearDown() override {
        Settings::Close();
        std::error_code ec;
        fs::remove_all(_folder, ec);
    }

    // Closes the store and opens it again from the disk, as the next run of the game would.
    void Reopen() {
        Settings::Close();
        Settings::Open(_folder);
        Progress::Reload();
    }

    fs::path _folder;
};

struct IntProperty {
    const char* key;
    std::function<int32_t()> get;
    std::function<void(int32_t)> set;
    int32_t fresh;
};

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
    EXPECT_TRUE(Settings::Store().Values().empty());
    EXPECT_FALSE(Settings::Store().IsDirty());
}

TEST_F(ProgressTest, EveryPropertyWritesItsOwnKeyAndSurvivesTheNextRun) {
    int32_t value = 11;
    for (const IntProperty& p : IntProperties()) {
        p.set(value);
        EXPECT_EQ(Settings::GetInt(p.key, -1), value) << p.key;
        ++value;
    }
    for (const BoolProperty& p : BoolProperties()) {
        p.set(!p.fresh);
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
    ASSERT_TRUE(Settings::Save());
    players.Add(7);
    EXPECT_EQ(Settings::GetString("Players"), "0;1;2;3;4;7;");
    EXPECT_EQ(players.ReceivedSkins, (std::vector<int32_t>{0, 1, 2, 3, 4, 7}));

    // An index already present writes nothing: an odd stored text stays exactly as it was.
    Settings::SetString("Players", "3;;x;5;");
    players.Restore();
    ASSERT_TRUE(Settings::Save());
    players.Add(5);
    EXPECT_EQ(Settings::GetString("Players"), "3;;x;5;");
    EXPECT_FALSE(Settings::Store().IsDirty());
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
