#pragma once

#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "game/words/vocabulary.h"

namespace content {

/// What the level checker needs besides the level files.
struct LevelCheckContext {
    /// The assets folder: pictures are looked up as pictures/WORD.png under it.
    std::filesystem::path AssetsDir;
    /// The game's vocabulary, with its lookup set built.
    const game::VocabularyAsset* Vocabulary = nullptr;
    /// Words that must never be a target word (the vocabulary's block list).
    std::unordered_set<std::string> Blocked;
    /// A checkpoint's letters must spell at least this many vocabulary words of MinOtherLength or
    /// more letters besides its target word, so that the player can boost after the door.
    int MinOtherWords = 3;
    int MinOtherLength = 3;
};

/// Checks one level file the way a level author needs it checked before shipping: that it loads, that
/// every route has a start, a final point with a mesh under it and its checkpoints in order along the
/// spline, that the road has one lane per route, and that every checkpoint's word can be made from its
/// letters (each tile used once), is a vocabulary word, is not blocked, has a picture, and leaves room
/// for other words. Builds the level as the game does (templates registered) to check what the scene
/// really holds. Returns the findings, each "FILE: route R checkpoint C: what is wrong" (or
/// "FILE: what is wrong" for the level as a whole); empty when the level is good.
std::vector<std::string> CheckLevel(const std::filesystem::path& file, const std::string& fileLabel,
                                    const LevelCheckContext& context);

/// Whether word can be spelled from letters using each letter at most once.
bool CanSpell(std::string_view word, std::string_view letters);

/// The vocabulary words of at least minLength letters that letters can spell, in vocabulary order.
std::vector<std::string> SpellableWords(const game::VocabularyAsset& vocabulary, std::string_view letters,
                                        size_t minLength);

/// Reads a block list: one word a line, `#` comments and blank lines ignored.
std::unordered_set<std::string> ReadBlockList(const std::filesystem::path& file);

}  // namespace content
