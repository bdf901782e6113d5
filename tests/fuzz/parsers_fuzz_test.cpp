/*
 * Feeds damaged copies of valid levels, configurations, settings and scripts to their readers and
 * checks that each input is either accepted with sane values or refused with a usable message. A
 * seeded Mutator drives the damage, so each test has its own repeatable stream of draws. The
 * level, configuration and settings store tests work on real files in a folder under the temp
 * directory, while the remaining settings and script tests parse text in memory. A reader that
 * throws fails its test, as no test here catches. The last test reads the checked-in seeds
 * undamaged, choosing the reader by the name of the folder a seed lies in.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/script/script.h"
#include "content/configuration_file.h"
#include "content/level_file.h"
#include "content/templates.h"
#include "engine/core/log.h"
#include "engine/scene/template.h"
#include "engine/settings/settings_format.h"
#include "engine/settings/settings_store.h"
#include "tests/fresh_process.h"
#include "tests/fuzz/mutator.h"

namespace fs = std::filesystem;

namespace {

// Inputs per parser; a few seconds in all, under the sanitizers too.
constexpr int Rounds = 1500;

// Reads in binary so that control bytes and line ends arrive unchanged. A file that cannot be
// opened gives an empty string, not an error, so a wrong path shows up only in what the caller
// does with the text.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary: it is flushed and closed at the end of the statement, so a loader
// called next sees the whole text.
void WriteAll(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The process id keeps test processes running side by side out of each other's folders, and the
// name separates the tests within one process. Whatever an earlier run left under the same name is
// removed first, so the folder starts empty. The caller removes it at the end.
fs::path Workspace(const std::string& name) {
    fs::path folder =
        fs::temp_directory_path() / ("spelldash_fuzz_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// What a damaged input deserves: a message that names the file it is about.
void ExpectNamedError(const std::string& error, const std::string& label, const std::string& input) {
    // rfind with position 0 matches only at the start, so the label must open the message and not
    // merely occur in it.
    EXPECT_EQ(error.rfind(label + ":", 0), 0u) << "error: " << error << "\ninput: " << input.substr(0, 400);
    // The colon and at least four more characters must follow the label: for "levels/fuzz.json",
    // 16 long, the shortest message that passes has 21.
    EXPECT_GT(error.size(), label.size() + 4) << "a reason after the file name";
}

class ParserFuzz : public FreshProcess {
protected:
    // The base resets the process first, so the echo is switched off last and stays off whatever
    // that reset does to the log.
    void SetUp() override {
        FreshProcess::SetUp();
        engine::Log::SetEcho(false);
    }
};

// Half of the inputs take byte damage, which often breaks the JSON itself. The other half change
// the parsed tree and dump it again, so they remain valid JSON and reach the checks behind the
// parser.
TEST_F(ParserFuzz, LevelFilesNeverThrowAndNameTheirFile) {
    content::RegisterTemplates();
    // Looks names up in the template registry, so RegisterTemplates has to run first; without it
    // no template name would be known.
    content::TemplateLookup known = [](std::string_view name) {
        return engine::Templates::Find(name) != nullptr;
    };
    std::vector<std::string> seeds;
    for (const auto& entry : fs::directory_iterator(SPELLDASH_SOURCE_DIR "/assets/levels")) {
        if (entry.path().extension() == ".json") {
            seeds.push_back(ReadAll(entry.path()));
        }
    }
    // Below(0) gives 0, so with no seeds the first round would index past the end of the vector.
    ASSERT_FALSE(seeds.empty());
    fs::path folder = Workspace("levels");
    fuzz::Mutator m(20261223);
    int accepted = 0;
    for (int round = 0; round < Rounds; ++round) {
        const std::string& seed = seeds[m.Below(seeds.size())];
        std::string input = m.OneIn(2) ? m.Bytes(seed) : m.Structure(nlohmann::json::parse(seed)).dump();
        WriteAll(folder / "fuzz.json", input);
        std::string error;
        // The label differs from the real path on purpose: the message has to carry the label the
        // caller passed, not the temporary folder.
        auto level = content::LoadLevelFile(folder / "fuzz.json", "levels/fuzz.json", known, error);
        if (level) {
            ++accepted;
            EXPECT_TRUE(error.empty());
            // Rules that hold for every level the loader lets through: at least one route, and at
            // least two entries in each route's spline.
            EXPECT_FALSE(level->Routes.empty()) << input.substr(0, 400);
            for (const auto& route : level->Routes) {
                EXPECT_GE(route.Spline.size(), 2u) << input.substr(0, 400);
            }
        } else {
            ExpectNamedError(error, "levels/fuzz.json", input);
        }
    }
    // Some damage leaves a level that still reads (an extra gem, a moved decoration): the loader
    // must not turn those away either.
    EXPECT_GT(accepted, 0);
    fs::remove_all(folder);
}

TEST_F(ParserFuzz, ConfigurationFilesNeverThrowAndNameTheirFile) {
    content::RegisterTemplates();
    fs::path assets = Workspace("configuration");
    fs::create_directories(assets / "vocabulary");
    // The word list is written once and never damaged, so only configuration.json differs from
    // round to round.
    WriteAll(assets / "vocabulary" / "words.txt", "cat\ndog\nnote\n");
    const std::string seed = ReadAll(SPELLDASH_SOURCE_DIR "/assets/configuration.json");
    const nlohmann::json seedJson = nlohmann::json::parse(seed);
    fuzz::Mutator m(7);
    for (int round = 0; round < Rounds; ++round) {
        // Structure takes its document by value, so each round starts from the intact seedJson and
        // damage does not add up.
        std::string input = m.OneIn(2) ? m.Bytes(seed) : m.Structure(seedJson).dump();
        WriteAll(assets / "configuration.json", input);
        std::string error;
        auto configuration = content::LoadConfigurationFile(assets / "configuration.json",
                                                            "configuration.json", assets, error);
        if (!configuration) {
            ExpectNamedError(error, "configuration.json", input);
        }
    }
    fs::remove_all(assets);
}

TEST_F(ParserFuzz, SettingsTextNeverReadsHalfAFile) {
    // The values cover both kinds and the awkward bytes: a line break inside a key and a NUL
    // inside a string. The NUL needs the explicit length 3, or the string would end after "a".
    engine::SettingsValues values = {{"CurrentLevel", 7},
                                     {"Money", 1250},
                                     {"Players", std::string("0;3;5")},
                                     {"Player", std::string("Guy 03")},
                                     {"Odd\nKey", std::string("a\0b", 3)}};
    const std::string seed = engine::SerializeSettings(values);
    fuzz::Mutator m(99);
    for (int round = 0; round < Rounds * 2; ++round) {
        // Some mutations change nothing, such as a cut that starts at the very end or a swap of a
        // byte with itself. Such an input must read back as the original values.
        std::string input = m.Bytes(seed);
        auto result = engine::ParseSettings(input);
        if (result.Ok()) {
            // Only damage that changes no value may pass (a count written "05" for "5").
            EXPECT_EQ(result.Values, values) << "read a damaged file as good:\n" << input;
        } else {
            EXPECT_FALSE(result.Error.empty());
        }
    }
}

// Keys and strings are themselves mutated, so quotes, line breaks, NULs and invalid UTF-8 all pass
// through the writer. Two keys may become equal; the later value then replaces the earlier one,
// and the map holds fewer than count entries.
TEST_F(ParserFuzz, AnyValuesSurviveASaveAndALoad) {
    fuzz::Mutator m(5);
    for (int round = 0; round < 300; ++round) {
        engine::SettingsValues values;
        int count = static_cast<int>(m.Below(12));
        for (int i = 0; i < count; ++i) {
            std::string key = m.Bytes("k" + std::to_string(i));
            if (m.OneIn(2)) {
                // Covers the whole int32 range: a draw of 0 gives -2147483648, 2147483648 gives 0
                // and 4294967295 gives 2147483647. The subtraction is done in 64 bits because the
                // draw does not fit in 32.
                values[key] = static_cast<int32_t>(static_cast<int64_t>(m.Below(1ull << 32)) - (1ll << 31));
            } else {
                values[key] = m.Bytes(std::string(m.Below(40), 'v'));
            }
        }
        auto result = engine::ParseSettings(engine::SerializeSettings(values));
        ASSERT_TRUE(result.Ok()) << result.Error;
        EXPECT_EQ(result.Values, values);
    }
}

TEST_F(ParserFuzz, ADamagedSettingsFileFallsBackToTheLastGoodSave) {
    fs::path folder = Workspace("settings");
    {
        // The inner block ends this store's life before its two files are read below.
        engine::SettingsStore store(folder);
        store.SetInt("Money", 10);
        ASSERT_TRUE(store.Save());
        store.SetInt("Money", 20);
        ASSERT_TRUE(store.Save());  // the first save is now the backup
    }
    const std::string good = ReadAll(folder / "settings.dat");
    const std::string backup = ReadAll(folder / "settings.dat.bak");
    fuzz::Mutator m(31);
    for (int round = 0; round < 200; ++round) {
        // The main file holds 20 and the backup 10, so the amount read tells which file it came
        // from. Both are written anew each round, so nothing an earlier store did to them carries
        // over.
        std::string damaged = m.Bytes(good);
        WriteAll(folder / "settings.dat", damaged);
        WriteAll(folder / "settings.dat.bak", backup);
        engine::SettingsStore store(folder);
        // The default of -1 matches neither save, so it would show that no file was read at all.
        int money = store.GetInt("Money", -1);
        // The parser decides which outcome is due: damage it still accepts must be loaded exactly
        // as parsed, and anything else must lead to the backup.
        if (engine::ParseSettings(damaged).Ok()) {
            EXPECT_EQ(store.Values(), engine::ParseSettings(damaged).Values);
        } else {
            EXPECT_EQ(money, 10) << "the backup, never half a damaged file";
        }
        // Removes files whose names start with "settings.dat.corrupt", so they cannot pile up over
        // the 200 rounds.
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind("settings.dat.corrupt", 0) == 0) {
                fs::remove(entry.path());
            }
        }
    }
    fs::remove_all(folder);
}

TEST_F(ParserFuzz, ScriptsNeverThrowAndNameTheirLine) {
    const std::string seed =
        "# a race\nframes 30\nuntil Before 10\nstart\nwait 1.5\nword cat\npress 0.5 0.5\nmove 0.25 0.75\n"
        "release\ntap 0.1 0.9\nclick SettingsButton\ndump out.json\nscreenshot s.png\nuntil Win\nquit\n";
    fuzz::Mutator m(1234);
    for (int round = 0; round < Rounds * 2; ++round) {
        std::string input = m.Bytes(seed);
        std::string error;
        auto script = app::ParseScript(input, "run.txt", error);
        if (script) {
            for (const auto& action : script->Actions) {
                EXPECT_GE(action.Line, 1);
                EXPECT_GE(action.Point.x, 0.0f);
                EXPECT_LE(action.Point.x, 1.0f);
                EXPECT_GE(action.Seconds, 0.0);
                EXPECT_GE(action.Count, 0);
            }
            continue;
        }
        // "run.txt:LINE: reason", with a line that exists.
        ASSERT_EQ(error.rfind("run.txt:", 0), 0u) << error;
        // 8 is the length of "run.txt:", so the search finds the colon after the number. In
        // "run.txt:12: reason" it stands at 10, and the two characters from 8 on give 12.
        size_t end = error.find(':', 8);
        ASSERT_NE(end, std::string::npos) << error;
        int line = std::stoi(error.substr(8, end - 8));
        // Text after the last line break counts as a line even when it is empty: the undamaged
        // seed has 15 breaks and so 16 lines.
        long lines = 1 + std::count(input.begin(), input.end(), '\n');
        EXPECT_GE(line, 1);
        EXPECT_LE(line, lines) << error;
        for (char c : error) {
            // Without the cast, a byte such as 0xff would be negative where char is signed and
            // would wrongly count as a control byte.
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20) << "control bytes are not echoed: " << error;
        }
    }
}

}  // namespace

// The fuzzers start from these files; each must pass its reader's first check (the settings checksum,
// the JSON and the format), or the fuzzer never reaches what lies behind it.
TEST_F(ParserFuzz, EverySeedOfTheFuzzersIsReadWhole) {
    const fs::path seeds = SPELLDASH_SOURCE_DIR "/tests/fuzz/seeds";
    content::RegisterTemplates();
    const fs::path words = Workspace("seeds");
    fs::create_directories(words / "vocabulary");
    WriteAll(words / "vocabulary" / "words.txt", "cat\ndog\nnote\n");
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(seeds)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        // The parent folder names the fuzzer, so a seed in level_fuzz/ goes to the level loader. A
        // new fuzzer needs a branch below, or its seeds are reported as failures.
        const std::string target = entry.path().parent_path().filename().string();
        const std::string bytes = ReadAll(entry.path());
        std::string error;
        SCOPED_TRACE(entry.path().string());
        if (target == "settings_fuzz") {
            auto parsed = engine::ParseSettings(bytes);
            EXPECT_TRUE(parsed.Ok()) << parsed.Error;
            // A seed may read as no values only if its text contains "end 0 ".
            EXPECT_FALSE(parsed.Values.empty() && bytes.find("end 0 ") == std::string::npos);
        } else if (target == "script_fuzz") {
            auto script = app::ParseScript(bytes, "run.txt", error);
            ASSERT_TRUE(script) << error;
            EXPECT_FALSE(script->Actions.empty());
        } else if (target == "level_fuzz") {
            auto level = content::LoadLevelFile(
                entry.path(), "levels/seed.json",
                [](std::string_view name) { return engine::Templates::Find(name) != nullptr; }, error);
            EXPECT_TRUE(level) << error;
        } else if (target == "configuration_fuzz") {
            auto configuration =
                content::LoadConfigurationFile(entry.path(), "configuration.json", words, error);
            EXPECT_TRUE(configuration) << error;
        } else {
            ADD_FAILURE() << "a seed for no known fuzzer";
        }
        ++checked;
    }
    // An emptied seeds folder would otherwise pass with nothing checked.
    EXPECT_GE(checked, 7);
    fs::remove_all(words);
}
