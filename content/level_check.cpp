/*
 * Checks level files before they are played and sums them up for comparison. CheckLevel loads one
 * file, tests the checkpoints of each route on the data alone, then builds the real scene and
 * tests what came out of it. Faults are gathered as lines of text instead of thrown, so one run
 * can report many. The summaries it fills are meant to be collected in playing order and passed to
 * CheckRepeats, which compares words across levels, and to DifficultyTable, which prints a row for
 * each level.
 */
#include "content/level_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>

#include <fmt/format.h>

#include "content/level_file.h"
#include "content/level_scene.h"
#include "engine/core/log.h"
#include "engine/platform/frame_loop.h"
#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "game/level/game.h"
#include "game/model/scene_data.h"
#include "game/words/checkpoints.h"

namespace content {

namespace {

using LetterCounts = std::array<int, 256>;

// Counts bytes, so upper and lower case differ and a multi-byte character is counted byte by byte.
// Reading them as unsigned char keeps bytes above 127 from becoming negative indices.
LetterCounts Count(std::string_view text) {
    LetterCounts counts{};
    for (unsigned char c : text) {
        ++counts[c];
    }
    return counts;
}

// Each letter may be used only as often as it is available: "all" does not fit the letters "al",
// because its second l makes 2 > 1. An empty word always fits.
bool Fits(std::string_view word, const LetterCounts& available) {
    LetterCounts used{};
    for (unsigned char c : word) {
        if (++used[c] > available[c]) {
            return false;
        }
    }
    return true;
}

// The findings about one checkpoint's letters and word; none when it is good.
void CheckWord(const LevelCheckpoint& checkpoint, const std::string& where, const LevelCheckContext& context,
               std::vector<std::string>& findings) {
    // The tests do not depend on each other, so one checkpoint can give several findings. Without
    // a vocabulary, both the membership test and the count of other words are skipped.
    const std::string& word = checkpoint.Word;
    if (!CanSpell(word, checkpoint.Letters)) {
        findings.push_back(fmt::format("{}: \"{}\" cannot be made from the letters \"{}\"", where, word,
                                       checkpoint.Letters));
    }
    if (context.Blocked.count(word) != 0) {
        findings.push_back(fmt::format("{}: \"{}\" is on the block list", where, word));
    }
    if (context.Vocabulary != nullptr && !context.Vocabulary->Contains(word)) {
        findings.push_back(fmt::format("{}: \"{}\" is not in the vocabulary", where, word));
    }
    std::filesystem::path picture = context.AssetsDir / "pictures" / (word + ".png");
    if (!std::filesystem::is_regular_file(picture)) {
        findings.push_back(fmt::format("{}: no picture pictures/{}.png", where, word));
    }
    if (context.Vocabulary != nullptr) {
        // An empty common-word list turns the filter off, and every spellable vocabulary word then
        // counts.
        const bool common = !context.Common.empty();
        size_t others = 0;
        for (const auto& other : SpellableWords(*context.Vocabulary, checkpoint.Letters,
                                                static_cast<size_t>(context.MinOtherLength))) {
            // Adds 1 for each word that passes. The checkpoint's own word is left out because only
            // the extra words matter here.
            others += other != word && (!common || context.Common.count(other) != 0);
        }
        if (others < static_cast<size_t>(context.MinOtherWords)) {
            findings.push_back(
                fmt::format("{}: the letters \"{}\" make only {} other {}words of {}+ letters "
                            "(at least {} are needed for boosts)",
                            where, checkpoint.Letters, others, common ? "common " : "",
                            context.MinOtherLength, context.MinOtherWords));
        }
    }
}

// Builds the level as the game does and checks what the scene holds.
void CheckScene(const LevelDescription& level, const std::string& fileLabel, const LevelCheckContext& context,
                std::vector<std::string>& findings) {
    engine::FrameLoop::ResetEngine();
    // The game's own load-time checks (the road's renderer, among others) report to the log; what
    // they report while the level is built is a finding too (the log's capture starts afresh here).
    engine::Log::ClearCapture();
    // The capture is cleared after the reset and read straight after the build, so lines logged by
    // the reset or by an earlier level are not blamed on this one.
    game::Game& host = BuildLevel(level, std::make_shared<game::Configuration>(), context.AssetsDir);
    for (const auto& line : engine::Log::Lines()) {
        if (line.Level == engine::LogLevel::Error || line.Level == engine::LogLevel::Exception) {
            findings.push_back(fmt::format("{}: {}", fileLabel, line.Text));
        }
    }
    const game::SceneData& scene = *host.SceneData;
    for (size_t r = 0; r < scene.Routes.size(); ++r) {
        const game::RouteDescription& route = *scene.Routes[r];
        if (!route.FinalPoint) {
            // The null test has to come first, since the next branch goes through FinalPoint to
            // its object.
            findings.push_back(fmt::format("{}: route {}: no final point", fileLabel, r));
        } else if (route.FinalPoint->GetGameObject().GetComponentInChildren<engine::MeshRenderer>(true) ==
                   nullptr) {
            findings.push_back(
                fmt::format("{}: route {}: nothing is drawn at the final point (no podium)", fileLabel, r));
        }
        for (size_t c = 0; c < route.Checkpoints.size(); ++c) {
            if (!route.Checkpoints[c]) {
                findings.push_back(fmt::format("{}: route {} checkpoint {}: not built", fileLabel, r, c));
            }
        }
    }
    // The scene and its routes are read through references into the built level, so every check on
    // them must come before this reset.
    engine::FrameLoop::ResetEngine();
}

// The player's route: route 1 of the shipped four-lane levels (the camera follows it), or the only one.
void Summarise(const LevelDescription& level, const std::string& fileLabel, LevelSummary& summary) {
    // Four routes give index 1 and a single route gives index 0. With no routes, size() - 1 would
    // wrap round and the index would be out of range, so the caller must make sure there is at
    // least one.
    const LevelRoute& route = level.Routes[std::min<size_t>(1, level.Routes.size() - 1)];
    // Clears whatever the caller's object held, since the words, the turning and the letter
    // extremes are accumulated below.
    summary = LevelSummary{};
    summary.Label = fileLabel;
    for (const auto& checkpoint : route.Checkpoints) {
        summary.Words.push_back(checkpoint.Word);
        size_t letters = checkpoint.Letters.size();
        // 0 stands for "none seen yet"; without that case the minimum would stay 0. Letter counts
        // of 7, 5 and 6 give 7, 5 and 5 in turn.
        summary.FewestLetters =
            summary.FewestLetters == 0 ? letters : std::min(summary.FewestLetters, letters);
        summary.MostLetters = std::max(summary.MostLetters, letters);
    }
    if (!route.Checkpoints.empty()) {
        summary.FirstDoor = route.Checkpoints.front().Position;
    }
    engine::Spline spline(route.Spline);
    summary.Length = spline.Length();
    // The heading's change on the ground, summed along the route in steps of one unit.
    float previous = 0.0f;
    bool first = true;
    // Only whole steps inside the route are taken, so both sample points stay on the spline. A
    // length of 10.5 gives ten steps, the last from 9 to 10, and the final half unit is left out.
    for (float d = 0.0f; d + 1.0f <= summary.Length; d += 1.0f) {
        glm::vec3 ahead = spline.LocationAtDistance(d + 1.0f) - spline.LocationAtDistance(d);
        // A step that goes straight up or down, or nowhere, has no heading. It is skipped without
        // touching the previous heading, so the next turn is measured from the last real
        // direction.
        if (std::abs(ahead.x) + std::abs(ahead.z) < 1e-6f) {
            continue;
        }
        float heading = std::atan2(ahead.x, ahead.z);
        if (!first) {
            float turn = heading - previous;
            // Brings the difference into the range from minus to plus half a turn. Going from
            // heading 3.1 to -3.1 gives -6.2, which becomes about 0.083 radians, or 4.8 degrees,
            // instead of nearly a full circle.
            turn = std::remainder(turn, 6.2831853f);
            // The absolute value makes left and right bends add up: 30 degrees one way and 30 back
            // count as 60, not 0.
            summary.Turning += std::abs(turn) * 57.29578f;
        }
        previous = heading;
        first = false;
    }
}

}  // namespace

bool CanSpell(std::string_view word, std::string_view letters) {
    return Fits(word, Count(letters));
}

std::vector<std::string> SpellableWords(const game::VocabularyAsset& vocabulary, std::string_view letters,
                                        size_t minLength) {
    const LetterCounts available = Count(letters);
    std::vector<std::string> words;
    for (std::string_view word : vocabulary.Words) {
        // The two length tests are cheap and spare most of the letter counting; a word longer than
        // the letters could not fit anyway. Matches keep the vocabulary's order.
        if (word.size() >= minLength && word.size() <= letters.size() && Fits(word, available)) {
            words.emplace_back(word);
        }
    }
    return words;
}

// One word per line. A file that cannot be opened gives an empty set, the same as an empty list,
// and no error.
std::unordered_set<std::string> ReadBlockList(const std::filesystem::path& file) {
    std::unordered_set<std::string> words;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // Trailing blanks and the carriage return of Windows line endings would otherwise become
        // part of the word, and the exact lookup in CheckWord would miss it. Leading blanks are
        // kept, so a # marks a comment only in the first column.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
            line.pop_back();
        }
        if (!line.empty() && line[0] != '#') {
            words.insert(line);
        }
    }
    return words;
}

