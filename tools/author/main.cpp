// spelldash-author: the level author's tools.
//
//     spelldash-author check                 every level of assets/configuration.json
//     spelldash-author check FILE.json ...   those level files too
//
// Prints each finding as "FILE: route R checkpoint C: what is wrong" and exits with 1 when there is
// any, so ./test fails on a level that a player could not finish.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "content/configuration_file.h"
#include "content/level_check.h"
#include "content/templates.h"
#include "engine/core/log.h"
#include "engine/platform/paths.h"
#include "game/words/vocabulary.h"

namespace fs = std::filesystem;

namespace {

int Check(const fs::path& assets, const fs::path& blockList, const std::vector<std::string>& extraFiles) {
    content::RegisterTemplates();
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

    std::vector<std::pair<fs::path, std::string>> files;
    for (const auto& name : configuration->Levels) {
        files.emplace_back(assets / "levels" / (name + ".json"), fmt::format("levels/{}.json", name));
    }
    for (const auto& file : extraFiles) {
        files.emplace_back(file, file);
    }
    size_t findings = 0;
    for (const auto& [file, label] : files) {
        for (const auto& finding : content::CheckLevel(file, label, context)) {
            std::printf("%s\n", finding.c_str());
            ++findings;
        }
    }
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
    check->add_option("--assets", assets, "The assets folder (default: the game's own)");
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
    return Check(assetsDir, blocks, files);
}
