#include "game/words/vocabulary.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "tests/fresh_process.h"

using game::VocabularyAsset;

namespace {

VocabularyAsset Vocabulary(game::WordList words) {
    VocabularyAsset asset;
    asset.Words = std::move(words);
    return asset;
}

size_t WordLogLines() {
    size_t n = 0;
    for (const auto& line : engine::Log::Lines()) {
        if (line.Text.starts_with("Word: ")) {
            ++n;
        }
    }
    return n;
}

}  // namespace

TEST(Vocabulary, HelloWorld) {
    VocabularyAsset vocabulary = Vocabulary({"no", "tea", "seat"});
    EXPECT_FALSE(vocabulary.HashSet) << "a fresh asset has no lookup set until level set-up";
    EXPECT_TRUE(vocabulary.BuildHashSet());
    EXPECT_TRUE(vocabulary.Contains("tea"));
    EXPECT_FALSE(vocabulary.Contains("eat"));

    engine::Log::ClearCapture();
    EXPECT_EQ(vocabulary.FindAnyWord("etanos", 3), "tea");
    EXPECT_TRUE(engine::Log::Contains("Word: tea", engine::LogLevel::Info));
}

struct FindCase {
    const char* name;
    game::WordList words;
    const char* letters;
    int32_t minLength;
    std::optional<std::string> expected;
};

void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.name;
}

class FindAnyWord : public testing::TestWithParam<FindCase> {};

