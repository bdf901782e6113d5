// spelldash-author: the level author's tools.
//
//     spelldash-author check                 every level of assets/configuration.json
//     spelldash-author check FILE.json ...   those level files too
//
// Proves every level solvable and fair: each door's word can be made from its letters, and the letters
// make at least three other common words (assets/vocabulary/common.txt) for the boosts between doors;
// no door word comes back within --repeat-gap levels of the play order. Prints each finding as
// "FILE: route R checkpoint C: what is wrong", then the difficulty table of the levels, and exits with 1
// when there is any finding, so ./test fails on a level that a player could not finish.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "content/configuration_file.h"
#include "content/json_reader.h"
#include "content/level_check.h"
#include "content/templates.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "game/words/vocabulary.h"

namespace fs = std::filesystem;

namespace {

int Check(const fs::path& assets, const fs::path& blockList, const fs::path& commonList, size_t repeatGap,
          const std::vector<std::string>& extraFiles) {
    // Every loader is given the folder being checked: the skins, the configuration and its word list,
    // the levels and, while a level is built, the pictures of its doors.
    try {
        content::RegisterTemplates(assets);
    } catch (const content::LoadError& e) {
        std::printf("%s\n", e.what());
        return 1;
    }
    std::string error;
    auto configuration =
        content::LoadConfigurationFile(assets / "configuration.json", "configuration.json", assets, error);
    if (!configuration) {
        std::printf("%s\n", error.c_str());
        return 1;
    }
    if (!configuration->Vocabulary) {
        std::printf("configuration.json: Vocabulary: no word list named\n");
        return 1;
    }
    game::VocabularyAsset& vocabulary = *configuration->Vocabulary;
    if (vocabulary.Words.empty() && !game::LoadVocabulary(vocabulary)) {
        std::printf("configuration.json: Vocabulary: %s could not be read\n",
                    vocabulary.File.string().c_str());
        return 1;
    }
    vocabulary.BuildHashSet();

    content::LevelCheckContext context;
    context.AssetsDir = assets;
    context.Vocabulary = &vocabulary;
    if (!blockList.empty()) {
        if (!fs::is_regular_file(blockList)) {
            std::printf("%s: block list not found\n", blockList.string().c_str());
            return 1;
        }
        context.Blocked = content::ReadBlockList(blockList);
    }
    if (!fs::is_regular_file(commonList)) {
        std::printf("%s: list of common words not found\n", commonList.string().c_str());
        return 1;
    }
    context.Common = content::ReadBlockList(commonList);

    std::vector<std::pair<fs::path, std::string>> files;
    for (const auto& name : configuration->Levels) {
        files.emplace_back(assets / "levels" / (name + ".json"), fmt::format("levels/{}.json", name));
    }
    for (const auto& file : extraFiles) {
        files.emplace_back(file, file);
    }
    size_t findings = 0;
    std::vector<content::LevelSummary> played;
    for (size_t i = 0; i < files.size(); ++i) {
        const auto& [file, label] = files[i];
        content::LevelSummary summary;
        summary.Label = label;
        for (const auto& finding : content::CheckLevel(file, label, context, &summary)) {
            std::printf("%s\n", finding.c_str());
            ++findings;
        }
        // The repeat rule is about the play order: the configured levels, not extra files.
        if (i < configuration->Levels.size()) {
            played.push_back(std::move(summary));
        }
    }
    for (const auto& finding : content::CheckRepeats(played, repeatGap)) {
        std::printf("%s\n", finding.c_str());
        ++findings;
    }
    std::printf("\n%s\n", content::DifficultyTable(played).c_str());
    std::printf("%zu level files checked, %zu findings\n", files.size(), findings);
    return findings == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Spelldash level authoring tools"};
    cli.require_subcommand(1);
    CLI::App* check = cli.add_subcommand("check", "Check that every level loads and can be finished");
    std::string assets;
    std::string blockList;
    std::vector<std::string> files;
    std::string commonList;
    size_t repeatGap = 25;
    check->add_option("--assets", assets, "The assets folder, read for every file (default: the game's own)");
    check->add_option("--common", commonList,
                      "The common words a door's letters must make (default: vocabulary/common.txt in the "
                      "assets folder)");
    check->add_option("--repeat-gap", repeatGap, "Levels before a door word may be asked again (default 25)");
    check->add_option("--blocklist", blockList,
                      "Words no checkpoint may ask for (default: tools/vocabulary/blocklist.txt beside "
                      "the assets folder, when it is there)");
    check->add_option("files", files, "Further level files to check");
    CLI11_PARSE(cli, argc, argv);

    // A level's load errors come back as findings; the log's echo of them would print them twice.
    engine::Log::SetEcho(false);
    fs::path assetsDir = assets.empty() ? fs::path(engine::AssetsDir()) : fs::path(assets);
    fs::path blocks = blockList;
    if (blocks.empty()) {
        fs::path beside = assetsDir.parent_path() / "tools" / "vocabulary" / "blocklist.txt";
        if (fs::is_regular_file(beside)) {
            blocks = beside;
        }
    }
    fs::path common = commonList.empty() ? assetsDir / "vocabulary" / "common.txt" : fs::path(commonList);
    return Check(assetsDir, blocks, common, repeatGap, files);
}
