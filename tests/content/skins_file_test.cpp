/*
 * Checks how skins are read from JSON: the values and defaults of good skins, the exact place
 * named for bad ones, and the effect of a bad file on starting the game. Good input goes to the
 * parser as a JSON value or comes from the shipped file. Broken input is written to a temporary
 * file first, so that opening and parsing the text are covered as well. Load faults arrive as a
 * LoadError, which StartGame turns into a null result and an error string.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "content/game_content.h"
#include "content/json_reader.h"
#include "content/skins_file.h"
#include "engine/scene/template.h"
#include "engine/settings/settings.h"
#include "tests/fresh_process.h"

using namespace content;
using nlohmann::json;

namespace {

// Returns a new value on each call, so a test may add to it freely. The skin refers to its tone by
// name and leaves out the optional fields, which makes it the case for defaults.
json OneSkin() {
    return json::parse(R"({"SkinTones": {"Light": [0.99, 0.85, 0.72]},
                           "Skins": [{"Name": "CharacterRed", "Shirt": [0.9, 0.2, 0.2], "Trousers": [0.2, 0.2, 0.5],
                                      "SkinTone": "Light", "Hat": "Cap", "HatColor": [1, 1, 1]}]})");
}

using SkinsFile = FreshProcess;

}  // namespace

// A skin is a name, colors, a hat and optional extras; a skin tone is named once and shared.
TEST_F(SkinsFile, ReadsEachSkinInOrderWithItsToneAndDefaults) {
    json j = OneSkin();
    // The second skin takes the other path wherever there is a choice: its tone is written in
    // place instead of by name, one color has four channels, and the optional fields are given.
    j["Skins"].push_back(json::parse(R"({"Name": "CharacterNinja", "Shirt": [0.1, 0.1, 0.1],
        "Trousers": [0.1, 0.1, 0.1, 0.5], "SkinTone": [0.8, 0.6, 0.4], "Hat": "Headband", "HatColor": [0.9, 0, 0],
        "Extra": "Belt", "ExtraColor": [0.9, 0, 0], "Mask": true, "Width": 0.9, "Height": 1.1, "Cadence": 1.9})"));
    auto skins = ParseSkins(j, "skins.json");
    ASSERT_EQ(skins.size(), 2u);
    const Skin& red = skins[0];
    EXPECT_EQ(red.Name, "CharacterRed");
    // The name "Light" is looked up in SkinTones. Its three channels become four, with an alpha of
    // 1 filled in.
    EXPECT_EQ(red.SkinTone, glm::vec4(0.99f, 0.85f, 0.72f, 1.0f));
    EXPECT_EQ(red.Headwear, Hat::Cap);
    EXPECT_EQ(red.Accessory, Extra::None);
    EXPECT_EQ(red.ExtraColor, glm::vec4(0.0f)) << "no extra, no color";
    EXPECT_FALSE(red.Mask);
    EXPECT_FLOAT_EQ(red.Width, 1.0f);
    EXPECT_FLOAT_EQ(red.Height, 1.0f);
    EXPECT_FLOAT_EQ(red.Cadence, 1.6f);
    const Skin& ninja = skins[1];
    EXPECT_EQ(ninja.Name, "CharacterNinja");
    // A fourth channel in the file is kept as the alpha, here 0.5, instead of being replaced by 1.
    EXPECT_EQ(ninja.Trousers, glm::vec4(0.1f, 0.1f, 0.1f, 0.5f));
    EXPECT_EQ(ninja.SkinTone, glm::vec4(0.8f, 0.6f, 0.4f, 1.0f));
    EXPECT_EQ(ninja.Headwear, Hat::Headband);
    EXPECT_EQ(ninja.Accessory, Extra::Belt);
    EXPECT_TRUE(ninja.Mask);
    EXPECT_FLOAT_EQ(ninja.Width, 0.9f);
    EXPECT_FLOAT_EQ(ninja.Height, 1.1f);
    EXPECT_FLOAT_EQ(ninja.Cadence, 1.9f);
}

TEST_F(SkinsFile, TheShippedFileHasTheFiveFreeSkinsFirst) {
    auto skins = LoadSkinsFile(SPELLDASH_SOURCE_DIR "/assets/skins.json", "skins.json");
    // Later skins may be added without breaking this test, but the first five must stay in this
    // order. The ASSERT keeps the loop from indexing past a shorter list.
    ASSERT_GE(skins.size(), 5u);
    const char* freeSkins[] = {"CharacterRed", "CharacterBlue", "CharacterGreen", "CharacterYellow",
                               "CharacterPurple"};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(skins[i].Name, freeSkins[i]);
    }
}

// One faulty file and the start of the message it must produce. Name also becomes part of the
// temporary file's name and of the test's name, so it has to be unique and made of letters or
// digits.
struct BrokenSkinsCase {
    const char* Name;
    const char* Json;
    std::string Expected;
    // gtest finds this by argument lookup and prints the short name for a failing case instead of
    // the raw bytes of the struct.
    friend void PrintTo(const BrokenSkinsCase& c, std::ostream* os) { *os << c.Name; }
};

class BrokenSkins : public testing::TestWithParam<BrokenSkinsCase> {};

// Each fault names the file and the place, and the message says what to fix.
TEST_P(BrokenSkins, IsRejectedNamingTheFileAndThePlace) {
    const auto& c = GetParam();
    // A file per case: the cases run in parallel.
    const std::string file = testing::TempDir() + "spelldash_skins_" + c.Name + ".json";
    // The stream is a temporary that is destroyed at the end of this statement, so the text is
    // flushed and the file closed before the loader opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.Json;
    try {
        // The second argument is the name the messages must carry. It differs from the path really
        // opened, so a message built from the path would fail the comparison below.
        LoadSkinsFile(file, "skins.json");
        FAIL() << "accepted";
    } catch (const LoadError& e) {
        // Only the beginning is compared, so a case can pin the file and field and leave the rest
        // of the wording free. "skins.json: Skins[0].Mask: expected" accepts whatever follows it.
        // A message shorter than the expected text is unequal and fails.
        EXPECT_EQ(std::string(e.what()).substr(0, c.Expected.size()), c.Expected) << e.what();
    }
    std::filesystem::remove(file);
}

// Joins string literals into a file with one valid skin plus the given fields. The argument must
// begin with a comma, as it follows HatColor directly: a Width of 0 gives "HatColor": [1, 1, 1],
// "Width": 0}]}. Cases that need a required field missing or changed can't use it and spell out
// the whole skin.
#define SKIN(fields)                                                                                           \
    R"({"Skins": [{"Name": "CharacterRed", "Shirt": [1, 0, 0], "Trousers": [0, 0, 1], "SkinTone": [1, 1, 1],)" \
    R"("Hat": "Cap", "HatColor": [1, 1, 1])" fields "}]}"

// Each case holds a single fault to look for, and the expected path shows how places are written:
// list items by index from 0, fields after a dot, and a color channel as a further index. Shirt[2]
// is therefore the third channel, the one holding 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSkins,
    testing::Values(
        BrokenSkinsCase{"NotJson", "{\"Skins\": [", "skins.json: not valid JSON"},
        BrokenSkinsCase{"NotAnObject", "[]", "skins.json: expected an object"},
        BrokenSkinsCase{"NoSkinList", "{}", "skins.json: Skins: required field is missing"},
        BrokenSkinsCase{"EmptySkinList", R"({"Skins": []})", "skins.json: Skins: the skin list is empty"},
        BrokenSkinsCase{"MisspeltTopField", R"({"Skinz": []})", "skins.json: Skinz: unknown field"},
        BrokenSkinsCase{"SkinNotAnObject", R"({"Skins": [3]})", "skins.json: Skins[0]: expected an object"},
        BrokenSkinsCase{"MissingShirt",
                        R"({"Skins": [{"Name": "CharacterRed", "Trousers": [0, 0, 1], "SkinTone": [1, 1, 1],
                           "Hat": "Cap", "HatColor": [1, 1, 1]}]})",
                        "skins.json: Skins[0].Shirt: required field is missing"},
        BrokenSkinsCase{
            "EmptyName",
            R"({"Skins": [{"Name": "", "Shirt": [1, 0, 0], "Trousers": [0, 0, 1], "SkinTone": [1, 1, 1],
                           "Hat": "Cap", "HatColor": [1, 1, 1]}]})",
            "skins.json: Skins[0].Name: a skin name is empty"},
        BrokenSkinsCase{"MisspeltSkinField", SKIN(R"(, "HatColour": [1, 1, 1])"),
                        "skins.json: Skins[0].HatColour: unknown field (misspelt?)"},
        BrokenSkinsCase{"UnknownHat",
                        R"({"Skins": [{"Name": "CharacterRed", "Shirt": [1, 0, 0], "Trousers": [0, 0, 1],
                           "SkinTone": [1, 1, 1], "Hat": "Helmet", "HatColor": [1, 1, 1]}]})",
                        "skins.json: Skins[0].Hat: unknown name \"Helmet\" (one of Cap, Headband,"},
        BrokenSkinsCase{"UnknownExtra", SKIN(R"(, "Extra": "Wings", "ExtraColor": [1, 1, 1])"),
                        "skins.json: Skins[0].Extra: unknown name \"Wings\""},
        BrokenSkinsCase{"ExtraWithoutColor", SKIN(R"(, "Extra": "Cape")"),
                        "skins.json: Skins[0].ExtraColor: required field is missing"},
        BrokenSkinsCase{"ColorWithoutExtra", SKIN(R"(, "ExtraColor": [1, 1, 1])"),
                        "skins.json: Skins[0].ExtraColor: a skin without an extra"},
        BrokenSkinsCase{"UnknownTone",
                        R"({"Skins": [{"Name": "CharacterRed", "Shirt": [1, 0, 0], "Trousers": [0, 0, 1],
                           "SkinTone": "Olive", "Hat": "Cap", "HatColor": [1, 1, 1]}]})",
                        "skins.json: Skins[0].SkinTone: unknown skin tone \"Olive\""},
        BrokenSkinsCase{"ToneNotAColor", R"({"SkinTones": {"Light": 1}, "Skins": []})",
                        "skins.json: SkinTones.Light: expected a color"},
        BrokenSkinsCase{"ChannelOutOfRange",
                        R"({"Skins": [{"Name": "CharacterRed", "Shirt": [1, 0, 2], "Trousers": [0, 0, 1],
                           "SkinTone": [1, 1, 1], "Hat": "Cap", "HatColor": [1, 1, 1]}]})",
                        "skins.json: Skins[0].Shirt[2]: color channels lie between 0 and 1"},
        BrokenSkinsCase{"ZeroWidth", SKIN(R"(, "Width": 0)"),
                        "skins.json: Skins[0].Width: must be more than 0 and at most 2, got 0"},
        BrokenSkinsCase{"HugeCadence", SKIN(R"(, "Cadence": 1e300)"),
                        "skins.json: Skins[0].Cadence: must be"},
        BrokenSkinsCase{"MaskNotABool", SKIN(R"(, "Mask": "yes")"), "skins.json: Skins[0].Mask: expected"},
        BrokenSkinsCase{
            "TwoSkinsOfOneName",
            R"({"Skins": [{"Name": "CharacterRed", "Shirt": [1, 0, 0], "Trousers": [0, 0, 1], "SkinTone": [1, 1, 1],
                           "Hat": "Cap", "HatColor": [1, 1, 1]},
                          {"Name": "CharacterRed", "Shirt": [0, 1, 0], "Trousers": [0, 0, 1], "SkinTone": [1, 1, 1],
                           "Hat": "Bow", "HatColor": [1, 1, 1]}]})",
            "skins.json: Skins[1].Name: a second skin named \"CharacterRed\""}),
    [](const testing::TestParamInfo<BrokenSkinsCase>& info) { return std::string(info.param.Name); });

#undef SKIN

// The game does not start on a broken skins file: StartGame says what and where, and registers nothing
// the configuration could half use.
TEST_F(SkinsFile, ABrokenFileStopsTheStartWithItsError) {
    engine::Settings::OpenInMemory();
    const std::filesystem::path assets = testing::TempDir() + "spelldash_skins_assets";
    std::filesystem::create_directories(assets);
    // A valid configuration is put beside the skins file, so its absence can't be the error that
    // is reported.
    std::filesystem::copy_file(SPELLDASH_SOURCE_DIR "/assets/configuration.json",
                               assets / "configuration.json",
                               std::filesystem::copy_options::overwrite_existing);
    // The second text is well-formed JSON, but its skin has a name and lacks required fields such
    // as Shirt. It shows that a fault found after parsing stops the start too.
    for (const char* bytes : {"", R"({"Skins": [{"Name": "CharacterRed"}]})"}) {
        std::ofstream(assets / "skins.json", std::ios::trunc) << bytes;
        std::string error;
        EXPECT_EQ(content::StartGame(assets, error), nullptr);
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test.
        EXPECT_EQ(error.rfind("skins.json: ", 0), 0u) << error;
        // No template may be left behind by a failed start. Checking inside the loop also covers
        // the state that the next attempt begins from.
        EXPECT_EQ(engine::Templates::Find("CameraContainer"), nullptr);
    }
    // The third way to fail is a file that isn't there. No parser message exists for it, so the
    // whole error text is compared.
    std::filesystem::remove(assets / "skins.json");
    std::string error;
    EXPECT_EQ(content::StartGame(assets, error), nullptr);
    EXPECT_EQ(error, "skins.json: cannot open the file (missing or unreadable)");
    std::filesystem::remove_all(assets);
}
