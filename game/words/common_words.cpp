#include "game/words/common_words.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace game {

bool ReadCommonWords(const std::filesystem::path& file, WordList& words, std::string& error) {
    words.clear();
    error.clear();
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        error = fmt::format("{}: cannot open the file (missing or unreadable)", file.string());
        return false;
    }
    // Read whole into a buffer of its size, which the list then keeps: the built-in player reads the
    // list in the middle of a race, where a grown or shrunk copy would add to the race's peak.
    const std::streamoff size = std::max<std::streamoff>(in.tellg(), 0);
    // A word list holds where each word starts in 32 bits.
    if (static_cast<uint64_t>(size) > UINT32_MAX) {
        error = fmt::format("{}: too large for a word list ({} bytes, at most 4 GiB)", file.string(), size);
        return false;
    }
    std::string text(static_cast<size_t>(size), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    int number = 0;
    words = WordList::FromLines(std::move(text), [&](std::string_view line) -> std::string_view {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        bool plain = true;
        for (char c : line) {
            plain = plain && c >= 'a' && c <= 'z';
        }
        if (!plain && error.empty()) {
            error =
                fmt::format("{}:{}: \"{}\" is not a lower-case word (left out)", file.string(), number, line);
        }
        return plain ? line : std::string_view();
    });
    return true;
}

const WordList& CommonWords(const std::filesystem::path& file) {
    static std::optional<WordList> words;
    if (!words) {
        words.emplace();
        std::filesystem::path path =
            file.empty() ? std::filesystem::path(engine::AssetPath("vocabulary/common.txt")) : file;
        std::string error;
        if (!ReadCommonWords(path, *words, error)) {
            engine::Log::Error(
                fmt::format("Common words: {}; the built-in player makes any vocabulary word", error));
        } else if (!error.empty()) {
            engine::Log::Warning(fmt::format("Common words: {}", error));
        }
    }
    return *words;
}

}  // namespace game
