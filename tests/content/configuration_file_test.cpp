#include <gtest/gtest.h>

#include <functional>

#include "content/configuration_file.h"
#include "content/json_reader.h"
#include "content/templates.h"
#include "engine/scene/template.h"
#include "game/words/vocabulary.h"

using namespace content;
using nlohmann::json;

namespace {

class ConfigurationFile : public testing::Test {
protected:
    void SetUp() override {
        engine::Templates::Clear();
        RegisterTemplates();
    }
    void TearDown() override { engine::Templates::Clear(); }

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
    EXPECT_EQ(c->EnvironmentData[0].FogColor, glm::vec4(1, 1, 1, 1));
    ASSERT_TRUE(c->Vocabulary) << "an absent vocabulary is an empty one, never null";
    EXPECT_TRUE(c->Vocabulary->Words.empty());
}

TEST_F(ConfigurationFile, TheShippedFileLoadsWithItsTemplatesAndWords) {
    std::string error;
    auto c = LoadConfigurationFile(SPELLDASH_SOURCE_DIR "/assets/configuration.json", "configuration.json",
                                   SPELLDASH_SOURCE_DIR "/assets", error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->CameraContainer.Get(), engine::Templates::Find("CameraContainer"));
    EXPECT_EQ(c->LoadingScreen.Get(), engine::Templates::Find("LoadingScreen"));
    EXPECT_EQ(c->UI.Get(), engine::Templates::Find("UI"));
    EXPECT_FALSE(c->Levels.empty());
    EXPECT_FALSE(c->Vocabulary->Words.empty());
}

struct BadConfigurationCase {
    const char* Name;
    std::function<void(json&)> Break;
    std::string Expected;
    friend void PrintTo(const BadConfigurationCase& c, std::ostream* os) { *os << c.Name; }
};

class BadConfiguration : public ConfigurationFile,
                         public testing::WithParamInterface<BadConfigurationCase> {};

TEST_P(BadConfiguration, IsRejectedNamingTheField) {
    json j = Minimal();
    GetParam().Break(j);
    try {
        Parse(j);
        FAIL() << "accepted";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.File, "configuration.json");
        EXPECT_NE(std::string(e.what()).find(GetParam().Expected), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    ConfigurationFile, BadConfiguration,
    testing::Values(
        BadConfigurationCase{"UnknownTemplate", [](json& j) { j["UI"] = "Hud"; },
                             "UI: unknown template \"Hud\""},
        BadConfigurationCase{"UnknownCharacter",
                             [](json& j) {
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
        BadConfigurationCase{"TooFewRewards",
                             [](json& j) {
                                 j["Rewards"] = {100, 50};
                             },
                             "Rewards: needs one reward per place"},
        BadConfigurationCase{"BadColour",
                             [](json& j) {
                                 j["WrongWordColor"] = {1, 0};
                             },
                             "WrongWordColor: expected a colour"},
        BadConfigurationCase{"NoColourSets", [](json& j) { j["EnvironmentData"] = json::array(); },
                             "EnvironmentData: needs at least one colour set"},
        BadConfigurationCase{"ColourSetWithoutFog",
                             [](json& j) { j["EnvironmentData"][0].erase("FogColor"); },
                             "EnvironmentData[0].FogColor: required field is missing"},
        BadConfigurationCase{"MisspeltKey", [](json& j) { j["AwardPerGems"] = 5; },
                             "AwardPerGems: unknown field"}),
    [](const testing::TestParamInfo<BadConfigurationCase>& info) { return std::string(info.param.Name); });
