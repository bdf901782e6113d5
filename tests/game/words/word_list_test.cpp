#include "game/words/word_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

using game::WordList;

namespace {

std::vector<std::string> Copy(const WordList& list) {
    std::vector<std::string> words;
    for (std::string_view word : list) {
        words.emplace_back(word);
    }
    return words;
}

// What the word list readers do: trim spaces around a word, leave out blank lines and comments.
std::string_view TrimmedOrNothing(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\r')) {
        line.remove_prefix(1);
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return line.starts_with('#') ? std::string_view() : line;
}

}  // namespace

TEST(WordList, HelloWorld) {
    WordList list;
    EXPECT_TRUE(list.empty());
    list.push_back("cat");
    list.push_back("");
    list.push_back("stone");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], "cat");
    EXPECT_EQ(list[1], "") << "the empty word is a word like any other";
    EXPECT_EQ(list[2], "stone");
    EXPECT_EQ(Copy(list), (std::vector<std::string>{"cat", "", "stone"}));

    EXPECT_EQ(list, (WordList{"cat", "", "stone"}));
    // The same letters cut into other words are another list.
    EXPECT_NE((WordList{"ab", "c"}), (WordList{"a", "bc"}));
    EXPECT_NE((WordList{"cat"}), (WordList{"cat", ""}));

    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list, WordList{});
    EXPECT_EQ(list.begin(), list.end());
}

struct LinesCase {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
};

void PrintTo(const LinesCase& c, std::ostream* os) {
    *os << c.name;
}

class WordListFromLines : public testing::TestWithParam<LinesCase> {};

TEST_P(WordListFromLines, KeepsWhatEachLineGivesInOrder) {
    const LinesCase& c = GetParam();
    WordList list = WordList::FromLines(c.text, TrimmedOrNothing);
    EXPECT_EQ(Copy(list), c.expected);

    // The same words pushed one by one make an equal list.
    WordList pushed;
    for (const std::string& word : c.expected) {
        pushed.push_back(word);
    }
    EXPECT_EQ(list, pushed);
}

INSTANTIATE_TEST_SUITE_P(
    WordList, WordListFromLines,
    testing::Values(LinesCase{"OneWordALine", "cat\ndog\nsun\n", {"cat", "dog", "sun"}},
                    LinesCase{"LastLineWithoutLineEnd", "cat\ndog", {"cat", "dog"}},
                    LinesCase{"EmptyText", "", {}}, LinesCase{"OnlyLinesLeftOut", "\n  \n# none\n", {}},
                    // Trimming and left-out lines move later words forward over bytes not yet kept.
                    LinesCase{"WordsMovedForward",
                              "  cat  \r\n\n# a comment\n\n   dog\nice cream\n\n  sun",
                              {"cat", "dog", "ice cream", "sun"}},
                    LinesCase{"FirstLinesLeftOut", "#\n#\n\n\nbus\n", {"bus"}},
                    LinesCase{"LongWord", std::string(300, 'a') + "\nb\n", {std::string(300, 'a'), "b"}}),
    [](const testing::TestParamInfo<LinesCase>& info) { return info.param.name; });

TEST(WordList, ALargeListReadFromLinesReadsBackEveryWord) {
    std::string text;
    std::vector<std::string> expected;
    for (int i = 0; i < 20000; ++i) {
        std::string word = "w" + std::to_string(i * 7919 % 100003);
        expected.push_back(word);
        text += (i % 3 == 0 ? "  " : "") + word + (i % 5 == 0 ? "\r\n\n" : "\n");
    }
    WordList list = WordList::FromLines(std::move(text), TrimmedOrNothing);
    ASSERT_EQ(list.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(list[i], expected[i]) << "word " << i;
    }
    // A copy is a list of its own.
    WordList copy = list;
    list.clear();
    EXPECT_EQ(Copy(copy), expected);
}

// A word of 255 bytes or more keeps its length aside; such words may come anywhere, also first among
// every 16 words, and are read back whole by place and in order, however the list was made.
TEST(WordList, WordsOfEveryLengthReadBackByPlaceAndInOrder) {
    std::vector<std::string> expected;
    std::string text;
    const size_t lengths[] = {0, 1, 254, 255, 256, 3, 1000, 255, 7, 254, 70000};
    for (int i = 0; i < 50; ++i) {
        const size_t length = lengths[i % std::size(lengths)];
        expected.push_back(std::string(length, static_cast<char>('a' + i % 26)));
        text += expected.back() + "\n";
    }
    WordList pushed;
    for (const std::string& word : expected) {
        pushed.push_back(word);
    }
    // Lines read from text cannot give the empty word; the rest are kept as pushed.
    WordList read = WordList::FromLines(text, [](std::string_view line) { return line; });
    std::vector<std::string> nonEmpty;
    std::copy_if(expected.begin(), expected.end(), std::back_inserter(nonEmpty),
                 [](const std::string& word) { return !word.empty(); });

    for (const auto& [list, words] : {std::pair{&pushed, &expected}, std::pair{&read, &nonEmpty}}) {
        ASSERT_EQ(list->size(), words->size());
        EXPECT_EQ(Copy(*list), *words);
        for (size_t i = 0; i < words->size(); ++i) {
            ASSERT_EQ((*list)[i], (*words)[i]) << "word " << i;
        }
    }
    // The same letters cut at another place past 255 bytes are another list.
    EXPECT_NE((WordList{std::string(300, 'a'), "aa"}), (WordList{std::string(301, 'a'), "a"}));
    EXPECT_EQ((WordList{std::string(300, 'a'), "aa"}), (WordList{std::string(300, 'a'), "aa"}));
}