TEST_P(FindAnyWord, ReturnsFirstFitInArrayOrder) {
    const FindCase& c = GetParam();
    VocabularyAsset vocabulary = Vocabulary(c.words);
    engine::Log::ClearCapture();

    EXPECT_EQ(vocabulary.FindAnyWord(c.letters, c.minLength), c.expected);

    if (c.expected) {
        EXPECT_EQ(WordLogLines(), 1u);
        EXPECT_EQ(engine::Log::Lines().back().Text, "Word: " + *c.expected);
    } else {
        EXPECT_EQ(WordLogLines(), 0u) << "nothing is logged when no word fits";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Vocabulary, FindAnyWord,
    testing::Values(
        // The first fit wins, not the longest.
        FindCase{"FirstFitNotLongest", {"no", "tea", "seat"}, "etanos", 3, "tea"},
        FindCase{"ShortWordsPassWithLowerMinimum", {"no", "tea", "seat"}, "etanos", 2, "no"},
        FindCase{"MinimumAboveEveryWord", {"no", "tea", "seat"}, "etanos", 5, std::nullopt},
        // Each letter is used at most once.
        FindCase{"RepeatedLetterNeedsTwoTiles", {"tee"}, "etanos", 3, std::nullopt},
        FindCase{"SecondLetterMakesRepeatFit", {"tee"}, "etanose", 3, "tee"},
        // "onsets" takes o, n, s, e, t and then fails on its second s; "notes" needs them all back.
        FindCase{"CountsRestoredAfterLateFailure", {"onsets", "notes"}, "etanos", 3, "notes"},
        FindCase{
            "CountsRestoredAfterSeveralFailures", {"sass", "toast", "nest", "stone"}, "etanos", 3, "nest"},
        // The empty word fits any letters once the length test lets it through.
        FindCase{"EmptyWordWithZeroMinimum", {"", "tea"}, "etanos", 0, ""},
        FindCase{"EmptyWordWithNegativeMinimum", {"", "tea"}, "etanos", -4, ""},
        FindCase{"EmptyWordSkippedWithMinimumOne", {"", "tea"}, "etanos", 1, "tea"},
        FindCase{"EmptyLetters", {"a", "be"}, "", 0, std::nullopt},
        FindCase{"NoWordFits", {"zoo", "quiz"}, "etanos", 3, std::nullopt},
        FindCase{"EmptyVocabulary", {}, "etanos", 0, std::nullopt},
        // Letters are compared exactly: a capital is another letter.
        FindCase{"CapitalIsAnotherLetter", {"Tea", "tea"}, "etanos", 3, "tea"},
        FindCase{"CapitalLettersOffered", {"tea"}, "ETANOS", 3, std::nullopt}),
    [](const testing::TestParamInfo<FindCase>& info) { return info.param.name; });

TEST(Vocabulary, FindAnyWordLeavesNoStateBetweenCalls) {
    VocabularyAsset vocabulary = Vocabulary({"tee", "tea"});
    EXPECT_EQ(vocabulary.FindAnyWord("etanos", 3), "tea");
    EXPECT_EQ(vocabulary.FindAnyWord("etanose", 3), "tee");
    EXPECT_EQ(vocabulary.FindAnyWord("etanos", 3), "tea");
}

TEST(Vocabulary, LookupSetBuiltOnceForDistinctWords) {
    VocabularyAsset vocabulary = Vocabulary({"cat", "dog", "sun"});
    EXPECT_TRUE(vocabulary.BuildHashSet());
    const auto* built = &*vocabulary.HashSet;
    for (int level = 0; level < 3; ++level) {
        EXPECT_FALSE(vocabulary.BuildHashSet()) << "level " << level << " rebuilt a set that was whole";
    }
    EXPECT_EQ(&*vocabulary.HashSet, built);

    // A set whose size no longer matches the words is built anew.
    vocabulary.Words.push_back("bus");
    EXPECT_TRUE(vocabulary.BuildHashSet());
    EXPECT_TRUE(vocabulary.Contains("bus"));
}

TEST(Vocabulary, DuplicateWordRebuildsLookupSetEveryLevel) {
    VocabularyAsset vocabulary = Vocabulary({"cat", "dog", "cat"});
    for (int level = 0; level < 3; ++level) {
        EXPECT_TRUE(vocabulary.BuildHashSet()) << "level " << level;
        EXPECT_EQ(vocabulary.HashSet->Size(), 2u);
        EXPECT_TRUE(vocabulary.Contains("cat"));
        EXPECT_TRUE(vocabulary.Contains("dog"));
    }
}

TEST(Vocabulary, LookupIsCaseSensitive) {
    VocabularyAsset lower = Vocabulary({"cat"});
    lower.BuildHashSet();
    EXPECT_TRUE(lower.Contains("cat"));
    EXPECT_FALSE(lower.Contains("Cat"));
    EXPECT_FALSE(lower.Contains("CAT"));

    VocabularyAsset capital = Vocabulary({"Cat"});
    capital.BuildHashSet();
    EXPECT_FALSE(capital.Contains("cat"));
    // Neither a prefix nor an extension of a word is the word.
    EXPECT_FALSE(lower.Contains("ca"));
    EXPECT_FALSE(lower.Contains("cats"));
    EXPECT_FALSE(lower.Contains(""));
}

TEST(Vocabulary, LookupSetHoldsEveryWordOfALargeListAndNothingElse) {
    // Every word of one to three letters, each given twice, and the empty word once.
    game::WordList words{""};
    for (char a = 'a'; a <= 'z'; ++a) {
        for (char b = 'a' - 1; b <= 'z'; ++b) {
            for (char c = 'a' - 1; c <= 'z'; ++c) {
                std::string w(1, a);
                if (b >= 'a') {
                    w += b;
                    if (c >= 'a') {
                        w += c;
                    }
                } else if (c >= 'a') {
                    continue;
                }
                words.push_back(w);
                words.push_back(w);
            }
        }
    }
    game::WordSet set(words);
    EXPECT_EQ(set.Size(), 1u + 26u + 26u * 26u + 26u * 26u * 26u);
    for (std::string_view w : words) {
        ASSERT_TRUE(set.Contains(w)) << w;
    }
    for (const char* absent : {"abcd", "zzzz", "A", "a ", "`", "{{", "aaaaaaaaaaaaaaaaaaaaaaaaa"}) {
        EXPECT_FALSE(set.Contains(absent)) << absent;
    }
    const game::WordList cat = {"cat"};
    EXPECT_FALSE(game::WordSet(cat).Contains(""));
    EXPECT_FALSE(game::WordSet().Contains("cat"));
}

// What every lookup set must answer like: a plain set of the same words, asked for each word and for
// what is one letter off it (a letter more, one less, the last one changed either way).
struct SetCase {
    const char* name;
    std::vector<std::string> words;
    /// The list is in byte order, so the set searches it as it is and holds nothing of its own.
    bool inOrder;
};

void PrintTo(const SetCase& c, std::ostream* os) {
    *os << c.name;
}

namespace {

// count words "w" and a number, the i-th of them numbered i * step % modulo.
std::vector<std::string> Numbered(int count, int step, int modulo) {
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) {
        words.push_back("w" + std::to_string(i * step % modulo));
    }
    return words;
}

std::vector<std::string> Ordered(std::vector<std::string> words) {
    std::sort(words.begin(), words.end());
    return words;
}

// Words long enough to keep their length aside, among short ones and across every 16th word.
std::vector<std::string> WithLongWords() {
    std::vector<std::string> words = Numbered(60, 7, 1009);
    for (size_t length : {254u, 255u, 256u, 700u}) {
        words.push_back(std::string(length, 'm'));
        words.push_back(std::string(length, 'w') + "x");
    }
    return words;
}

}  // namespace

