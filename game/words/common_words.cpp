#include "game/words/common_words.h"

#include <fstream>
#include <optional>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace game {

bool ReadCommonWords(const std::filesystem::path& file, std::vector<std::string>& words, std::string& error) {
    words.clear();
    error.clear();
    std::ifstream in(file);
    if (!in) {
        error = fmt::format("{}: cannot open the file (missing or unreadable)", file.string());
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        bool plain = true;
        for (char c : line) {
            plain = plain && c >= 'a' && c <= 'z';
        }
        if (!plain) {
            if (error.empty()) {
                error = fmt::format("{}:{}: \"{}\" is not a lower-case word (left out)", file.string(),
                                    number, line);
            }
            continue;
        }
        words.push_back(line);
    }
    return true;
}

const std::vector<std::string>& CommonWords(const std::filesystem::path& file) {
    static std::optional<std::vector<std::string>> words;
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
