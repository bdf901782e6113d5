#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/script/script_player.h"
#include "engine/ui/widgets.h"
#include "game/model/state.h"
#include "game/words/word_list.h"

namespace app {

struct AutoplayOptions {
    /// 0 to 1: how quick and how eager the player is. 0 makes only the checkpoints' words, slowly;
    /// 1 answers a checkpoint in about half a second and makes a free word about every second.
    float Skill = 0.5f;
    /// Takes the x3 offer on the win screen when it is there.
    bool TakeX3 = false;
    /// Ends the run on the win screen of this many levels; 0 plays on without end.
    int Levels = 0;
    /// Seeds the player's own choices (pauses, words), apart from the game's generator.
    uint64_t Seed = 1;
};

/// A built-in player that plays like a person: taps the level to start, makes the checkpoint's word
/// after a short pause, makes new words from the offered letters between checkpoints (the words the
/// tutorial asks for first, never a word already played), and on the win screen goes on to the next
/// level (or takes the x3 offer). It touches the game only through pointer events.
class Autoplay {
public:
    Autoplay(AutoplayOptions options, PlayerHooks hooks);

    /// Call at the start of every frame, before input is applied.
    void BeforeFrame();
    /// Levels finished so far (win screens reached).
    int LevelsFinished() const { return _levelsFinished; }
    /// Words made so far, in order (checkpoint words and free words).
    const std::vector<std::string>& WordsMade() const { return _wordsMade; }

private:
    double Uniform(double lo, double hi);
    double Lerp(double slow, double fast) const { return slow + (fast - slow) * _options.Skill; }
    void Schedule(double seconds);
    bool Due() const;
    /// Deals with a full-screen ad; true while one is up.
    bool PlayAd();
    void PlayBefore();
    void PlayRun();
    void PlayWin();
    /// Taps a shown, pressable button; false when it is not there to press.
    bool TapButton(const engine::Button* button);
    /// The list free words come from: the common words, or the vocabulary's words when there is no
    /// common list; null without a vocabulary.
    const game::WordList* FreeWordList() const;
    /// Places in `words` (FreeWordList) of the words that fit `letters`, each tile used once, in list
    /// order; cached per letter set.
    const std::vector<uint32_t>& Candidates(const game::WordList& words, const std::string& letters);
    void MakeWord(const std::string& word);

    AutoplayOptions _options;
    PlayerHooks _hooks;
    uint64_t _random;
    PointerHand _hand;
    WordMaker _word;
    game::State _lastState = game::State::None;
    double _dueAt = 0.0;
    double _adDueAt = -1.0;
    bool _scheduled = false;
    int _levelsFinished = 0;
    bool _quitting = false;
    /// The x3 offer of the win screen shown now was tapped.
    bool _x3Tapped = false;
    std::string _lastTarget;
    std::vector<std::string> _wordsMade;
    /// Keyed by the letters sorted; places in the list at _candidatesList, of _candidatesListSize words.
    std::unordered_map<std::string, std::vector<uint32_t>> _candidates;
    const game::WordList* _candidatesList = nullptr;
    size_t _candidatesListSize = 0;
};

}  // namespace app