class WordSetAnswers : public testing::TestWithParam<SetCase> {};

TEST_P(WordSetAnswers, AsAPlainSetOfTheSameWords) {
    const SetCase& c = GetParam();
    game::WordList list;
    for (const std::string& word : c.words) {
        list.push_back(word);
    }
    const std::set<std::string, std::less<>> reference(c.words.begin(), c.words.end());
    const game::WordSet set(list);
    EXPECT_EQ(set.Size(), reference.size());
    EXPECT_EQ(set.Bytes() == 0, c.inOrder);

    std::vector<std::string> probes = {"", "a", "w", "zzzz", "\x7f", "\xff"};
    for (const std::string& word : c.words) {
        probes.push_back(word);
        probes.push_back(word + "a");
        probes.push_back(word + "\xff");
        if (!word.empty()) {
            probes.push_back(word.substr(0, word.size() - 1));
            std::string changed = word;
            ++changed.back();
            probes.push_back(changed);
            changed.back() = static_cast<char>(changed.back() - 2);
            probes.push_back(changed);
        }
    }
    for (const std::string& probe : probes) {
        ASSERT_EQ(set.Contains(probe), reference.contains(probe)) << "\"" << probe << "\"";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Vocabulary, WordSetAnswers,
    testing::Values(SetCase{"Empty", {}, true}, SetCase{"OneWord", {"cat"}, true},
                    SetCase{"EmptyWordFirst", {"", "cat", "dog"}, true},
                    SetCase{"InOrder", Ordered(Numbered(200, 1, 1009)), true},
                    // Repeats can fall on either side of every 16th word.
                    SetCase{"InOrderWithRepeats", Ordered(Numbered(300, 1, 97)), true},
                    SetCase{"OutOfOrder", Numbered(200, 7, 1009), false},
                    SetCase{"OutOfOrderWithRepeats", Numbered(300, 7, 97), false},
                    SetCase{"InOrderWithLongWords", Ordered(WithLongWords()), true},
                    SetCase{"OutOfOrderWithLongWords", WithLongWords(), false},
                    // Bytes above 0x7f come after every letter, as they do in the shipped list's order.
                    SetCase{"HighBytes", {"caf\xc3\xa9", "cafe", "\xc3\xa9t\xc3\xa9"}, false},
                    SetCase{"HighBytesInOrder", {"cafe", "caf\xc3\xa9", "\xc3\xa9t\xc3\xa9"}, true}),
    [](const testing::TestParamInfo<SetCase>& info) { return info.param.name; });

// The lookup set answers from its vocabulary's own words, so a copy, or a vocabulary moved into a
// new place, keeps answering after the original is gone.
TEST(Vocabulary, CopiedOrMovedVocabularyKeepsAnsweringAfterTheOriginalIsGone) {
    // Out of order with a repeat (the set keeps places of its own) and in order (it searches the list).
    for (const game::WordList& words : {game::WordList{"cat", "dog", "cat"}, game::WordList{"cat", "dog"}}) {
        const bool repeat = words.size() == 3;
        auto original = std::make_unique<VocabularyAsset>(Vocabulary(words));
        original->BuildHashSet();
        VocabularyAsset copy = *original;
        VocabularyAsset assigned;
        assigned = *original;
        VocabularyAsset moved = std::move(*original);
        original.reset();
        for (VocabularyAsset* v : {&copy, &assigned, &moved}) {
            EXPECT_TRUE(v->Contains("cat"));
            EXPECT_TRUE(v->Contains("dog"));
            EXPECT_FALSE(v->Contains("cow"));
            // A list that holds a word twice still gets a new set at the next level set-up.
            EXPECT_EQ(v->BuildHashSet(), repeat);
        }
    }
}

TEST(VocabularyDeathTest, ContainsBeforeTheSetIsBuiltIsAProgrammerError) {
    VocabularyAsset vocabulary = Vocabulary({"cat"});
    EXPECT_DEATH(vocabulary.Contains("cat"), "before BuildHashSet");
}

class WordListFile : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        _dir = std::filesystem::temp_directory_path() /
               (std::string("spelldash_vocabulary_") + info->name() + "_" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override {
        std::filesystem::remove_all(_dir);
        FreshProcess::TearDown();
    }

    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        std::filesystem::path path = _dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    std::filesystem::path _dir;
};

TEST_F(WordListFile, ReadsOneWordALineAndSaysWhereBadLinesAre) {
    auto file = Write("words.txt",
                      "\xEF\xBB\xBF"
                      "cat\r\n  dog \n\n\t\nice cream\nsun\x01\nbus");
    game::WordList words{"stale"};

    game::WordListReport report = game::ReadWordList(file, words);

    EXPECT_TRUE(report.Ok);
    EXPECT_EQ(words, (game::WordList{"cat", "dog", "bus"}));
    EXPECT_EQ(report.SkippedLines, 2u);
    EXPECT_TRUE(engine::Log::Contains(file.string() + ":5: line skipped, a word cannot hold a space",
                                      engine::LogLevel::Warning));
    EXPECT_TRUE(engine::Log::Contains(file.string() + ":6: line skipped, a word cannot hold a control",
                                      engine::LogLevel::Warning));
}

TEST_F(WordListFile, KeepsCaseAndOrderAsWritten) {
    auto file = Write("words.txt", "zebra\nApple\napple\nzebra\n");
    auto vocabulary = game::LoadVocabularyFile(file);
    EXPECT_EQ(vocabulary->Words, (game::WordList{"zebra", "Apple", "apple", "zebra"}));
    EXPECT_FALSE(vocabulary->HashSet);
}

TEST_F(WordListFile, MissingOrUnreadableFileIsAnErrorNamingIt) {
    for (const std::filesystem::path& file : {_dir / "missing.txt", _dir}) {
        engine::Log::ClearCapture();
        auto vocabulary = std::make_unique<VocabularyAsset>();
        vocabulary->File = file;
        vocabulary->Words = {"stale"};

        EXPECT_FALSE(game::LoadVocabulary(*vocabulary)) << file;
        EXPECT_TRUE(vocabulary->Words.empty()) << "a failed load must not keep old words";
        EXPECT_TRUE(engine::Log::Contains("Vocabulary: word list " + file.string(), engine::LogLevel::Error))
            << file;
        // The game carries on: the empty vocabulary still answers.
        vocabulary->BuildHashSet();
        EXPECT_FALSE(vocabulary->Contains("cat"));
    }
}

// Where each word starts is held in 32 bits: a larger file is refused before any of it is read.
TEST_F(WordListFile, AFileOver4GiBIsRefusedNamingIt) {
    auto file = Write("huge.txt", "cat\n");
    std::filesystem::resize_file(file, (uint64_t{1} << 32) + 1);  // sparse: no disk is used
    auto vocabulary = std::make_unique<VocabularyAsset>();
    vocabulary->File = file;
    vocabulary->Words = {"stale"};

    EXPECT_FALSE(game::LoadVocabulary(*vocabulary));
    EXPECT_TRUE(vocabulary->Words.empty());
    EXPECT_TRUE(
        engine::Log::Contains(file.string() + " is too large for a word list", engine::LogLevel::Error));
}

TEST_F(WordListFile, NamesMayHoldSpacesAndAMissingNamesFileIsReported) {
    auto words = Write("words.txt", "cat\n");
    auto names = Write("names.txt", "Ann Lee\nBo\n");
    auto vocabulary = game::LoadVocabularyFile(words, names);
    EXPECT_EQ(vocabulary->Names, (game::WordList{"Ann Lee", "Bo"}));

    engine::Log::ClearCapture();
    vocabulary = game::LoadVocabularyFile(words, _dir / "no_names.txt");
    EXPECT_EQ(vocabulary->Words, game::WordList{"cat"});
    EXPECT_TRUE(engine::Log::Contains("names file", engine::LogLevel::Error));
}

class ShippedVocabulary : public testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Log::ClearCapture();
        _vocabulary = game::LoadVocabularyFile(Root() / "assets/vocabulary/words.txt");
        _vocabulary->BuildHashSet();
    }
    static void TearDownTestSuite() { _vocabulary.reset(); }
    static std::filesystem::path Root() { return SPELLDASH_SOURCE_DIR; }

    static inline std::unique_ptr<VocabularyAsset> _vocabulary;
};

