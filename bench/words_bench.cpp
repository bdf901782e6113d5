// Vocabulary costs: reading the shipped word list and building its lookup set (once per process, at the
// first level set-up), and judging one word (once per submitted word).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/words/vocabulary.h"

namespace {

const char* const ShippedList = SPELLDASH_SOURCE_DIR "/assets/vocabulary/words.txt";

void VocabularyLoadAndLookupSet(benchmark::State& state) {
    size_t words = 0;
    for (auto _ : state) {
        auto vocabulary = game::LoadVocabularyFile(ShippedList);
        vocabulary->BuildHashSet();
        words = vocabulary->Words.size();
        benchmark::DoNotOptimize(vocabulary->HashSet);
    }
    state.counters["words"] = static_cast<double>(words);
}
BENCHMARK(VocabularyLoadAndLookupSet)->Unit(benchmark::kMillisecond);

void VocabularyLookup(benchmark::State& state) {
    auto vocabulary = game::LoadVocabularyFile(ShippedList);
    vocabulary->BuildHashSet();
    // What players submit: real words, near misses and capitals, of the lengths a letter circle gives.
    const std::vector<std::string> submitted = {"cat",    "tea",  "stone", "notes", "onset",  "etanos",
                                                "pencil", "line", "lien",  "cilp",  "Pencil", "xyz",
                                                "rocket", "tone", "seat",  "stoa",  "banana", "ant"};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vocabulary->Contains(submitted[i]));
        i = (i + 1) % submitted.size();
    }
}
BENCHMARK(VocabularyLookup)->Unit(benchmark::kNanosecond);

// Not on any per-frame path; it walks the whole list when nothing long fits.
void VocabularyFindAnyWordWorstCase(benchmark::State& state) {
    auto vocabulary = game::LoadVocabularyFile(ShippedList);
    engine::Log::SetEcho(false);
    for (auto _ : state) {
        benchmark::DoNotOptimize(vocabulary->FindAnyWord("etanos", 7));
    }
}
BENCHMARK(VocabularyFindAnyWordWorstCase)->Unit(benchmark::kMillisecond);

}  // namespace
