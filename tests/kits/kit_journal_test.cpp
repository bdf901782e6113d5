/*
 * Tests the journal that kits write their calls to, the checks and masking of keys, and the
 * attribution kit that depends on both. A recorded entry is kept in memory and, when the journal
 * was given a folder, also appended to a file as one line of JSON, which the tests parse back.
 * Journals live in an inner scope that ends before their file is read. The attribution tests get
 * their kit through GetInstance and look at the journal's records and at the captured log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "kits/attribution/local_attribution_kit.h"
#include "kits/common/keys.h"
#include "kits/common/kit_journal.h"
#include "kits/social/local_social_kit.h"
#include "tests/fresh_process.h"

using namespace kits;

namespace {
// Gives a test a path of its own, made from the seed and the test's name, and removes it at both
// ends. The folder itself is not created here, so the journal is handed one that does not exist
// yet.
struct TempFolder {
    std::filesystem::path Path;
    TempFolder() {
        Path = std::filesystem::temp_directory_path() /
               ("spelldash-kits-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by a run that was cut short would add to the line counts, since the journal
        // appends.
        std::filesystem::remove_all(Path);
    }
    ~TempFolder() { std::filesystem::remove_all(Path); }
};

// A line that is not complete JSON makes parse throw and so fails the test; a file that cannot be
// opened gives an empty list.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}
}  // namespace

TEST(KitJournal, RecordsInMemoryAndAppendsOneJsonLinePerEvent) {
    TempFolder folder;
    {
        // The social kit is handed the shared journal too, so both have to end with this scope
        // before the second run opens the same file.
        auto journal = std::make_shared<KitJournal>(folder.Path);
        LocalSocialKit social(journal, true);
        ParameterList parameters;
        parameters.Set("Zeta", "first");
        parameters.Set("Alpha", 2);
        social.LogAppEvent("Banner", std::nullopt, &parameters);
        // 1.5 has an exact binary form, so the float compares equal to the number parsed from text
        // below.
        social.LogAppEvent("Survey", 1.5f, nullptr);
        ASSERT_EQ(journal->Records().size(), 2u);
    }
    // A second run appends behind the first.
    {
        KitJournal journal(folder.Path);
        journal.Record({"analytics", "DesignEvent", nlohmann::json::array({"x"}), nullptr});
    }

    auto lines = ReadLines(folder.Path / KitJournal::FileName);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["Kit"], "social");
    // A missing value is written as null and keeps its place in the list, whereas missing
    // parameters leave out their key altogether.
    EXPECT_EQ(lines[0]["Arguments"], nlohmann::json::parse(R"(["Banner", null])"));
    // Parameters keep the order they were set in, not the alphabetical one.
    EXPECT_EQ(lines[0]["Parameters"], nlohmann::json::parse(R"([["Zeta", "first"], ["Alpha", 2]])"));
    EXPECT_EQ(lines[1]["Arguments"], nlohmann::json::parse(R"(["Survey", 1.5])"));
    EXPECT_FALSE(lines[1].contains("Parameters"));
    EXPECT_EQ(lines[2]["Operation"], "DesignEvent");
}

TEST(KitJournal, UnwritableFolderIsReportedAndRecordingGoesOnInMemory) {
    TempFolder folder;
    std::filesystem::create_directories(folder.Path);
    const auto blocker = folder.Path / "not-a-folder";
    // A plain file where a folder is needed makes the path below impossible to create, whatever
    // rights the user running the tests has.
    std::ofstream(blocker) << "x";
    engine::Log::ClearCapture();

    KitJournal journal(blocker / "data");
    journal.Record({"analytics", "Initialize", nlohmann::json::array(), nullptr});

    EXPECT_TRUE(engine::Log::Contains("kept in memory only", engine::LogLevel::Error));
    EXPECT_EQ(journal.Records().size(), 1u);
}

// Setting A again replaces 1 with 3 in the first pair; it neither adds a third pair nor moves A
// behind B.
TEST(ParameterList, SettingAKeyAgainKeepsItsPlace) {
    ParameterList list;
    list.Set("A", 1);
    list.Set("B", 2);
    list.Set("A", 3);
    EXPECT_EQ(ToJson(list), nlohmann::json::parse(R"([["A", 3], ["B", 2]])"));
}

struct KeyCase {
    const char* Key;
    bool AdAppKey;
    bool AttributionKey;
};

// gtest finds this function by the argument's type and prints the key in its messages in place of
// the struct's raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << '"' << c.Key << '"';
}

class KeyForms : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyForms, AreCheckedExactly) {
    EXPECT_EQ(IsAdAppKey(GetParam().Key), GetParam().AdAppKey) << GetParam().Key;
    EXPECT_EQ(IsAttributionApiKey(GetParam().Key), GetParam().AttributionKey) << GetParam().Key;
}

// The accepted forms are 8 lowercase hex digits for the ad app key, and 32 uppercase letters and
// digits for the attribution key. The other cases break the length, the letter case or the allowed
// characters, and no key here passes both checks.
INSTANTIATE_TEST_SUITE_P(Keys, KeyForms,
                         ::testing::Values(KeyCase{"0a1b2c3d", true, false},    //
                                           KeyCase{"0A1B2C3D", false, false},   // upper case
                                           KeyCase{"0a1b2c3", false, false},    // short
                                           KeyCase{"0a1b2c3d4", false, false},  // long
                                           KeyCase{"0a1b2c3g", false, false},   // not hex
                                           KeyCase{"", false, false},           //
                                           KeyCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", false, true},  //
                                           KeyCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", false, false},  // 31
                                           KeyCase{"abcdefghijklmnopqrstuvwxyz012345", false,
                                                   false},  // lower
                                           KeyCase{"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123-5", false, false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Each hidden character becomes one star, so the length stays visible: 8 characters give 4 stars
// and the last 4. With 3 characters the last four would be the whole key, so only stars are left.
TEST(Keys, MaskShowsOnlyTheLastFour) {
    EXPECT_EQ(MaskKey("0a1b2c3d"), "****2c3d");
    EXPECT_EQ(MaskKey("abc"), "***");
    EXPECT_EQ(MaskKey(""), "");
}

using AttributionKit = FreshProcess;

TEST_F(AttributionKit, ConnectsAndRecordsTheKeyOnlyMasked) {
    const std::string key = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    auto journal = std::make_shared<KitJournal>();

    auto kit = LocalAttributionKit::GetInstance(key, journal);
    kit->Connect();

    EXPECT_TRUE(kit->IsInitialized());
    ASSERT_EQ(journal->Records().size(), 2u);
    EXPECT_EQ(journal->Records()[1].Operation, "Connect");
    EXPECT_EQ(journal->ToJson().dump().find(key), std::string::npos);
    // The tail has to be present, so that the check above cannot pass merely because no key was
    // recorded at all.
    EXPECT_NE(journal->ToJson().dump().find("2345"), std::string::npos);
}

TEST_F(AttributionKit, NoKeyGivenConnectsWithTheStandInsTestKey) {
    auto journal = std::make_shared<KitJournal>();

    auto kit = LocalAttributionKit::GetInstance("", journal);
    kit->Connect();

    EXPECT_TRUE(kit->IsInitialized());
    // The expected mask is built from the constant, so the test holds if the test key changes.
    EXPECT_EQ(kit->MaskedKey(), MaskKey(LocalAttributionKit::TestApiKey));
    EXPECT_TRUE(engine::Log::Contains("Attribution kit: no API key given", engine::LogLevel::Info));
    EXPECT_FALSE(engine::Log::Contains("Attribution kit", engine::LogLevel::Error));
}

TEST_F(AttributionKit, MalformedKeyLogsAnErrorWithoutTheKeyAndStaysUninitialised) {
    // The right length and the right characters but in lower case, so the letter case alone makes
    // it malformed.
    const std::string key = "abcdefghijklmnopqrstuvwxyz012345";
    auto journal = std::make_shared<KitJournal>();

    auto kit = LocalAttributionKit::GetInstance(key, journal);
    kit->Connect();

    EXPECT_FALSE(kit->IsInitialized());
    EXPECT_TRUE(engine::Log::Contains("Attribution kit: the API key", engine::LogLevel::Error));
    EXPECT_FALSE(engine::Log::Contains(key));
    for (const auto& record : journal->Records()) {
        EXPECT_NE(record.Operation, "Connect");
    }
}

TEST(KitJournal, KeepsTheLatestWindowInMemoryAndRotatesTheFileAtItsCap) {
    TempFolder folder;
    const std::string padding(1000, 'x');
    size_t recorded = 0;
    {
        KitJournal journal(folder.Path);
        // Enough records to pass the file cap twice over.
        while (recorded * padding.size() < 2 * KitJournal::FileSizeCap + padding.size()) {
            journal.Record({"analytics", "DesignEvent", nlohmann::json::array({recorded, padding}), nullptr});
            ++recorded;
        }
        ASSERT_EQ(journal.Records().size(), KitJournal::WindowSize);
        EXPECT_EQ(journal.Records().back().Arguments[0], recorded - 1);
        // Entries are numbered from 0, so after N records the newest is N - 1 and the oldest kept
        // is N - WindowSize. With 10 records and a window of 3, numbers 7, 8 and 9 would remain.
        EXPECT_EQ(journal.Records().front().Arguments[0], recorded - KitJournal::WindowSize);
        EXPECT_EQ(journal.ToJson().size(), KitJournal::WindowSize);
    }
    const auto current = folder.Path / KitJournal::FileName;
    const auto previous = folder.Path / KitJournal::PreviousFileName;
    ASSERT_TRUE(std::filesystem::exists(previous));
    EXPECT_LE(std::filesystem::file_size(current), KitJournal::FileSizeCap);
    // The slack of 2000 bytes leaves room for a record of just over 1000 bytes that carries the
    // file across its cap.
    EXPECT_LE(std::filesystem::file_size(previous), KitJournal::FileSizeCap + 2 * padding.size());
    // Nothing is lost between the two files: the previous one ends where the current one starts.
    auto older = ReadLines(previous);
    auto newer = ReadLines(current);
    ASSERT_FALSE(older.empty());
    ASSERT_FALSE(newer.empty());
    EXPECT_EQ(older.back()["Arguments"][0].get<size_t>() + 1, newer.front()["Arguments"][0].get<size_t>());
    EXPECT_EQ(newer.back()["Arguments"][0], recorded - 1);
}

TEST(KitJournal, TextThatIsNotUtf8IsRecordedRepaired) {
    TempFolder folder;
    engine::Log::ClearCapture();
    {
        KitJournal journal(folder.Path);
        // The bytes FF and FE never occur in UTF-8, and the JSON library's dump throws on such
        // text by default. Each is replaced by U+FFFD, written as EF BF BD, so two bad bytes give
        // two replacements.
        journal.Record({"analytics", "ErrorEvent", nlohmann::json::array({"No fill \xFF\xFE"}), nullptr});
        journal.Record({"analytics", "DesignEvent", nlohmann::json::array({"after"}), nullptr});
        EXPECT_EQ(journal.Records().size(), 2u);
    }
    auto lines = ReadLines(folder.Path / KitJournal::FileName);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["Arguments"][0], "No fill \xEF\xBF\xBD\xEF\xBF\xBD");
    // The record after the bad one must arrive too: one bad string may not stop the file from
    // being written.
    EXPECT_EQ(lines[1]["Arguments"][0], "after");
    EXPECT_FALSE(engine::Log::Contains("failed", engine::LogLevel::Error));
}
