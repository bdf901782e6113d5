/*
 * Reads an input script and turns it into a list of checked actions. ParseScript cuts the text
 * into lines, strips comments, splits the rest into words and hands them to ParseLine, which picks
 * the kind from the keyword table and checks the arguments. Inside, a bad line is thrown as a
 * LineError; ParseScript catches it, adds the file and line number and returns none. LoadScript
 * reads the whole file before parsing starts.
 */
#include "app/script/script.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

namespace app {

namespace {

using Kind = ScriptAction::Kind;

struct Keyword {
    const char* Name;
    Kind Type;
};

// Read in both directions: ParseLine goes from name to kind, KeywordOf from kind to name. The
// order is free, but a new kind needs an entry here, a case in ParseLine and its name in the
// unknown-action message.
constexpr std::array<Keyword, 13> Keywords{{
    {"wait", Kind::Wait},
    {"frames", Kind::Frames},
    {"press", Kind::Press},
    {"move", Kind::Move},
    {"release", Kind::Release},
    {"tap", Kind::Tap},
    {"click", Kind::Click},
    {"start", Kind::Start},
    {"word", Kind::Word},
    {"until", Kind::Until},
    {"dump", Kind::Dump},
    {"screenshot", Kind::Screenshot},
    {"quit", Kind::Quit},
}};

// Thrown inside the parser only; ParseScript turns it into "FILE:LINE: reason".
struct LineError {
    std::string Reason;
};

// The returned views point into the line, so the script text must outlive them. Only spaces and
// tabs separate words and there is no quoting, so a name or file with a space cannot be written.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) {
            ++i;
        }
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        // Trailing blanks end the loop with an empty word, which is not kept.
        if (i > start) {
            words.push_back(line.substr(start, i - start));
        }
    }
    return words;
}

// What a person reading the message recognises: control bytes and long words are not echoed raw.
std::string Shown(std::string_view word) {
    std::string out;
    for (char c : word.substr(0, 40)) {
        // Unsigned, because a char may be signed: bytes of 0x80 and above would turn negative and
        // look like control bytes, and UTF-8 text would come out as question marks.
        unsigned char u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '?' : c;
    }
    if (word.size() > 40) {
        out += "...";
    }
    return out;
}

// The whole word has to be read: "1.5s" stops at the s and is refused. Infinity and NaN are
// refused too, so callers can check ranges with plain comparisons, which NaN would slip through.
double Number(std::string_view keyword, std::string_view what, std::string_view word) {
    double value = 0.0;
#ifdef __EMSCRIPTEN__
    // The web build's C++ library has no floating-point from_chars; strtod reads the same decimal
    // numbers (and hexadecimal ones, which nobody writes in a script).
    const std::string text(word);
    char* stop = nullptr;
    value = std::strtod(text.c_str(), &stop);
    const bool read = !text.empty() && stop == text.c_str() + text.size();
#else
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    const bool read = ec == std::errc() && end == word.data() + word.size();
#endif
    if (!read || !std::isfinite(value)) {
        throw LineError{fmt::format("{}: {} must be a number, got '{}'", keyword, what, Shown(word))};
    }
    return value;
}

double Fraction(std::string_view keyword, std::string_view what, std::string_view word) {
    double value = 0.0;
    try {
        value = Number(keyword, what, word);
    } catch (const LineError&) {
        // Stands for "not a number": being outside 0 to 1, it gets the same message as a number
        // out of range.
        value = -1.0;
    }
    if (value < 0.0 || value > 1.0) {
        throw LineError{
            fmt::format("{}: {} must be a number from 0 to 1, got '{}'", keyword, what, Shown(word))};
    }
    return value;
}

void ExpectArguments(std::string_view keyword, const std::vector<std::string_view>& words, size_t least,
                     size_t most, std::string_view usage) {
    // The keyword counts as a word too. ParseScript skips lines without words, so this cannot wrap
    // below zero.
    size_t given = words.size() - 1;
    if (given < least || given > most) {
        throw LineError{fmt::format("{}: expected '{}', got {} argument{}", keyword, usage, given,
                                    given == 1 ? "" : "s")};
    }
}

