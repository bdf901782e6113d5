// Level costs with the shipped hundred levels: reading and checking one level file (at every level
// load), building the level's scene from it (the rest of a load), and the author's check of every level.

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "content/level_check.h"
#include "content/level_file.h"
#include "content/level_scene.h"
#include "content/templates.h"
#include "engine/core/log.h"
#include "engine/platform/frame_loop.h"
#include "engine/render/renderers.h"
#include "engine/scene/template.h"
#include "game/level/game.h"
#include "game/model/scene_data.h"
#include "game/words/vocabulary.h"

namespace {

const std::string Assets = SPELLDASH_SOURCE_DIR "/assets";

std::vector<std::string> ShippedLevels() {
    return nlohmann::json::parse(std::ifstream(Assets + "/configuration.json"))["Levels"]
        .get<std::vector<std::string>>();
}

bool Known(std::string_view name) {
    return engine::Templates::Find(name) != nullptr;
}

void Setup() {
    engine::Log::SetEcho(false);
    engine::FrameLoop::ResetEngine();
    engine::Templates::Clear();
    content::RegisterTemplates(Assets);
}

/// One level file read and checked, averaged over all shipped levels.
void LevelFileLoad(benchmark::State& state) {
    Setup();
    const auto levels = ShippedLevels();
    size_t i = 0;
    for (auto _ : state) {
        std::string error;
        auto level =
            content::LoadLevelFile(Assets + "/levels/" + levels[i] + ".json", levels[i], Known, error);
        benchmark::DoNotOptimize(level);
        i = (i + 1) % levels.size();
    }
    state.counters["levels"] = static_cast<double>(levels.size());
}
BENCHMARK(LevelFileLoad)->Unit(benchmark::kMillisecond);

/// The last (largest) level read and built into a fresh scene, as a level load does. The road's mesh
/// is made when first drawn, so a run without a window never makes it; a windowed load also makes it
/// (in the frame the road is first drawn), counted in LevelReadAndBuildWithRoadMesh.
void ReadAndBuild(benchmark::State& state, bool roadMesh) {
    Setup();
    const auto levels = ShippedLevels();
    const std::string file = Assets + "/levels/" + levels.back() + ".json";
    for (auto _ : state) {
        std::string error;
        auto level = content::LoadLevelFile(file, levels.back(), Known, error);
        game::Game& game = content::BuildLevel(*level, std::make_shared<game::Configuration>(), Assets);
        if (roadMesh) {
            engine::MeshRenderer* road = game.SceneData->RoadMeshRenderer.Get();
            benchmark::DoNotOptimize(road->Mesh->Made().Vertices.data());
        }
        state.PauseTiming();
        engine::FrameLoop::ResetEngine();
        state.ResumeTiming();
    }
}
void LevelReadAndBuild(benchmark::State& state) {
    ReadAndBuild(state, false);
}
BENCHMARK(LevelReadAndBuild)->Unit(benchmark::kMillisecond);
void LevelReadAndBuildWithRoadMesh(benchmark::State& state) {
    ReadAndBuild(state, true);
}
BENCHMARK(LevelReadAndBuildWithRoadMesh)->Unit(benchmark::kMillisecond);

/// The author's check of every shipped level (what ./test runs), without the vocabulary's load.
void AuthorCheckAllLevels(benchmark::State& state) {
    Setup();
    const auto levels = ShippedLevels();
    auto vocabulary = game::LoadVocabularyFile(Assets + "/vocabulary/words.txt");
    vocabulary->BuildHashSet();
    content::LevelCheckContext context;
    context.AssetsDir = Assets;
    context.Vocabulary = vocabulary.get();
    context.Common = content::ReadBlockList(Assets + "/vocabulary/common.txt");
    size_t findings = 0;
    for (auto _ : state) {
        std::vector<content::LevelSummary> summaries(levels.size());
        for (size_t i = 0; i < levels.size(); ++i) {
            findings += content::CheckLevel(Assets + "/levels/" + levels[i] + ".json", levels[i], context,
                                            &summaries[i])
                            .size();
        }
        findings += content::CheckRepeats(summaries, 25).size();
        benchmark::DoNotOptimize(content::DifficultyTable(summaries));
    }
    state.counters["levels"] = static_cast<double>(levels.size());
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(AuthorCheckAllLevels)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
