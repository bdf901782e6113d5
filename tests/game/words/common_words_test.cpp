/*
 * Checks the reading of a common-word list, first on a small file written for the test and then on
 * the shipped one. The shipped list is held against the accepted vocabulary and the blocklist, so
 * a word added to it must also be in words.txt and must not be in blocklist.txt.
 */
#include "game/words/common_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "game/words/vocabulary.h"

namespace fs = std::filesystem;

TEST(CommonWords, AListIsReadWordByWordAndAStrayLineIsNamedAndLeftOut) {
    // The process id keeps test processes that run at the same time from writing to one file.
    fs::path file = fs::temp_directory_path() / ("common_words_" + std::to_string(::getpid()) + ".txt");
    std::ofstream(file) << "act\ncat\r\n\nSun\nten\n";
    game::WordList words;
    std::string error;
    ASSERT_TRUE(game::ReadCommonWords(file, words, error));
    EXPECT_EQ(words, (game::WordList{"act", "cat", "ten"}));
    EXPECT_EQ(error, file.string() + ":4: \"Sun\" is not a lower-case word (left out)");
    fs::remove(file);

    // words still holds three entries from the first read, so the check below shows that a failed
    // read empties it.
    EXPECT_FALSE(game::ReadCommonWords(file, words, error));
    EXPECT_TRUE(words.empty());
    EXPECT_EQ(error, file.string() + ": cannot open the file (missing or unreadable)");
}

// The game accepts every common word (the built-in player makes them and the doors promise them), and
// none of them is a word the game refuses to show.
TEST(CommonWords, TheShippedListIsPartOfTheVocabularyAndHasNoBlockedWord) {
    game::WordList common;
    std::string error;
    ASSERT_TRUE(game::ReadCommonWords(SPELLDASH_SOURCE_DIR "/assets/vocabulary/common.txt", common, error));
    EXPECT_EQ(error, "");
    EXPECT_GT(common.size(), 10000u) << "the smaller list has well over ten thousand words of 3 to 7 letters";

    auto vocabulary = game::LoadVocabularyFile(SPELLDASH_SOURCE_DIR "/assets/vocabulary/words.txt", {});
    // The set holds views and not copies, so vocabulary has to outlive it.
    std::set<std::string_view> accepted(vocabulary->Words.begin(), vocabulary->Words.end());
    std::vector<std::string> blocked;
    std::ifstream in(SPELLDASH_SOURCE_DIR "/tools/vocabulary/blocklist.txt");
    for (std::string line; std::getline(in, line);) {
        // Cuts off a trailing remark. Without a '#', find returns npos and the whole line is kept;
        // "word # why" ends up as "word" once the spaces are gone.
        line = line.substr(0, line.find('#'));
        line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
        if (!line.empty()) {
            blocked.push_back(line);
        }
    }
    ASSERT_FALSE(blocked.empty());
    for (std::string_view word : common) {
        EXPECT_TRUE(accepted.count(word)) << word << " is common but not accepted";
        EXPECT_TRUE(std::find(blocked.begin(), blocked.end(), word) == blocked.end())
            << word << " is blocked";
        EXPECT_TRUE(word.size() >= 3 && word.size() <= 7) << word;
    }
}