ScriptAction ParseLine(const std::vector<std::string_view>& words) {
    std::string_view keyword = words[0];
    ScriptAction action;
    const Keyword* known = nullptr;
    for (const auto& k : Keywords) {
        if (keyword == k.Name) {
            known = &k;
        }
    }
    if (known == nullptr) {
        throw LineError{fmt::format(
            "unknown action '{}' (known: wait, frames, press, move, release, tap, click, start, word, until, "
            "dump, screenshot, quit)",
            Shown(keyword))};
    }
    action.Type = known->Type;
    switch (action.Type) {
        case Kind::Wait:
            ExpectArguments(keyword, words, 1, 1, "wait SECONDS");
            action.Seconds = Number(keyword, "SECONDS", words[1]);
            if (action.Seconds < 0.0 || action.Seconds > 86400.0) {
                throw LineError{
                    fmt::format("wait: SECONDS must be from 0 to 86400, got '{}'", Shown(words[1]))};
            }
            break;
        case Kind::Frames: {
            ExpectArguments(keyword, words, 1, 1, "frames N");
            long count = 0;
            auto [end, ec] = std::from_chars(words[1].data(), words[1].data() + words[1].size(), count);
            // from_chars stops at the first character it cannot use, so "1.5" reads 1 and fails
            // the end test; a number too large for a long fails through ec.
            if (ec != std::errc() || end != words[1].data() + words[1].size() || count < 0 ||
                count > 100'000'000) {
                throw LineError{fmt::format("frames: N must be a whole number from 0 to 100000000, got '{}'",
                                            Shown(words[1]))};
            }
            action.Count = count;
            break;
        }
        case Kind::Press:
        case Kind::Move:
        case Kind::Tap:
            // The usage text is a temporary behind a string_view; it lives until the call has
            // returned.
            ExpectArguments(keyword, words, 2, 2, fmt::format("{} X Y", keyword));
            action.Point = {static_cast<float>(Fraction(keyword, "X", words[1])),
                            static_cast<float>(Fraction(keyword, "Y", words[2]))};
            break;
        case Kind::Release:
        case Kind::Start:
        case Kind::Quit:
            ExpectArguments(keyword, words, 0, 0, std::string(keyword));
            break;
        case Kind::Click:
            ExpectArguments(keyword, words, 1, 1, "click NAME");
            action.Text = words[1];
            break;
        case Kind::Word:
            ExpectArguments(keyword, words, 1, 1, "word WORD");
            action.Text = words[1];
            break;
        case Kind::Until: {
            ExpectArguments(keyword, words, 1, 2, "until STATE [TIMEOUT]");
            auto state = game::StateFromName(words[1]);
            // None is what this field holds in other actions, so it is refused even if the name
            // lookup knows it.
            if (!state || *state == game::State::None) {
                throw LineError{
                    fmt::format("until: unknown state '{}' (known: Before, Waiting, Countdown, Run, Win)",
                                Shown(words[1]))};
            }
            action.State = *state;
            // "until Run" keeps these 120 seconds, "until Run 30" replaces them with 30. A timeout
            // of 0 is refused, although wait accepts 0.
            action.Seconds = DefaultUntilTimeout;
            if (words.size() == 3) {
                action.Seconds = Number(keyword, "TIMEOUT", words[2]);
                if (action.Seconds <= 0.0 || action.Seconds > 86400.0) {
                    throw LineError{
                        fmt::format("until: TIMEOUT must be more than 0 and at most 86400 seconds, "
                                    "got '{}'",
                                    Shown(words[2]))};
                }
            }
            break;
        }
        case Kind::Dump:
        case Kind::Screenshot:
            ExpectArguments(keyword, words, 1, 1, fmt::format("{} FILE", keyword));
            action.Text = words[1];
            break;
    }
    return action;
}

}  // namespace

const char* KeywordOf(ScriptAction::Kind kind) {
    for (const auto& k : Keywords) {
        if (k.Type == kind) {
            return k.Name;
        }
    }
    return "?";
}

std::optional<Script> ParseScript(std::string_view text, const std::string& file, std::string& error) {
    Script script;
    script.File = file;
    int lineNumber = 0;
    size_t pos = 0;
    // A text that ends in a newline gets one more pass over an empty last line: "quit\n" has size
    // 5, so the second pass starts at pos 5, finds no words and stops.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // LoadScript reads in binary mode, so the carriage return of a CRLF file is still here and
        // would stick to the last word.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        // The # cuts even inside a word: "click a#b" becomes "click a".
        if (size_t hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        auto words = SplitWords(line);
        if (words.empty()) {
            if (end == text.size()) {
                break;
            }
            continue;
        }
        try {
            ScriptAction action = ParseLine(words);
            action.Line = lineNumber;
            script.Actions.push_back(std::move(action));
        } catch (const LineError& e) {
            error = fmt::format("{}:{}: {}", file, lineNumber, e.Reason);
            return std::nullopt;
        }
        if (end == text.size()) {
            break;
        }
    }
    return script;
}

std::optional<Script> LoadScript(const std::string& path, std::string& error) {
    // A folder opens as a stream that reads nothing, which would be an empty script that does nothing.
    std::error_code ec;
    // The error_code overload does not throw; a missing path gives false and is reported by the
    // failed open below.
    if (std::filesystem::is_directory(path, ec)) {
        error = fmt::format("{}: is a folder; give the script file", path);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = fmt::format("{}: cannot read the script file", path);
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return ParseScript(text.str(), path, error);
}

}  // namespace app
