/*
 * Keeps the engine's folders in layers by reading its sources as text. The test walks the .h and
 * .cpp files under engine, finds each file's folder in the ordered list and reports each include
 * that points to a folder further up. Findings are collected first and reported at the end, so one
 * run shows them all.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The engine's folders from the bottom up: a folder includes only itself and the folders before it.
const std::vector<std::string> EngineLayers = {"core",  "math",    "ecs",       "settings", "flow",
                                               "scene", "tween",   "animation", "audio",    "render",
                                               "input", "physics", "ui",        "platform"};

TEST(EngineLayering, EveryFolderIncludesOnlyTheFoldersBelowIt) {
    const fs::path engine = fs::path(SPELLDASH_SOURCE_DIR) / "engine";
    const std::regex include(R"(^\s*#\s*include\s*"engine/([a-z_]+)/)");
    std::vector<std::string> wrong;
    size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(engine)) {
        const fs::path& path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".h" && path.extension() != ".cpp")) {
            continue;
        }
        ++files;
        // The first part of the path below engine; a file lying directly in engine gives its own
        // name and is reported as unlisted.
        const std::string folder = fs::relative(path, engine).begin()->string();
        const auto layer = std::find(EngineLayers.begin(), EngineLayers.end(), folder);
        if (layer == EngineLayers.end()) {
            wrong.push_back(folder + "/ is not in the list of engine layers");
            continue;
        }
        std::ifstream in(path);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include)) {
                continue;
            }
            const auto target = std::find(EngineLayers.begin(), EngineLayers.end(), match[1].str());
            // Positions in the list are compared. An unknown folder gives end(), which lies after
            // every layer, so it is reported too.
            if (target > layer) {
                wrong.push_back(fs::relative(path, engine).string() + ":" + std::to_string(number) +
                                " includes engine/" + match[1].str() + ", a higher layer");
            }
        }
    }
    // Without this, a wrong path that held no sources would pass with nothing checked.
    EXPECT_GT(files, 50u) << "the engine's sources were not found under " << engine;
    for (const auto& finding : wrong) {
        ADD_FAILURE() << finding;
    }
}

}  // namespace
