#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/render/sprite.h"
#include "game/model/word_asset.h"
#include "game/words/word_list.h"

namespace game {

/// The vocabulary's lookup set: a set of distinct words that answers "is this a word?". It keeps no copy
/// of the words and answers from the list it was built on, which must stay as it was for as long as the
/// set answers (VocabularyAsset keeps the two together). A list in byte order (the shipped one is) is
/// searched as it is, and the set holds nothing of its own; a list out of order gets the places of its
/// distinct words in order, 4 bytes a word.
class WordSet {
public:
    WordSet() = default;
    /// The distinct words of words; a word given twice is held once.
    explicit WordSet(const WordList& words);
    /// A set answers from the list it was built on, so it cannot be built on a temporary one.
    explicit WordSet(WordList&&) = delete;
    /// The same set, answering from `words`: a copy of the list the other set was built on.
    WordSet(const WordSet& other, const WordList& words) : WordSet(other) { _words = &words; }

    bool Contains(std::string_view word) const;
    /// Number of distinct words.
    size_t Size() const { return _size; }
    bool Empty() const { return _size == 0; }
    /// Bytes the set holds beside the words themselves.
    size_t Bytes() const { return _order.capacity() * sizeof(uint32_t); }

private:
    const WordList* _words = nullptr;
    /// Whether the list is in byte order, and so searched as it is.
    bool _sorted = false;
    /// For a list out of order: the places of its distinct words, in the words' byte order.
    std::vector<uint32_t> _order;
    size_t _size = 0;
};

/// The words the game accepts from the player. Shared by every level and kept for the whole process,
/// so the lookup set, once built, stays with it from level to level.
///
/// Words are compared exactly, byte for byte: "Cat" is not "cat". The shipped list is lower case, as are
/// the letters the checkpoints offer.
class VocabularyAsset : public engine::Object {
public:
    VocabularyAsset() = default;
    // The lookup set answers from Words, so a copy's set answers from the copy's words.
    VocabularyAsset(const VocabularyAsset& other);
    VocabularyAsset& operator=(const VocabularyAsset& other);
    VocabularyAsset(VocabularyAsset&& other) noexcept;
    VocabularyAsset& operator=(VocabularyAsset&& other) noexcept;
    ~VocabularyAsset() override = default;

    /// The word list file, one word a line (for the shipped game: assets/vocabulary/words.txt).
    std::filesystem::path File;
    /// The vocabulary in file order. The order matters to FindAnyWord.
    WordList Words;
    /// Lookup set with the words of Words; absent until BuildHashSet runs at level set-up.
    std::optional<WordSet> HashSet;
    /// A second list, of names. Carried along, not used by the game.
    std::filesystem::path NamesFile;
    WordList Names;

    /// Level set-up: builds HashSet from Words when it is absent or when its size differs from the
    /// length of Words; otherwise keeps it. Returns true when it built a new set. A list that holds a
    /// word twice therefore gets a new set at every level set-up.
    bool BuildHashSet();

    /// Whether the lookup set holds the word. Needs the set built (BuildHashSet).
    bool Contains(std::string_view word) const;

    /// Bytes held by the words, the names and the lookup set.
    size_t Bytes() const;

    /// The first word of Words, in array order, that is at least minLength characters long and can be
    /// spelled from letters with each letter used at most once; none when no word fits. Logs
    /// "Word: " and the word when it finds one. minLength of 0 or less lets every word through the
    /// length test, the empty word included.
    std::optional<std::string> FindAnyWord(std::string_view letters, int32_t minLength) const;
};

/// The picture at `relativeFile` under `assetsDir` (the game's assets folder when empty) as a sprite.
/// Each file is read once per process and the sprite shared. A missing or unreadable file is logged as an
/// error naming it, and a plain light sprite stands in, so the checkpoint still shows an empty frame
/// rather than nothing.
std::shared_ptr<engine::Sprite> LoadWordSprite(const std::string& relativeFile,
                                               const std::filesystem::path& assetsDir = {});

/// What reading a word list found. Ok is false only when the file could not be read at all.
struct WordListReport {
    bool Ok = false;
    /// Why the file could not be read, naming the file; empty when Ok.
    std::string Error;
    /// Lines left out because they cannot be a word (inner spaces, control characters), each reported
    /// as "FILE:LINE: ..." in the log.
    size_t SkippedLines = 0;
};

/// Log lines kept to be written later, in order: the log belongs to the main thread, so a list read on
/// a worker hands its lines over with its words.
using DeferredLog = std::vector<engine::LogLine>;

/// Writes the kept lines to the log, in order, and empties `lines`. Main thread.
void WriteDeferredLog(DeferredLog& lines);

/// Reads a word list: one word a line, surrounding spaces and a Windows line end trimmed, blank lines
/// ignored, no case folding. Replaces the contents of words. Never throws. Skipped lines are logged, or
/// kept in `deferred` when it is given (then nothing of the engine is touched and any thread may call).
WordListReport ReadWordList(const std::filesystem::path& file, WordList& words,
                            DeferredLog* deferred = nullptr);

/// Fills Words from File and Names from NamesFile (when set), clearing HashSet. On a missing or
/// unreadable file it logs an error naming the file and leaves that list empty, so the game still
/// runs (accepting only target words). Returns false when a file could not be read.
bool LoadVocabulary(VocabularyAsset& asset);

/// A vocabulary asset read from a word list file (and optionally a names file); see LoadVocabulary.
std::unique_ptr<VocabularyAsset> LoadVocabularyFile(const std::filesystem::path& file,
                                                    const std::filesystem::path& namesFile = {});

/// A word list read ahead, with its lookup set built and the lines its reading would have logged: all
/// the slow part of LoadVocabularyFile, done without touching the engine, so that it can run on a
/// worker thread while the window opens. Neither copied nor moved: the set answers from Words.
struct PreparedVocabulary {
    PreparedVocabulary() = default;
    PreparedVocabulary(const PreparedVocabulary&) = delete;
    PreparedVocabulary& operator=(const PreparedVocabulary&) = delete;

    std::filesystem::path File;
    WordList Words;
    std::optional<WordSet> HashSet;
    /// What LoadVocabulary would have logged, for TakeVocabulary to write.
    DeferredLog Log;
};

/// Reads `file` as LoadVocabularyFile does (no names file), and builds the lookup set. Any thread.
std::unique_ptr<PreparedVocabulary> PrepareVocabulary(const std::filesystem::path& file);

/// The asset LoadVocabularyFile(prepared.File) returns, made from what was read ahead: the same words,
/// the lookup set already built, and the same lines logged, now. Main thread.
std::unique_ptr<VocabularyAsset> TakeVocabulary(PreparedVocabulary& prepared);

}  // namespace game