TEST_F(ShippedVocabulary, IsABroadSortedListOfLowerCaseWords) {
    const auto& words = _vocabulary->Words;
    ASSERT_GT(words.size(), 100000u);
    EXPECT_FALSE(engine::Log::Contains("skipped")) << "the shipped list has lines that are not words";
    EXPECT_FALSE(_vocabulary->BuildHashSet()) << "a duplicate would rebuild the lookup set at every level";
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string_view w = words[i];
        ASSERT_GE(w.size(), 3u) << "line " << i + 1 << ": " << w;
        ASSERT_TRUE(std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            << "line " << i + 1 << ": " << w;
        if (i > 0) {
            ASSERT_LT(words[i - 1], w) << "line " << i + 1;
        }
    }
    for (const char* everyday : {"cat", "run", "word", "race", "faster", "not", "one", "line", "lie"}) {
        EXPECT_TRUE(_vocabulary->Contains(everyday)) << everyday;
    }
    for (const char* notAWord : {"etc", "approx", "mph", "xiv", "grep", "dont"}) {
        EXPECT_FALSE(_vocabulary->Contains(notAWord)) << notAWord;
    }
}

// Every word of the shipped list is accepted, and what is one letter off a word is accepted exactly when
// it is itself a word of the list.
TEST_F(ShippedVocabulary, JudgesEveryWordAndItsNearMissesAsAPlainSetDoes) {
    const auto& words = _vocabulary->Words;
    const std::unordered_set<std::string_view> reference(words.begin(), words.end());
    for (std::string_view word : words) {
        ASSERT_TRUE(_vocabulary->Contains(word)) << word;
        std::string longer = std::string(word) + "s";
        std::string shorter(word.substr(0, word.size() - 1));
        std::string changed(word);
        changed.back() = changed.back() == 'z' ? 'a' : static_cast<char>(changed.back() + 1);
        for (const std::string& probe : {longer, shorter, changed}) {
            ASSERT_EQ(_vocabulary->Contains(probe), reference.contains(probe)) << probe;
        }
    }
}

