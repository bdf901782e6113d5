#pragma once

#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "game/words/vocabulary.h"

namespace content {

/// What the level checker needs besides the level files.
struct LevelCheckContext {
    /// The assets folder: every file the check reads (pictures/WORD.png among them, also while the level
    /// is built) is read from under it.
    std::filesystem::path AssetsDir;
    /// The game's vocabulary, with its lookup set built.
    const game::VocabularyAsset* Vocabulary = nullptr;
    /// Words that must never be a target word (the vocabulary's block list).
    std::unordered_set<std::string> Blocked;
    /// The words most people know. When it is given, the words a door's letters must make besides its
    /// target are counted among these only (a fair door); otherwise among the vocabulary's.
    std::unordered_set<std::string> Common;
    /// A checkpoint's letters must spell at least this many words of MinOtherLength or more letters
    /// besides its target word, so that the player can boost after the door.
    int MinOtherWords = 3;
    int MinOtherLength = 3;
};

/// The numbers of one level that say how hard it is, gathered by CheckLevel.
struct LevelSummary {
    std::string Label;
    /// The doors of the player's route (route 1, or 0 in a level of one route), in route order.
    std::vector<std::string> Words;
    size_t FewestLetters = 0;
    size_t MostLetters = 0;
    /// Length of that route's spline, in scene units.
    float Length = 0.0f;
    /// How much the route turns, left and right together, in degrees.
    float Turning = 0.0f;
    /// Distance along the route to the first door.
    float FirstDoor = 0.0f;
};

/// Checks one level file the way a level author needs it checked before shipping: that it loads, that
/// every route has a start, a final point with a mesh under it and its checkpoints in order along the
/// spline, that the road has one lane per route, and that every checkpoint's word can be made from its
/// letters (each tile used once), is a vocabulary word, is not blocked, has a picture, and leaves room
/// for other words. Builds the level as the game does (templates registered) to check what the scene
/// really holds. Returns the findings, each "FILE: route R checkpoint C: what is wrong" (or
/// "FILE: what is wrong" for the level as a whole); empty when the level is good.
std::vector<std::string> CheckLevel(const std::filesystem::path& file, const std::string& fileLabel,
                                    const LevelCheckContext& context, LevelSummary* summary = nullptr);

/// The findings about door words asked again too soon: a word may come back only `gap` levels after it
/// was last asked for (levels in play order). Each is "LABEL: \"WORD\" was asked N levels before, in
/// OTHER (at least GAP levels apart)".
std::vector<std::string> CheckRepeats(const std::vector<LevelSummary>& levels, size_t gap);

/// The difficulty table of the levels, one line a level: its place, label, letters a door, the target
/// words' lengths, doors, route length, turning and the first door's distance.
std::string DifficultyTable(const std::vector<LevelSummary>& levels);

/// Whether word can be spelled from letters using each letter at most once.
bool CanSpell(std::string_view word, std::string_view letters);

/// The vocabulary words of at least minLength letters that letters can spell, in vocabulary order.
std::vector<std::string> SpellableWords(const game::VocabularyAsset& vocabulary, std::string_view letters,
                                        size_t minLength);

/// Reads a block list: one word a line, `#` comments and blank lines ignored.
std::unordered_set<std::string> ReadBlockList(const std::filesystem::path& file);

}  // namespace content
