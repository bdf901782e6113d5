// Vocabulary costs: reading the shipped word list and building its lookup set (once per process, at the
// first level set-up), and judging one word (once per submitted word).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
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

// A list out of order (a vocabulary of the player's own, say) cannot be searched as it is: its lookup set
// keeps the places of its words in order, and a lookup reads words by place.
game::WordList ShuffledShippedList() {
    auto vocabulary = game::LoadVocabularyFile(ShippedList);
    std::vector<std::string_view> words(vocabulary->Words.begin(), vocabulary->Words.end());
    std::shuffle(words.begin(), words.end(), std::mt19937(7));
    game::WordList shuffled;
    for (std::string_view word : words) {
        shuffled.push_back(word);
    }
    return shuffled;
}

void VocabularyLookupSetOutOfOrder(benchmark::State& state) {
    const game::WordList words = ShuffledShippedList();
    for (auto _ : state) {
        game::WordSet set(words);
        benchmark::DoNotOptimize(set);
    }
}
BENCHMARK(VocabularyLookupSetOutOfOrder)->Unit(benchmark::kMillisecond);

void VocabularyLookupOutOfOrder(benchmark::State& state) {
    const game::WordList words = ShuffledShippedList();
    const game::WordSet set(words);
    const std::vector<std::string> submitted = {"cat",  "tea",  "stone", "notes", "onset", "etanos",
                                                "line", "lien", "cilp",  "xyz",   "seat",  "banana"};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(set.Contains(submitted[i]));
        i = (i + 1) % submitted.size();
    }
}
BENCHMARK(VocabularyLookupOutOfOrder)->Unit(benchmark::kNanosecond);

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