TEST_F(ShippedVocabulary, HoldsNoBlockedWord) {
    std::ifstream in(Root() / "tools/vocabulary/blocklist.txt");
    ASSERT_TRUE(in);
    size_t checked = 0;
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        std::erase_if(line, [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
        if (!line.empty()) {
            EXPECT_FALSE(_vocabulary->Contains(line)) << line;
            ++checked;
        }
    }
    EXPECT_GT(checked, 50u);
}

TEST_F(ShippedVocabulary, EveryTargetWordIsAcceptedAndHasItsPicture) {
    std::ifstream in(Root() / "assets/pictures/targets.json");
    ASSERT_TRUE(in);
    nlohmann::json document = nlohmann::json::parse(in);
    const auto& targets = document.at("targets");
    ASSERT_GE(targets.size(), 48u);

    std::map<size_t, size_t> byLength;
    for (const auto& target : targets) {
        std::string word = target.at("word");
        ++byLength[word.size()];
        EXPECT_EQ(target.at("length").get<size_t>(), word.size()) << word;
        EXPECT_TRUE(_vocabulary->Contains(word)) << word;

        std::filesystem::path picture = Root() / "assets" / target.at("picture").get<std::string>();
        std::ifstream png(picture, std::ios::binary);
        ASSERT_TRUE(png) << picture;
        // The PNG signature, then the IHDR chunk with the width and height (big-endian).
        unsigned char header[24] = {};
        png.read(reinterpret_cast<char*>(header), sizeof header);
        ASSERT_EQ(std::string(reinterpret_cast<char*>(header) + 1, 3), "PNG") << picture;
        unsigned width = header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19];
        unsigned height = header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23];
        EXPECT_GE(width, 64u) << picture;
        EXPECT_EQ(width, height) << picture;
    }
    // Early levels ask for 3- and 4-letter words, later ones for 5- and 6-letter words.
    for (size_t length = 3; length <= 6; ++length) {
        EXPECT_GE(byLength[length], 8u) << "targets of " << length << " letters";
    }
    // The tutorial's letters must each make a pictured word.
    auto pictured = [&](const char* letters, int32_t minLength) {
        VocabularyAsset targetWords;
        for (const auto& target : targets) {
            targetWords.Words.push_back(target.at("word").get<std::string>());
        }
        return targetWords.FindAnyWord(letters, minLength);
    };
    EXPECT_TRUE(pictured("etanos", 3));
    EXPECT_EQ(pictured("cilpen", 6), "pencil");
}

