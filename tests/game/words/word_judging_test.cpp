/*
 * Checks how a released word is judged: which verdict lands on the player's runner, and which
 * animation, sound, shake and haptic tick go with it. Submit puts an AnalyzeWordEvent on a new
 * entity, the next frame runs the pipeline over it, and the test then reads the runner, the game
 * data and the recording input. Without a target, or with an empty one, the vocabulary and the
 * words already played decide; with one, the target does. A success is rewarded in a later step of
 * the same frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/game/words/word_level_fixture.h"

using namespace game;

namespace {

class WordJudging : public words_test::WordLevel {
protected:
    void SetUp() override {
        WordLevel::SetUp();
        // The route must come first, because MakeRunner builds the runner's checkpoint entities
        // from Route->Checkpoints. The frame at the end runs the pipeline once before a test sets
        // state or submits a word.
        MakeRoute({{"tac", "cat", 20.0f}});
        Player = MakeRunner(true);
        StartPipeline();
        Frames(1);
    }

    engine::ecs::Entity Player;
};

}  // namespace

// A new vocabulary word is accepted and rewarded in the frame it is released.
TEST_F(WordJudging, HelloWorld) {
    Submit("sun");
    Frames(1);

    EXPECT_FALSE(Player.Has<CorrectWord>()) << "consumed by the reward in the same frame";
    EXPECT_TRUE(Data().PlayedWords.contains("sun"));
    ASSERT_EQ(Input->Animations.size(), 1u);
    EXPECT_EQ(Input->Animations[0].Word, "sun");
    EXPECT_EQ(Input->Animations[0].Color, Config().SuccessWordColor);
    EXPECT_EQ(HapticTicks(), 1);
    EXPECT_TRUE(engine::ecs::Filter<engine::ecs::Inc<AnalyzeWordEvent>>(World()).IsEmpty())
        << "the event is gone";
}

struct JudgingCase {
    const char* name;
    /// Words accepted earlier in the level.
    std::vector<std::string> played;
    /// The checkpoint's word, or none in free mode.
    std::optional<std::string> target;
    std::string word;
    /// The verdict on the player's runner and the animation it plays (none: no animation).
    enum class Verdict { Correct, Wrong, Duplicate, None } verdict;
    // Holds the full text shown, which can differ from the word: a repeated "note" is animated as
    // "Duplicate:\nnote".
    std::optional<std::string> animated;
    /// The one sound the player hears for it, and whether the tiles shake.
    std::string sound;
    bool shaken = false;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const JudgingCase& c, std::ostream* os) {
    *os << c.name;
}

// Uses WithParamInterface because WordJudging already derives from testing::Test; TestWithParam
// would bring in a second Test base.
class Verdicts : public WordJudging, public testing::WithParamInterface<JudgingCase> {};

TEST_P(Verdicts, MarkTheRunnerAnimateAndTickOnce) {
    const JudgingCase& c = GetParam();
    for (const auto& w : c.played) {
        Data().PlayedWords.insert(w);
    }
    Data().TargetWord = c.target;
    // An empty target is present as an optional yet means free mode, so both conditions are
    // needed.
    Data().CheckpointWordMode = c.target && !c.target->empty();

    // Marked before the word is submitted, so the comparison covers its sounds alone; a missing or
    // a second sound fails it.
    const long playsBefore = engine::Audio::PlayCount();
    Submit(c.word);
    Frames(1);
    EXPECT_EQ(words_test::SoundsSince(playsBefore), std::vector<std::string>{c.sound});
    EXPECT_EQ(Input->Shakes, c.shaken ? 1 : 0);

    using V = JudgingCase::Verdict;
    EXPECT_EQ(Player.Has<WrongWord>(), c.verdict == V::Wrong);
    EXPECT_EQ(Player.Has<DuplicateWord>(), c.verdict == V::Duplicate);
    // Get adds a component that is absent, as MakeRunner relies on, so the value is read only
    // where the verdict calls for it.
    if (c.verdict == V::Wrong) {
        EXPECT_EQ(Player.Get<WrongWord>().value, c.word);
    }
    if (c.verdict == V::Duplicate) {
        EXPECT_EQ(Player.Get<DuplicateWord>().value, c.word);
    }
    // An accepted word ends up played (the reward step records it); a rejected one does not.
    const bool playedBefore = std::find(c.played.begin(), c.played.end(), c.word) != c.played.end();
    // A duplicate was in the set beforehand and must stay there: for FreeDuplicate the verdict is
    // not Correct, but playedBefore makes the expected value true.
    EXPECT_EQ(Data().PlayedWords.contains(c.word), c.verdict == V::Correct || playedBefore);
    if (c.animated) {
        ASSERT_EQ(Input->Animations.size(), 1u);
        EXPECT_EQ(Input->Animations[0].Word, *c.animated);
        glm::vec4 expected = c.verdict == V::Wrong       ? Config().WrongWordColor
                             : c.verdict == V::Duplicate ? Config().DuplicateWordColor
                                                         : Config().SuccessWordColor;
        EXPECT_EQ(Input->Animations[0].Color, expected);
    } else {
        EXPECT_TRUE(Input->Animations.empty());
    }
    EXPECT_EQ(HapticTicks(), 1) << "every judged word ticks once, whatever the verdict";
}

using V = JudgingCase::Verdict;
INSTANTIATE_TEST_SUITE_P(
    , Verdicts,
    testing::Values(
        JudgingCase{"FreeFirstTime", {}, std::nullopt, "note", V::Correct, "note", "word_accepted"},
        JudgingCase{"FreeEmptyTargetIsFreeMode", {}, "", "note", V::Correct, "note", "word_accepted"},
        JudgingCase{"FreeDuplicate",
                    {"note"},
                    std::nullopt,
                    "note",
                    V::Duplicate,
                    "Duplicate:\nnote",
                    "word_repeated"},
        JudgingCase{"FreeNotInVocabulary", {}, std::nullopt, "n", V::Wrong, "n", "word_rejected", true},
        JudgingCase{"FreeCaseSensitive", {}, std::nullopt, "Note", V::Wrong, "Note", "word_rejected", true},
        JudgingCase{"TargetNotInVocabulary", {}, "zzq", "zzq", V::Correct, "zzq", "word_accepted"},
        JudgingCase{"TargetAlreadyPlayed", {"cat"}, "cat", "cat", V::Correct, "cat", "word_accepted"},
        // At a door another word gets no verdict, yet it is not silent: the door stays shut audibly.
        JudgingCase{
            "TargetOtherVocabularyWord", {}, "cat", "act", V::None, std::nullopt, "word_rejected", true},
        JudgingCase{"TargetCaseSensitive", {}, "cat", "Cat", V::None, std::nullopt, "word_rejected", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Both "sun" events end in a single success animation, so three words give three ticks but two
// animations.
TEST_F(WordJudging, SeveralWordsInOneFrameAreEachJudgedAndTicked) {
    Submit("sun");
    Submit("sun");
    Submit("xyz");
    Frames(1);

    EXPECT_EQ(HapticTicks(), 3);
    ASSERT_EQ(Input->Animations.size(), 2u) << "the success of the first is played later in the frame";
    EXPECT_EQ(Input->Animations[0].Word, "xyz");
    EXPECT_EQ(Input->Animations[1].Word, "sun");
    EXPECT_FALSE(Player.Has<DuplicateWord>())
        << "the second 'sun' was judged before the first was recorded as played";
}

// A target word accepted at a checkpoint counts as played, so the same word later is a duplicate.
TEST_F(WordJudging, TargetWordMadeAtACheckpointIsADuplicateLater) {
    // One unit past the checkpoint at 20, so this frame sets the target. The word waits for the
    // next frame because AnalyzeWordSystem runs ahead of the checkpoint reach systems.
    Player.Get<SplinePosition>().value = 21.0f;
    Frames(1);
    ASSERT_EQ(Data().TargetWord, "cat");
    Submit("cat");
    Frames(1);
    ASSERT_FALSE(Data().TargetWord);

    Submit("cat");
    Frames(1);
    EXPECT_EQ(Player.Get<DuplicateWord>().value, "cat");
    // The recorder keeps every animation since the test began, so the latest one is at the back.
    EXPECT_EQ(Input->Animations.back().Word, "Duplicate:\ncat");
}

TEST_F(WordJudging, WithoutAPlayerAWordStillTicksAndGoes) {
    // Clears only the game data's link to the player; the runner entity stays in the world. "sun"
    // is in the vocabulary, so it goes unrecorded for want of a player, not because it is unknown.
    Data().Player = {};
    Submit("sun");
    Frames(1);
    EXPECT_EQ(HapticTicks(), 1);
    EXPECT_FALSE(Data().PlayedWords.contains("sun"));
    EXPECT_TRUE(engine::ecs::Filter<engine::ecs::Inc<AnalyzeWordEvent>>(World()).IsEmpty());
}