std::vector<std::string> CheckLevel(const std::filesystem::path& file, const std::string& fileLabel,
                                    const LevelCheckContext& context, LevelSummary* summary) {
    std::vector<std::string> findings;
    std::string error;
    // Template names are looked up among those registered with the engine, so the templates must
    // be registered before this call.
    auto level = LoadLevelFile(
        file, fileLabel, [](std::string_view name) { return engine::Templates::Find(name) != nullptr; },
        error);
    // A level that does not load gives this single finding, and the caller's summary is left as it
    // was.
    if (!level) {
        findings.push_back(error);
        return findings;
    }
    if (!level->Road) {
        findings.push_back(fmt::format("{}: the level has no road", fileLabel));
    }
    for (size_t r = 0; r < level->Routes.size(); ++r) {
        const LevelRoute& route = level->Routes[r];
        engine::Spline spline(route.Spline);
        // Lies below any valid distance, so a first checkpoint at 0 passes the test for increasing
        // positions.
        float previous = -1.0f;
        for (size_t c = 0; c < route.Checkpoints.size(); ++c) {
            const LevelCheckpoint& checkpoint = route.Checkpoints[c];
            std::string where = fmt::format("{}: route {} checkpoint {}", fileLabel, r, c);
            // Positions must strictly increase: two checkpoints both at 40 are reported.
            if (checkpoint.Position <= previous) {
                findings.push_back(fmt::format("{}: stands at {} but the checkpoint before it at {}", where,
                                               checkpoint.Position, previous));
            }
            if (checkpoint.Position >= spline.Length()) {
                findings.push_back(fmt::format("{}: stands at {}, past the end of the route ({:.1f})", where,
                                               checkpoint.Position, spline.Length()));
            }
            // Moves on even after a fault, so each checkpoint is compared with its direct
            // neighbour: 50, 30, 40 reports only the 30.
            previous = checkpoint.Position;
            CheckWord(checkpoint, where, context, findings);
        }
    }
    if (summary != nullptr && !level->Routes.empty()) {
        Summarise(*level, fileLabel, *summary);
    }
    // Runs even when the tests above found faults, so data and scene findings arrive together.
    CheckScene(*level, fileLabel, context, findings);
    return findings;
}

