#pragma once

#include <filesystem>
#include <string>

#include "game/words/word_list.h"

namespace game {

/// The words most people know: assets/vocabulary/common.txt, one word a line, sorted, each also in the
/// game's vocabulary. The door letter sets are chosen to make several of them, and the built-in player
/// makes its free words from them, so it plays like a person rather than like a dictionary.
/// Read from `file` (vocabulary/common.txt under the assets folder when empty) on the first call and
/// kept; a missing or unreadable file is logged once and gives an empty list.
const WordList& CommonWords(const std::filesystem::path& file = {});

/// Reads a list of common words: lower-case a to z words, one a line; blank lines are skipped and any
/// other line is reported in `error` ("FILE:LINE: ...") and left out. False when the file cannot be read.
bool ReadCommonWords(const std::filesystem::path& file, WordList& words, std::string& error);

}  // namespace game
