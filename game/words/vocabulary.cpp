#include "game/words/vocabulary.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/texture.h"

namespace game {

namespace {

// A broken file can have thousands of bad lines; the first few say enough.
constexpr size_t MaxReportedLines = 10;

bool IsTrimmable(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsTrimmable(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsTrimmable(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A word is what a player can spell from tiles: no spaces and no control characters. Anything else
// (letters of any script, in UTF-8) is left to the list's author. Names may hold spaces.
const char* WhyNotAnEntry(std::string_view entry, bool allowSpaces) {
    // Fast pass without early exit (the compiler vectorises it): nearly every line is clean.
    bool suspect = false;
    for (char c : entry) {
        auto byte = static_cast<unsigned char>(c);
        suspect |= (byte <= 0x20) | (byte == 0x7f);
    }
    if (!suspect) {
        return nullptr;
    }
    for (char c : entry) {
        auto byte = static_cast<unsigned char>(c);
        if (!allowSpaces && (byte == ' ' || byte == '\t')) {
            return "a word cannot hold a space";
        }
        if (byte < 0x20 || byte == 0x7f) {
            return "a word cannot hold a control character";
        }
    }
    return nullptr;
}

std::string Shown(const std::filesystem::path& file) {
    return file.string();
}

bool ReadWhole(const std::filesystem::path& file, std::string& text, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        error = fmt::format("{} does not exist", Shown(file));
        return false;
    }
    if (std::filesystem::is_directory(file, ec)) {
        error = fmt::format("{} is a folder, not a file", Shown(file));
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = fmt::format("cannot open {}: {}", Shown(file), std::strerror(errno));
        return false;
    }
    // One read of the whole file: the shipped list is about a megabyte and is read at start-up.
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0) {
        error = fmt::format("cannot read {}", Shown(file));
        return false;
    }
    // A word list holds where each word starts in 32 bits.
    if (static_cast<uint64_t>(size) > UINT32_MAX) {
        error = fmt::format("{} is too large for a word list ({} bytes, at most 4 GiB)", Shown(file), size);
        return false;
    }
    text.resize(static_cast<size_t>(size));
    in.read(text.data(), size);
    if (in.gcount() != size) {
        error = fmt::format("cannot read {}", Shown(file));
        return false;
    }
    return true;
}

}  // namespace

WordSet::WordSet(const WordList& words) : _words(&words) {
    assert(words.size() <= UINT32_MAX && "WordSet: word list too large");
    // A list in byte order needs nothing built: a binary search over the list itself answers in well
    // under a microsecond.
    _sorted = true;
    std::string_view before;
    for (std::string_view word : words) {
        const int order = word.compare(before);
        if (order < 0) {
            _sorted = false;
            break;
        }
        _size += _size == 0 || order > 0 ? 1 : 0;
        before = word;
    }
    if (_sorted) {
        return;
    }
    // The list's words in order of their bytes, found once through views of every word (freed on
    // return): a word found by its place walks up to 15 lengths, too slow for the sort's compares.
    std::vector<std::string_view> views(words.begin(), words.end());
    _order.resize(views.size());
    for (size_t i = 0; i < _order.size(); ++i) {
        _order[i] = static_cast<uint32_t>(i);
    }
    std::sort(_order.begin(), _order.end(), [&](uint32_t a, uint32_t b) { return views[a] < views[b]; });
    _order.erase(std::unique(_order.begin(), _order.end(),
                             [&](uint32_t a, uint32_t b) { return views[a] == views[b]; }),
                 _order.end());
    _order.shrink_to_fit();
    _size = _order.size();
}

bool WordSet::Contains(std::string_view word) const {
    if (_words == nullptr) {
        return false;
    }
    const WordList& words = *_words;
    if (_sorted) {
        return words.SortedContains(word);
    }
    // A list changed under the set (it is rebuilt at the next level set-up) answers no, never reads
    // past its end.
    auto at = std::partition_point(_order.begin(), _order.end(), [&](uint32_t place) {
        return place < words.size() && words[place] < word;
    });
    return at != _order.end() && *at < words.size() && words[*at] == word;
}

VocabularyAsset::VocabularyAsset(const VocabularyAsset& other)
    : engine::Object(other),
      File(other.File),
      Words(other.Words),
      NamesFile(other.NamesFile),
      Names(other.Names) {
    if (other.HashSet) {
        HashSet.emplace(*other.HashSet, Words);
    }
}

VocabularyAsset& VocabularyAsset::operator=(const VocabularyAsset& other) {
    if (this != &other) {
        *this = VocabularyAsset(other);
    }
    return *this;
}

VocabularyAsset::VocabularyAsset(VocabularyAsset&& other) noexcept
    : engine::Object(other),
      File(std::move(other.File)),
      Words(std::move(other.Words)),
      NamesFile(std::move(other.NamesFile)),
      Names(std::move(other.Names)) {
    if (other.HashSet) {
        HashSet.emplace(*other.HashSet, Words);
        other.HashSet.reset();
    }
}

VocabularyAsset& VocabularyAsset::operator=(VocabularyAsset&& other) noexcept {
    if (this != &other) {
        engine::Object::operator=(other);
        File = std::move(other.File);
        Words = std::move(other.Words);
        NamesFile = std::move(other.NamesFile);
        Names = std::move(other.Names);
        HashSet.reset();
        if (other.HashSet) {
            HashSet.emplace(*other.HashSet, Words);
            other.HashSet.reset();
        }
    }
    return *this;
}

size_t VocabularyAsset::Bytes() const {
    return Words.Bytes() + Names.Bytes() + (HashSet ? HashSet->Bytes() : 0);
}

bool VocabularyAsset::BuildHashSet() {
    if (HashSet && HashSet->Size() == Words.size()) {
        return false;
    }
    HashSet.emplace(Words);
    return true;
}

bool VocabularyAsset::Contains(std::string_view word) const {
    assert(HashSet && "VocabularyAsset::Contains before BuildHashSet: level set-up builds the lookup set");
    return HashSet->Contains(word);
}

std::optional<std::string> VocabularyAsset::FindAnyWord(std::string_view letters, int32_t minLength) const {
    // Letter counts indexed by byte; a count of zero is a letter that is not (or no longer) there.
    std::array<int32_t, 256> counts{};
    for (char c : letters) {
        ++counts[static_cast<unsigned char>(c)];
    }
    for (std::string_view word : Words) {
        if (static_cast<int64_t>(word.size()) < minLength) {
            continue;
        }
        size_t taken = 0;
        for (; taken < word.size(); ++taken) {
            int32_t& count = counts[static_cast<unsigned char>(word[taken])];
            if (count == 0) {
                break;
            }
            --count;
        }
        if (taken == word.size()) {
            std::string found(word);
            engine::Log::Info("Word: " + found);
            return found;
        }
        // Give back what this word took, so the next word is tested against every letter.
        for (size_t i = 0; i < taken; ++i) {
            ++counts[static_cast<unsigned char>(word[i])];
        }
    }
    return std::nullopt;
}

namespace {

// The log now, or the kept lines when reading off the main thread.
void Write(DeferredLog* deferred, engine::LogLevel level, std::string text) {
    if (deferred != nullptr) {
        deferred->push_back({level, std::move(text)});
    } else {
        engine::Log::Write(level, text);
    }
}

WordListReport ReadLines(const std::filesystem::path& file, WordList& words, bool allowSpaces,
                         DeferredLog* deferred) {
    WordListReport report;
    words.clear();
    std::string text;
    if (!ReadWhole(file, text, report.Error)) {
        return report;
    }
    report.Ok = true;

    size_t lineNumber = 0;
    words = WordList::FromLines(std::move(text), [&](std::string_view line) -> std::string_view {
        ++lineNumber;
        if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF")) {
            line.remove_prefix(3);  // a byte order mark left by some editors
        }
        std::string_view word = Trim(line);
        if (word.empty()) {
            return {};
        }
        if (const char* why = WhyNotAnEntry(word, allowSpaces)) {
            if (report.SkippedLines < MaxReportedLines) {
                Write(deferred, engine::LogLevel::Warning,
                      fmt::format("{}:{}: line skipped, {}", Shown(file), lineNumber, why));
            }
            ++report.SkippedLines;
            return {};
        }
        return word;
    });
    // Word lists are read at start-up, far from the peak of a race: a copy now is cheaper than keeping
    // the room of every line end (a tenth of the shipped list) for the whole run.
    words.shrink_to_fit();
    if (report.SkippedLines > MaxReportedLines) {
        Write(deferred, engine::LogLevel::Warning,
              fmt::format("{}: {} lines skipped in all", Shown(file), report.SkippedLines));
    }
    return report;
}

// The word list part of LoadVocabulary, logging now or into `deferred`.
bool LoadWords(const std::filesystem::path& file, WordList& words, DeferredLog* deferred) {
    WordListReport report = ReadLines(file, words, false, deferred);
    if (!report.Ok) {
        Write(deferred, engine::LogLevel::Error,
              fmt::format("Vocabulary: word list {}; no word will be accepted except target words. "
                          "Check the vocabulary file named in the configuration.",
                          report.Error));
        return false;
    }
    if (words.empty()) {
        Write(deferred, engine::LogLevel::Warning,
              fmt::format("Vocabulary: word list {} holds no words", Shown(file)));
    }
    return true;
}

}  // namespace

void WriteDeferredLog(DeferredLog& lines) {
    for (const engine::LogLine& line : lines) {
        engine::Log::Write(line.Level, line.Text);
    }
    lines.clear();
}

WordListReport ReadWordList(const std::filesystem::path& file, WordList& words, DeferredLog* deferred) {
    return ReadLines(file, words, false, deferred);
}

bool LoadVocabulary(VocabularyAsset& asset) {
    asset.HashSet.reset();
    bool ok = LoadWords(asset.File, asset.Words, nullptr);
    asset.Names.clear();
    if (!asset.NamesFile.empty()) {
        WordListReport names = ReadLines(asset.NamesFile, asset.Names, true, nullptr);
        if (!names.Ok) {
            engine::Log::Error(fmt::format("Vocabulary: names file {}", names.Error));
            ok = false;
        }
    }
    return ok;
}

std::unique_ptr<VocabularyAsset> LoadVocabularyFile(const std::filesystem::path& file,
                                                    const std::filesystem::path& namesFile) {
    auto asset = std::make_unique<VocabularyAsset>();
    asset->Name = file.stem().string();
    asset->File = file;
    asset->NamesFile = namesFile;
    LoadVocabulary(*asset);
    return asset;
}

std::unique_ptr<PreparedVocabulary> PrepareVocabulary(const std::filesystem::path& file) {
    auto prepared = std::make_unique<PreparedVocabulary>();
    prepared->File = file;
    LoadWords(file, prepared->Words, &prepared->Log);
    prepared->HashSet.emplace(prepared->Words);
    return prepared;
}

std::unique_ptr<VocabularyAsset> TakeVocabulary(PreparedVocabulary& prepared) {
    auto asset = std::make_unique<VocabularyAsset>();
    asset->Name = prepared.File.stem().string();
    asset->File = prepared.File;
    WriteDeferredLog(prepared.Log);
    // The set holds places in the list, and a moved list keeps its words where they were.
    asset->Words = std::move(prepared.Words);
    if (prepared.HashSet) {
        asset->HashSet.emplace(*prepared.HashSet, asset->Words);
        prepared.HashSet.reset();
    }
    return asset;
}

std::shared_ptr<engine::Sprite> LoadWordSprite(const std::string& relativeFile,
                                               const std::filesystem::path& assetsDir) {
    // Levels name the same few pictures again and again; every level after the first finds them here.
    static std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> loaded;
    const std::string path =
        assetsDir.empty() ? engine::AssetPath(relativeFile) : (assetsDir / relativeFile).string();
    if (auto found = loaded.find(path); found != loaded.end()) {
        return found->second;
    }
    std::string error;
    std::shared_ptr<engine::Texture> texture = engine::Texture::Load(path, &error);
    if (!texture) {
        engine::Log::Error(
            fmt::format("Word picture {}: {}; the checkpoint shows an empty frame. Add the "
                        "picture under assets/pictures or fix the word in the level file.",
                        relativeFile, error));
        texture = engine::Texture::Solid({0.95f, 0.95f, 0.92f, 1.0f});
    }
    auto sprite = engine::Sprite::FromTexture(std::move(texture), relativeFile);
    loaded.emplace(path, sprite);
    return sprite;
}

}  // namespace game