// The distance between two levels is the difference of their indices, so the list must be in
// playing order. With a gap of 3, a word asked in level 2 is reported again in level 4 (2 < 3) but
// not in level 5. A gap of 0 reports nothing.
std::vector<std::string> CheckRepeats(const std::vector<LevelSummary>& levels, size_t gap) {
    std::vector<std::string> findings;
    std::map<std::string, size_t, std::less<>> lastAsked;
    for (size_t i = 0; i < levels.size(); ++i) {
        for (const auto& word : levels[i].Words) {
            auto found = lastAsked.find(word);
            // A word twice in one race is a repeat too (distance 0).
            if (found != lastAsked.end() && i - found->second < gap) {
                findings.push_back(
                    fmt::format("{}: \"{}\" was asked {} level{} before, in {} (at least {} levels apart)",
                                levels[i].Label, word, i - found->second, i - found->second == 1 ? "" : "s",
                                levels[found->second].Label, gap));
            }
            // Stored only after the test, and always overwritten, so the distance runs to the
            // latest use of the word rather than the first.
            lastAsked[word] = i;
        }
    }
    return findings;
}

// The column widths of the heading and the rows must be changed together; the turning column is 8
// wide in the heading and 7 plus the "d" for degrees in the rows. Widths are minimums, so a label
// over 28 characters pushes the rest of its row to the right.
std::string DifficultyTable(const std::vector<LevelSummary>& levels) {
    std::string table =
        fmt::format("{:>5}  {:<28} {:>7} {:>7} {:>5} {:>7} {:>8} {:>10}  {}\n", "level", "file", "letters",
                    "lengths", "doors", "length", "turning", "first door", "words");
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelSummary& level = levels[i];
        size_t shortest = 0;
        size_t longest = 0;
        for (const auto& word : level.Words) {
            // 0 again means no word seen yet, so a level without words shows its lengths as 0-0.
            shortest = shortest == 0 ? word.size() : std::min(shortest, word.size());
            longest = std::max(longest, word.size());
        }
        // A range is shown only when the doors differ: 6 and 6 print as "6", 5 and 7 as "5-7".
        std::string letters = level.FewestLetters == level.MostLetters
                                  ? fmt::format("{}", level.MostLetters)
                                  : fmt::format("{}-{}", level.FewestLetters, level.MostLetters);
        std::string words;
        for (const auto& word : level.Words) {
            words += (words.empty() ? "" : " ") + word;
        }
        table += fmt::format("{:>5}  {:<28} {:>7} {:>7} {:>5} {:>7.0f} {:>7.0f}d {:>10.0f}  {}\n", i,
                             level.Label, letters, fmt::format("{}-{}", shortest, longest),
                             level.Words.size(), level.Length, level.Turning, level.FirstDoor, words);
    }
    return table;
}

}  // namespace content