// A list read on a worker thread logs nothing there; once taken on the main thread it is the asset an
// in-line load gives, logging the same lines in the same order, with the lookup set already built.
TEST_F(WordListFile, AListReadAheadOnAWorkerIsTheSameAsOneLoadedInLine) {
    const std::pair<const char*, std::string> files[] = {
        {"good.txt", "cat\ndog\ncat\nsun\n"},
        {"bad_lines.txt", "cat\nice cream\nsun\x01\ndog\n"},
        {"empty.txt", ""},
        {"missing.txt", ""},
    };
    for (const auto& [name, bytes] : files) {
        const std::filesystem::path file =
            std::string(name) == "missing.txt" ? _dir / name : Write(name, bytes);
        engine::Log::ClearCapture();
        auto inLine = game::LoadVocabularyFile(file);
        const std::vector<engine::LogLine> expectedLines = engine::Log::Lines();
        engine::Log::ClearCapture();

        std::unique_ptr<game::PreparedVocabulary> prepared;
        std::thread worker([&] { prepared = game::PrepareVocabulary(file); });
        worker.join();
        EXPECT_TRUE(engine::Log::Lines().empty()) << name << ": the worker wrote to the log";

        auto taken = game::TakeVocabulary(*prepared);
        const std::vector<engine::LogLine>& lines = engine::Log::Lines();
        ASSERT_EQ(lines.size(), expectedLines.size()) << name;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].Level, expectedLines[i].Level) << name;
            EXPECT_EQ(lines[i].Text, expectedLines[i].Text) << name;
        }
        EXPECT_EQ(taken->Name, inLine->Name) << name;
        EXPECT_EQ(taken->File, inLine->File) << name;
        EXPECT_EQ(taken->Words, inLine->Words) << name;
        ASSERT_TRUE(taken->HashSet) << name;
        // The set answers from the taken words, after what it was built on is gone.
        prepared.reset();
        for (std::string_view word : inLine->Words) {
            EXPECT_TRUE(taken->Contains(word)) << name << ": " << word;
        }
        EXPECT_FALSE(taken->Contains("ice cream")) << name;
        EXPECT_FALSE(taken->Contains("")) << name;
        // Level set-up keeps a set that holds every word; a list with a duplicate still gets a new one,
        // as a set built at set-up would.
        const bool hasDuplicate = std::string(name) == "good.txt";
        EXPECT_EQ(taken->BuildHashSet(), hasDuplicate) << name;
    }
}
