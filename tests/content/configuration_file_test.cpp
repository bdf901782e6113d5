/*
 * Checks how configuration JSON becomes a game::Configuration: defaults, templates, word lists,
 * reading ahead on a worker thread, and the error for each kind of bad value. The fixture
 * registers the templates first, because template names in the JSON are resolved while parsing.
 * ParseConfiguration reports a bad value by throwing LoadError, while LoadConfigurationFile
 * returns null and fills an error text, so the tests for each are built differently. Most tests
 * start from the small valid document of Minimal and change as little as they can.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "content/configuration_file.h"
#include "content/json_reader.h"
#include "content/templates.h"
#include "engine/core/log.h"
#include "engine/scene/template.h"
#include "game/words/vocabulary.h"
#include "tests/fresh_process.h"

using namespace content;
using nlohmann::json;

namespace {

class ConfigurationFile : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        // Must come before any parsing: without registered templates even a correct name such as
        // "Flag" would be refused as unknown.
        RegisterTemplates(SPELLDASH_SOURCE_DIR "/assets");
    }

    // The smallest document these tests rely on being accepted. The offset is written out because
    // its default does not fit a list of one level, as the OffsetDefaultWithOneLevel case shows.
    // The fog color has three components, which lets another test check the alpha that is filled
    // in.
    static json Minimal() {
        return json::parse(R"({"Levels": ["level_1"], "NonRepeatLevelOffset": 0,
                               "EnvironmentData": [{"CameraColor": [0, 0, 1, 1], "FogColor": [1, 1, 1]}]})");
    }
    std::shared_ptr<game::Configuration> Parse(const json& j) {
        return ParseConfiguration(j, "configuration.json", SPELLDASH_SOURCE_DIR "/assets");
    }
};

}  // namespace

TEST_F(ConfigurationFile, AbsentFieldsKeepTheirDefaults) {
    auto c = Parse(Minimal());
    EXPECT_FALSE(c->CameraContainer);
    EXPECT_FALSE(c->UI);
    EXPECT_TRUE(c->Characters.empty());
    EXPECT_EQ(c->Levels, std::vector<std::string>{"level_1"});
    // An absent Speed stays 0, although a document that says 0 is refused: the range applies to
    // values that are given. The empty character list above works the same way.
    EXPECT_FLOAT_EQ(c->Speed, 0.0f);
    EXPECT_FLOAT_EQ(c->CorrectWordBoost, 1.1f);
    EXPECT_FLOAT_EQ(c->MinBotTime, 1.0f);
    EXPECT_FLOAT_EQ(c->MaxBotTime, 3.0f);
    EXPECT_EQ(c->Rewards, (std::vector<int32_t>{100, 50, 25, 0}));
    EXPECT_EQ(c->UnlockPrice, 1000);
    EXPECT_FLOAT_EQ(c->MinBoostInterval, 3.0f);
    EXPECT_FLOAT_EQ(c->MaxBoostInterval, 10.0f);
    EXPECT_EQ(c->SuccessWordColor, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(c->WrongWordColor, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(c->DuplicateWordColor, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(c->AwardPerGem, 5);
    ASSERT_EQ(c->EnvironmentData.size(), 1u);
    // The document gives three components, [1, 1, 1]; the missing alpha becomes 1.
    EXPECT_EQ(c->EnvironmentData[0].FogColor, glm::vec4(1, 1, 1, 1));
    ASSERT_TRUE(c->Vocabulary) << "an absent vocabulary is an empty one, never null";
    EXPECT_TRUE(c->Vocabulary->Words.empty());
}

TEST_F(ConfigurationFile, TheShippedFileLoadsWithItsTemplatesAndWords) {
    std::string error;
    auto c = LoadConfigurationFile(SPELLDASH_SOURCE_DIR "/assets/configuration.json", "configuration.json",
                                   SPELLDASH_SOURCE_DIR "/assets", error);
    ASSERT_TRUE(c) << error;
    // Compares addresses: the configuration must refer to the registered template itself, not to a
    // copy of it.
    EXPECT_EQ(c->CameraContainer.Get(), engine::Templates::Find("CameraContainer"));
    EXPECT_EQ(c->LoadingScreen.Get(), engine::Templates::Find("LoadingScreen"));
    EXPECT_EQ(c->UI.Get(), engine::Templates::Find("UI"));
    EXPECT_FALSE(c->Levels.empty());
    EXPECT_FALSE(c->Vocabulary->Words.empty());
}

// A word list that gives the game no words is said, naming the file, and the game still starts.
TEST_F(ConfigurationFile, AnEmptyOrBinaryWordListIsReportedByFile) {
    const std::string folder = testing::TempDir() + "spelldash_word_lists";
    std::filesystem::create_directories(folder);
    struct Case {
        const char* File;
        std::string Bytes;
        const char* Said;
    };
    // The blank file has lines, but only spaces on them, and must be treated like the empty one.
    // Each text in Said is just the part of the message that tells the two problems apart.
    const Case cases[] = {
        {"empty.txt", "", "holds no words"},
        {"blank.txt", "\n\n  \n", "holds no words"},
        {"binary.bin", std::string("\x89PNG\xff\xfe\x80\x81\n\xc3\x28\n", 12), "is not UTF-8 text"},
    };
    engine::Log::SetEcho(false);
    for (const Case& c : cases) {
        std::ofstream(folder + "/" + c.File, std::ios::binary | std::ios::trunc) << c.Bytes;
        engine::Log::ClearCapture();
        json j = Minimal();
        j["Vocabulary"] = c.File;
        auto configuration = ParseConfiguration(j, "configuration.json", folder);
        // A useless word list is no reason to refuse the configuration, so an object must come
        // back in all three cases.
        ASSERT_TRUE(configuration) << c.File;
        bool said = false;
        for (const auto& line : engine::Log::Lines()) {
            // The file name and the complaint must stand in the same line, and above Info level.
            // Two separate lines, each with one half, would not tell which file is meant.
            said =
                said || (line.Text.find(c.File) != std::string::npos &&
                         line.Text.find(c.Said) != std::string::npos && line.Level != engine::LogLevel::Info);
        }
        EXPECT_TRUE(said) << c.File;
    }
    std::filesystem::remove_all(folder);
}

// Read ahead on a worker, a configuration file loads as it does when read now: the same error for a
// broken file, the same log lines in the same order, the same words (and none read when the file fails
// before its vocabulary).
TEST_F(ConfigurationFile, AFileReadAheadOnAWorkerLoadsAsOneReadNow) {
    const std::filesystem::path folder = testing::TempDir() + "spelldash_read_ahead";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "words.txt", std::ios::binary | std::ios::trunc) << "cat\nice cream\ndog\n";
    std::ofstream(folder / "binary.bin", std::ios::binary | std::ios::trunc)
        << std::string("\x89PNG\xff\n\xc3\x28\n", 9);
    // Returns the text of a document that is valid apart from what the named word list may hold,
    // so the cases differ in their vocabulary alone.
    const auto withWords = [](const char* file) {
        json j = Minimal();
        j["Vocabulary"] = file;
        return j.dump();
    };
    // Names a good word list together with an unknown template. The load fails on the template,
    // and the log comparison shows whether both ways stay equally silent about the words.
    json unknownTemplate = json::parse(withWords("words.txt"));
    unknownTemplate["UI"] = "NoSuchTemplate";
    json wordsNotAText = Minimal();
    wordsNotAText["Vocabulary"] = 7;
    struct Case {
        const char* Name;
        std::optional<std::string> Text;  // none: no file at all
    };
    const Case cases[] = {
        {"good", withWords("words.txt")},
        {"binary words", withWords("binary.bin")},
        {"missing words", withWords("no_words.txt")},
        {"no file", std::nullopt},
        {"not JSON", std::string("{\"Levels\": [")},
        {"unknown template", unknownTemplate.dump()},
        {"vocabulary not a text", wordsNotAText.dump()},
    };
    engine::Log::SetEcho(false);
    for (const Case& c : cases) {
        const std::filesystem::path file = folder / "configuration.json";
        // Removes the previous case's file; otherwise the case without a file would load what the
        // case before it wrote.
        std::filesystem::remove(file);
        if (c.Text) {
            std::ofstream(file, std::ios::binary) << *c.Text;
        }
        engine::Log::ClearCapture();
        std::string nowError;
        auto now = LoadConfigurationFile(file, "configuration.json", folder, nowError);
        // Copied, not referenced, because the capture is cleared on the next line and filled again
        // by the second load.
        const std::vector<engine::LogLine> nowLines = engine::Log::Lines();
        engine::Log::ClearCapture();

        ConfigurationReadAhead ahead;
        // The worker only fills the read-ahead, and the join makes its result visible to this
        // thread before it is used.
        std::thread worker([&] { ahead = ReadConfigurationAhead(file, "configuration.json", folder); });
        worker.join();
        // Reading ahead must stay silent. Whatever there is to report comes out when the main
        // thread loads the result, which keeps the order of the log the same as in a direct load.
        EXPECT_TRUE(engine::Log::Lines().empty()) << c.Name << ": the worker wrote to the log";
        // Starts with a text no load produces. For a good file nowError is empty, so the
        // comparison below proves that a successful load also clears an old error.
        std::string aheadError = "stale";
        auto loaded = LoadConfigurationFile(ahead, aheadError);

        EXPECT_EQ(aheadError, nowError) << c.Name;
        // An ASSERT, because the code below uses both pointers once the direct load has succeeded.
        // The size check that follows protects the indexing of nowLines in the same way.
        ASSERT_EQ(loaded != nullptr, now != nullptr) << c.Name;
        const std::vector<engine::LogLine>& lines = engine::Log::Lines();
        ASSERT_EQ(lines.size(), nowLines.size()) << c.Name;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].Text, nowLines[i].Text) << c.Name;
            EXPECT_EQ(lines[i].Level, nowLines[i].Level) << c.Name;
        }
        // The broken cases end with null on both sides and have no contents to compare.
        if (now) {
            EXPECT_EQ(loaded->Vocabulary->Words, now->Vocabulary->Words) << c.Name;
            EXPECT_EQ(loaded->Levels, now->Levels) << c.Name;
        }
    }
    std::filesystem::remove_all(folder);
}

// A read-ahead that knows its path, label and assets folder but was never run must still load, by
// reading the file at that moment. Callers then need no separate path for work that was not done.
TEST_F(ConfigurationFile, AReadAheadThatReadNothingReadsTheFileNow) {
    ConfigurationReadAhead nothing;
    nothing.Path = SPELLDASH_SOURCE_DIR "/assets/configuration.json";
    nothing.FileLabel = "configuration.json";
    nothing.AssetsDir = SPELLDASH_SOURCE_DIR "/assets";
    std::string error;
    auto c = LoadConfigurationFile(nothing, error);
    ASSERT_TRUE(c) << error;
    EXPECT_FALSE(c->Vocabulary->Words.empty());
}

// Break makes a valid document wrong in one way, and Expected is a part of the resulting message.
// PrintTo gives the test framework a readable name to print for the case.
struct BadConfigurationCase {
    const char* Name;
    std::function<void(json&)> Break;
    std::string Expected;
    friend void PrintTo(const BadConfigurationCase& c, std::ostream* os) { *os << c.Name; }
};

// Derives from ConfigurationFile to get its SetUp as well, so the templates are registered and a
// name refused as unknown really is unknown.
class BadConfiguration : public ConfigurationFile,
                         public testing::WithParamInterface<BadConfigurationCase> {};

TEST_P(BadConfiguration, IsRejectedNamingTheField) {
    json j = Minimal();
    GetParam().Break(j);
    try {
        // Must throw. If it returns, the next line fails the test, and an exception of another
        // type fails it too, since only LoadError is caught.
        Parse(j);
        FAIL() << "accepted";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.File, "configuration.json");
        // Only a part of the message is required, so a case may give the field alone, as
        // OffsetDefaultWithOneLevel does, or the full sentence with the value.
        EXPECT_NE(std::string(e.what()).find(GetParam().Expected), std::string::npos) << e.what();
    }
}

// A new rule of the parser needs a case here. Bounds are tried from outside: with one level the
// only valid offset is 0, so OffsetTooLarge uses 1. The function at the end turns Name into part
// of the test's name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    ConfigurationFile, BadConfiguration,
    testing::Values(
        BadConfigurationCase{"UnknownTemplate", [](json& j) { j["UI"] = "Hud"; },
                             "UI: unknown template \"Hud\""},
        BadConfigurationCase{"UnknownCharacter",
                             [](json& j) {
                                 // "Flag" is a registered name, so the first entry passes and the
                                 // error must point at index 1, counted from 0.
                                 j["Characters"] = {"Flag", "Runner"};
                             },
                             "Characters[1]: unknown template \"Runner\""},
        BadConfigurationCase{"TemplateNotAName", [](json& j) { j["Flag"] = 3; }, "Flag: expected a text"},
        BadConfigurationCase{"MissingLevels", [](json& j) { j.erase("Levels"); },
                             "Levels: required field is missing"},
        BadConfigurationCase{"EmptyLevels", [](json& j) { j["Levels"] = json::array(); },
                             "Levels: the level list is empty"},
        BadConfigurationCase{
            "OffsetTooLarge", [](json& j) { j["NonRepeatLevelOffset"] = 1; },
            "NonRepeatLevelOffset: must be at least 0 and less than the number of levels (1), got 1"},
        BadConfigurationCase{"OffsetDefaultWithOneLevel", [](json& j) { j.erase("NonRepeatLevelOffset"); },
                             "NonRepeatLevelOffset"},
        BadConfigurationCase{"WrongType", [](json& j) { j["Speed"] = "fast"; },
                             "Speed: expected a number, got a text"},
        BadConfigurationCase{"FractionalPrice", [](json& j) { j["UnlockPrice"] = 9.5; },
                             "UnlockPrice: expected a whole number"},
        BadConfigurationCase{"ARewardShortOfTheFourthPlace",
                             [](json& j) {
                                 // One reward short of the four places. The count in the message
                                 // is the number found, 3, not the number missing.
                                 j["Rewards"] = {100, 50, 25};
                             },
                             "Rewards: needs one reward per place of the four runners, got 3"},
        BadConfigurationCase{"TooFewRewards",
                             [](json& j) {
                                 j["Rewards"] = {100, 50};
                             },
                             "Rewards: needs one reward per place"},
        BadConfigurationCase{"BadColor",
                             [](json& j) {
                                 // Two components are too few: the documents here use three, with
                                 // alpha filled in, or four.
                                 j["WrongWordColor"] = {1, 0};
                             },
                             "WrongWordColor: expected a color"},
        BadConfigurationCase{"NoColorSets", [](json& j) { j["EnvironmentData"] = json::array(); },
                             "EnvironmentData: needs at least one color set"},
        BadConfigurationCase{"ColorSetWithoutFog", [](json& j) { j["EnvironmentData"][0].erase("FogColor"); },
                             "EnvironmentData[0].FogColor: required field is missing"},
        BadConfigurationCase{"MisspeltKey", [](json& j) { j["AwardPerGems"] = 5; },
                             "AwardPerGems: unknown field"},
        // Values a race cannot end with, or money cannot hold.
        BadConfigurationCase{"NoCharacters", [](json& j) { j["Characters"] = json::array(); },
                             "Characters: the character list is empty"},
        BadConfigurationCase{"StandingStill", [](json& j) { j["Speed"] = 0; },
                             "Speed: must be more than 0 and at most 1000, got 0"},
        BadConfigurationCase{"RunningBackwards", [](json& j) { j["Speed"] = -4.5; },
                             "Speed: must be more than 0 and at most 1000, got -4.5"},
        BadConfigurationCase{"NegativeReward",
                             [](json& j) {
                                 // The list has the right length, so the check reaches the single
                                 // values and names the third entry as index 2.
                                 j["Rewards"] = {100, 50, -25, 0};
                             },
                             "Rewards[2]: must be from 0 to 1000000, got -25"},
        BadConfigurationCase{"HugeReward",
                             [](json& j) {
                                 // The largest 32-bit signed number still fits the int32_t
                                 // rewards, so it is the limit of 1000000 that refuses it.
                                 j["Rewards"] = {2147483647, 50, 25, 0};
                             },
                             "Rewards[0]: must be from 0 to 1000000, got 2147483647"},
        BadConfigurationCase{"HugeGemAward", [](json& j) { j["AwardPerGem"] = 2147483000; },
                             "AwardPerGem: must be from 0 to 1000000, got 2147483000"},
        BadConfigurationCase{"NegativePrice", [](json& j) { j["UnlockPrice"] = -1; },
                             "UnlockPrice: must be from 0 to 1000000, got -1"}),
    [](const testing::TestParamInfo<BadConfigurationCase>& info) { return std::string(info.param.Name); });
