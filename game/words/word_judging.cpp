#include "game/words/word_judging.h"

#include <string>

#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/ui.h"
#include "game/race/character_view.h"
#include "game/screens/game_screen.h"
#include "game/services/haptic.h"
#include "game/sound/ui_sounds.h"
#include "game/words/input_ui.h"
#include "game/words/target_words.h"
#include "game/words/vocabulary.h"

namespace game {

namespace {

bool InVocabulary(const Configuration& configuration, const std::string& word) {
    const VocabularyAsset* vocabulary = configuration.Vocabulary.get();
    return vocabulary != nullptr && vocabulary->HashSet && vocabulary->HashSet->Contains(word);
}

}  // namespace

void AnalyzeWordSystem::Reject() {
    PlayUiSound(UiSound::WordWrong);
    if (IInputUI* input = _gameData->InputCircle.Get()) {
        input->Shake();
    }
}

void AnalyzeWordSystem::Run() {
    for (int i : _words.Walk()) {
        const std::string word = _words.Get1(i).value;
        CharacterView* player = _gameData->Player.Get();
        // The verdicts go on the player's runner; with no player (not spawned yet) a word still ticks.
        if (player != nullptr && player->Entity.IsAlive()) {
            engine::ecs::Entity runner = player->Entity;
            const bool freeMode = !_gameData->TargetWord || _gameData->TargetWord->empty();
            if (freeMode) {
                if (!InVocabulary(*_configuration, word)) {
                    runner.Get<WrongWord>().value = word;
                    CompleteTargetWordSystem::WordAnimation(*_gameData, word, _configuration->WrongWordColor);
                    Reject();
                } else if (_gameData->PlayedWords.contains(word)) {
                    runner.Get<DuplicateWord>().value = word;
                    CompleteTargetWordSystem::WordAnimation(*_gameData, "Duplicate:\n" + word,
                                                            _configuration->DuplicateWordColor);
                    PlayUiSound(UiSound::WordRepeated);
                    // The animation is gone within 0.3 s: the verdict stays a little longer, and the word
                    // lights where it was found.
                    if (GameScreen* screen = _ui != nullptr ? _ui->GameScreen.Get() : nullptr) {
                        screen->ShowVerdict("Duplicate:\n" + word, _configuration->DuplicateWordColor);
                        screen->LightFoundWord(word);
                    }
                } else {
                    runner.Get<CorrectWord>().value = word;
                }
            } else if (word == *_gameData->TargetWord) {
                runner.Get<CorrectWord>().value = word;
            } else {
                // Not the door's word: no verdict and no animation, but the player hears and sees that
                // the door stays shut.
                Reject();
            }
        }
        Haptic::Do();
        _words.EntityAt(i).Destroy();
    }
}

}  // namespace game
