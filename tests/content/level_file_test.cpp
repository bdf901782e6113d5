/*
 * Feeds level files to content::LoadLevelFile and checks either the level it returns or the error
 * text it leaves behind. One complete small level, built in memory, is the base: it is read as it
 * stands to check values and defaults, and a table of cases breaks it in one place at a time to
 * check the messages. Each text goes through a temporary file, because the loader takes a path,
 * along with a label for messages and a predicate that says which template names exist. The last
 * test loads the shipped levels with the real template registry instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "content/level_file.h"
#include "content/templates.h"
#include "engine/scene/template.h"
#include "tests/fresh_process.h"

using namespace content;
using nlohmann::json;

namespace {

// Two routes, one checkpoint each: the smallest level that exercises every section of the format.
json SmallLevel() {
    // Parsed anew on each call, so a test can edit its result freely. Some fields are absent so
    // that their defaults show: the camera offset, the name of route 0, the offset of route 1, the
    // road's sample distance and the alpha of the second color.
    return json::parse(R"({
        "CameraStartPosition": {"Position": [0, 4, -6], "Rotation": [20, 0, 0]},
        "FinalCamera": {"Position": [0, 3, 70]},
        "IsTutorial": false,
        "OverrideFlag": "Flag",
        "Routes": [
            {"Spline": [[-1, 0, 0], [-1, 0, 30], [-1, 0, 60]], "Offset": 0.5,
             "StartPosition": {"Position": [-1, 0, 1]},
             "Checkpoints": [{"Letters": "tac", "Word": "cat", "Position": 20}],
             "FinalPoint": {"Position": [-1, 0, 65]}},
            {"Name": "Right", "Spline": [[1, 0, 0], [1, 0, 60]],
             "StartPosition": {"Position": [1, 0, 1]},
             "Checkpoints": [{"Letters": "nus", "Word": "sun", "Position": 20},
                             {"Letters": "god", "Word": "dog", "Position": 40}],
             "FinalPoint": {"Position": [1, 0, 65]}}
        ],
        "Road": {"TargetMaterials": [{"Color": [1, 0, 0, 1]}, {"Color": [0, 0, 1]}]},
        "Gems": [{"Route": 1, "Distance": 10}],
        "Decorations": [{"Template": "Tree", "Position": [4, 0, 10], "Scale": [2, 2, 2]}]
    })");
}

// Takes the place of the template registry, so these tests need no templates registered. It knows
// Flag and Tree, which SmallLevel names, and Gem, which a gem gets when it names none.
bool KnownTemplates(std::string_view name) {
    return name == "Flag" || name == "Gem" || name == "Tree";
}

// An existing file of the same name is overwritten, and the stream is closed before the path is
// returned. The files stay behind after the test, so each use needs a name of its own. A zero byte
// inside the text is written like any other.
std::filesystem::path WriteTemp(const std::string& name, const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / name;
    std::ofstream(path) << text;
    return path;
}

using LevelFile = FreshProcess;

}  // namespace

TEST_F(LevelFile, ReadsEverySectionWithItsDefaults) {
    auto path = WriteTemp("spelldash_small_level.json", SmallLevel().dump());
    // Starts with old text, to show that a successful load clears it.
    std::string error = "stale";
    auto level = LoadLevelFile(path, "levels/small.json", KnownTemplates, error);
    // Has to be an ASSERT: the lines below dereference level.
    ASSERT_TRUE(level) << error;
    EXPECT_TRUE(error.empty());
    // The name comes from the file name without its extension, not from the label
    // "levels/small.json".
    EXPECT_EQ(level->Name, "spelldash_small_level");
    EXPECT_EQ(level->CameraOffset, glm::vec3(-2.25f, 0.0f, 0.0f));  // default
    EXPECT_EQ(level->OverrideFlag, "Flag");
    ASSERT_EQ(level->Routes.size(), 2u);
    // A route without a name is called after its index, counted from 0. Checkpoints and material
    // slots follow the same scheme below, as in CheckPoint1 and Lane1.
    EXPECT_EQ(level->Routes[0].Name, "Route0");
    EXPECT_EQ(level->Routes[1].Name, "Right");
    EXPECT_FLOAT_EQ(level->Routes[0].Offset, 0.5f);
    EXPECT_FLOAT_EQ(level->Routes[1].Offset, 0.0f);
    EXPECT_EQ(level->Routes[0].Spline.size(), 3u);
    ASSERT_EQ(level->Routes[1].Checkpoints.size(), 2u);
    EXPECT_EQ(level->Routes[1].Checkpoints[1].Letters, "god");
    EXPECT_EQ(level->Routes[1].Checkpoints[1].Word, "dog");
    EXPECT_EQ(level->Routes[1].Checkpoints[1].Name, "CheckPoint1");
    EXPECT_FLOAT_EQ(level->Routes[1].Checkpoints[1].Position, 40.0f);
    // Rotation is given in degrees: 20 degrees of pitch.
    EXPECT_NEAR(glm::degrees(glm::pitch(level->CameraStartPosition.Rotation)), 20.0f, 1e-3f);
    // The final camera gives no rotation and gets the identity; glm::quat takes w first.
    EXPECT_EQ(level->FinalCamera.Rotation, glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(level->Road);
    EXPECT_EQ(level->Road->TargetMaterials[1].Color, glm::vec4(0, 0, 1, 1));  // alpha defaults to 1
    EXPECT_EQ(level->Road->TargetMaterials[1].Name, "Lane1");
    EXPECT_FLOAT_EQ(level->Road->SampleDistance, 0.5f);
    ASSERT_EQ(level->Gems.size(), 1u);
    // The gem in the file gives just a route and a distance, so its template is the default.
    EXPECT_EQ(level->Gems[0].Template, "Gem");
    EXPECT_EQ(level->Decorations[0].Scale, glm::vec3(2.0f));
}

// One way to spoil SmallLevel, and what the loader must say about it.
struct BadLevelCase {
    // Becomes part of the test name and of the temporary file name, so it must be unique and hold
    // only letters, digits and underscores.
    const char* Name;
    // Edits the level in place. It gets a reference to the whole document, so a case can also
    // replace it altogether, as NotAnObject does with an array.
    std::function<void(json&)> Break;
    // Pieces the message must hold: the field path and what is wrong with it.
    std::vector<std::string> Expected;
    // GoogleTest finds this when it prints a parameter, and shows the case name instead of the raw
    // bytes of the struct.
    friend void PrintTo(const BadLevelCase& c, std::ostream* os) { *os << c.Name; }
};

// Runs once per BadLevelCase, so one failing case does not hide the others.
class BadLevel : public testing::TestWithParam<BadLevelCase> {};

TEST_P(BadLevel, IsRejectedWithAMessageNamingFileAndField) {
    // A fresh level for each case, so the change made by Break is the only thing wrong with it.
    json level = SmallLevel();
    GetParam().Break(level);
    std::string error;
    auto path = WriteTemp(std::string("spelldash_bad_level_") + GetParam().Name + ".json", level.dump());
    EXPECT_FALSE(LoadLevelFile(path, "levels/bad.json", KnownTemplates, error));
    // A search with rfind from position 0 can match only at the very start, so this requires the
    // message to begin with the label.
    EXPECT_EQ(error.rfind("levels/bad.json: ", 0), 0u) << error;
    // Every piece must occur, but each is searched for separately, so their order and the text
    // between them are free. A case that must pin the path and the reason together gives them as
    // one piece, as VectorElementNotANumber does.
    for (const auto& piece : GetParam().Expected) {
        EXPECT_NE(error.find(piece), std::string::npos) << "'" << piece << "' not in: " << error;
    }
}

// Indexes in the paths and in Route count from 0, so with two routes a gem on route 2 is the first
// one out of range. Positions within a word count from 1: the space in "ta c" is at position 3.
// CheckpointsOutOfOrder moves the second checkpoint to 10, before the first at 20.
// FewerMaterialSlotsThanRoutes erases one of two slots, which leaves 1 for 2 routes. The function
// at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    LevelFile, BadLevel,
    testing::Values(
        BadLevelCase{"MissingRequiredField",
                     [](json& j) { j["Routes"][1].erase("StartPosition"); },
                     {"Routes[1].StartPosition", "required field is missing"}},
        BadLevelCase{
            "MissingRoutes", [](json& j) { j.erase("Routes"); }, {"Routes: required field is missing"}},
        BadLevelCase{
            "NoRoutes", [](json& j) { j["Routes"] = json::array(); }, {"Routes", "at least one route"}},
        BadLevelCase{"WrongType",
                     [](json& j) { j["IsTutorial"] = "yes"; },
                     {"IsTutorial", "expected true or false, got a text"}},
        BadLevelCase{"WrongTypeDeep",
                     [](json& j) { j["Routes"][0]["Checkpoints"][0]["Letters"] = 5; },
                     {"Routes[0].Checkpoints[0].Letters", "expected a text, got a number"}},
        BadLevelCase{"FractionWhereWholeNumber",
                     [](json& j) { j["Gems"][0]["Route"] = 0.5; },
                     {"Gems[0].Route", "expected a whole number"}},
        BadLevelCase{"BadVector",
                     [](json& j) {
                         // Two numbers where three are needed. The message names the vector as a
                         // whole, while a wrong value inside a vector of the right length is named
                         // by its index, as in Routes[0].Spline[1][2].
                         j["FinalCamera"]["Position"] = json::array({1, 2});
                     },
                     {"FinalCamera.Position", "expected [x, y, z]"}},
        BadLevelCase{"ColorOutOfRange",
                     [](json& j) { j["Road"]["TargetMaterials"][0]["Color"][0] = 255; },
                     {"Road.TargetMaterials[0].Color[0]", "between 0 and 1"}},
        BadLevelCase{"VectorElementNotANumber",
                     [](json& j) { j["Routes"][0]["Spline"][1][2] = "30"; },
                     {"levels/bad.json: Routes[0].Spline[1][2]: expected a number, got a text"}},
        BadLevelCase{
            "ColorChannelNotANumber",
            [](json& j) { j["Road"]["TargetMaterials"][1]["Color"][1] = true; },
            {"levels/bad.json: Road.TargetMaterials[1].Color[1]: expected a number, got true/false"}},
        BadLevelCase{"UnknownTemplate",
                     [](json& j) { j["OverrideFlag"] = "Flagg"; },
                     {"OverrideFlag", "unknown template \"Flagg\""}},
        BadLevelCase{"UnknownDecorationTemplate",
                     [](json& j) { j["Decorations"][0]["Template"] = "Bush"; },
                     {"Decorations[0].Template", "unknown template \"Bush\""}},
        BadLevelCase{"GemRouteOutOfRange",
                     [](json& j) { j["Gems"][0]["Route"] = 2; },
                     {"Gems[0].Route", "route index 2 is out of range", "2 routes"}},
        BadLevelCase{"RoadRouteNegative",
                     [](json& j) { j["Road"]["Route"] = -1; },
                     {"Road.Route", "route index -1 is out of range"}},
        BadLevelCase{"RouteWithoutSpline",
                     [](json& j) { j["Routes"][1].erase("Spline"); },
                     {"Routes[1].Spline", "route has no spline"}},
        BadLevelCase{"SplineOfOnePoint",
                     [](json& j) { j["Routes"][0]["Spline"] = json::parse("[[0,0,0]]"); },
                     {"Routes[0].Spline", "at least 2 control points"}},
        BadLevelCase{"FewerMaterialSlotsThanRoutes",
                     [](json& j) { j["Road"]["TargetMaterials"].erase(1); },
                     {"Road.TargetMaterials", "1 material slots but the level has 2 routes"}},
        BadLevelCase{"CheckpointsOutOfOrder",
                     [](json& j) { j["Routes"][1]["Checkpoints"][1]["Position"] = 10; },
                     {"Routes[1].Checkpoints[1].Position", "route order"}},
        BadLevelCase{"EmptyWord",
                     [](json& j) { j["Routes"][0]["Checkpoints"][0]["Word"] = ""; },
                     {"Routes[0].Checkpoints[0].Word", "empty"}},
        BadLevelCase{"MisspeltKey",
                     [](json& j) { j["Routes"][0]["Ofset"] = 1; },
                     {"Routes[0].Ofset", "unknown field"}},
        BadLevelCase{"NotAnObject", [](json& j) { j = json::array(); }, {"expected an object"}},
        BadLevelCase{"RoadSampledEveryZeroMetres",
                     [](json& j) { j["Road"]["SampleDistance"] = 0; },
                     {"Road.SampleDistance", "must be greater than 0"}},
        // Tiles are one letter a to z each: anything else could only be made byte by byte.
        BadLevelCase{"AccentedLetters",
                     [](json& j) { j["Routes"][0]["Checkpoints"][0]["Letters"] = "\u00e9t\u00e9"; },
                     {"Routes[0].Checkpoints[0].Letters", "holds '\u00e9' at position 1",
                      "only the lower-case letters a to z"}},
        BadLevelCase{"AccentedWord",
                     [](json& j) { j["Routes"][1]["Checkpoints"][1]["Word"] = "caf\u00e9"; },
                     {"Routes[1].Checkpoints[1].Word", "holds '\u00e9' at position 4"}},
        BadLevelCase{"CapitalLetter",
                     [](json& j) { j["Routes"][0]["Checkpoints"][0]["Word"] = "Cat"; },
                     {"Routes[0].Checkpoints[0].Word", "holds 'C' at position 1"}},
        BadLevelCase{"SpaceInWord",
                     [](json& j) { j["Routes"][0]["Checkpoints"][0]["Letters"] = "ta c"; },
                     {"Routes[0].Checkpoints[0].Letters", "holds the byte 0x20 at position 3"}}),
    [](const testing::TestParamInfo<BadLevelCase>& info) { return std::string(info.param.Name); });

// Each of these must come back as an empty result with a message; an exception from opening or
// parsing would fail the test.
TEST_F(LevelFile, MissingAndBrokenFilesAreReportedNotThrown) {
    std::string error;
    EXPECT_FALSE(
        LoadLevelFile("/nonexistent/spelldash/level.json", "levels/gone.json", KnownTemplates, error));
    // The message shows the label, not the path that was tried.
    EXPECT_EQ(error, "levels/gone.json: cannot open the file (missing or unreadable)");

    auto path = WriteTemp("spelldash_broken_level.json", "{\n  \"Routes\": [\n    {\"Spline\": [1, 2,,]}\n");
    EXPECT_FALSE(LoadLevelFile(path, "levels/broken.json", KnownTemplates, error));
    EXPECT_NE(error.find("levels/broken.json: not valid JSON"), std::string::npos) << error;
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;

    // A binary file: the message quoting its bytes can go to the log and the state dump as it is.
    auto binary = WriteTemp("spelldash_binary_level.json", std::string("\x89PNG\r\n\x1a\n\xff\xfe\x00", 11));
    // The string above is given its length, 11, because it ends in a zero byte that would
    // otherwise be cut off.
    EXPECT_FALSE(LoadLevelFile(binary, "levels/binary.json", KnownTemplates, error));
    EXPECT_EQ(error.rfind("levels/binary.json: ", 0), 0u) << error;
}

TEST_F(LevelFile, ShippedLevelsLoad) {
    // Against the game's own templates, as the game loads them.
    content::RegisterTemplates(SPELLDASH_SOURCE_DIR "/assets");
    // Answers from the registry, so it depends on RegisterTemplates having run just before. A
    // level that names an unregistered template fails to load here.
    auto registered = [](std::string_view name) { return engine::Templates::Find(name) != nullptr; };
    // Looks at the folder itself, not at folders inside it, and in no fixed order.
    for (const auto& entry : std::filesystem::directory_iterator(SPELLDASH_SOURCE_DIR "/assets/levels")) {
        if (entry.path().extension() != ".json") {
            continue;
        }
        std::string error;
        auto level = LoadLevelFile(entry.path(), entry.path().filename().string(), registered, error);
        // Ends the test at the first level that does not load, since level is dereferenced next. A
        // wrong number of routes is merely recorded, and the loop goes on to the other files.
        ASSERT_TRUE(level) << error;
        EXPECT_EQ(level->Routes.size(), 4u) << entry.path() << ": a race has four runners";
    }
}
