/*
 * Switches the race between making free words and spelling the word of a door, and rewards
 * accepted words. TransitionToTargetWordSystem sets a door up when the runner stops: it stores the
 * target word and the checkpoint in GameData, gives the input method the door's letters and turns
 * CheckpointWordMode on. CompleteTargetWordSystem reads that state for each accepted word: the
 * target word opens the door and ends the mode, while a word made outside the mode speeds up a
 * moving runner. In the tutorial an opened door also sets the words to make next.
 * StartGameInputSystem turns a tap into the state change that leaves State::Before.
 */
#include "game/words/target_words.h"

#include <array>
#include <cassert>
#include <string>

#include "engine/flow/timer.h"
#include "engine/input/input.h"
#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/object_pool.h"
#include "game/model/scene_data.h"
#include "game/model/state.h"
#include "game/model/ui.h"
#include "game/race/character_view.h"
#include "game/race/standings.h"
#include "game/screens/game_screen.h"
#include "game/sound/ui_sounds.h"
#include "game/words/checkpoints.h"
#include "game/words/input_ui.h"

namespace game {

namespace {

// The first field must equal a checkpoint's Letters exactly, order included, for the step to be
// used; its hint and words come up once that door is open. The words are matched exactly as well,
// so their case must be that of the accepted words.
constexpr std::array<TutorialStep, 2> Steps = {{
    {"etanos", "Make new words to go faster!\n Try and make NOT and ONE", {"not", "one"}},
    {"cilpen", "Make new words to go faster!\n Try and make LINE and LIE", {"line", "lie"}},
}};

void SetActive(engine::GameObject* object, bool state) {
    if (object != nullptr) {
        object->SetActive(state);
    }
}

// An empty Ref is passed over, so callers need no check of their own. A GameObject is switched
// itself, a component by way of the object it sits on.
template <class T>
void SetActive(const engine::Ref<T>& ref, bool state) {
    if (T* target = ref.Get()) {
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            target->SetActive(state);
        } else {
            target->GetGameObject().SetActive(state);
        }
    }
}

// Null as soon as one link of the chain is missing, which the pointer overload of SetActive
// accepts.
engine::GameObject* TutorialTextObject(UI* ui) {
    if (ui == nullptr || !ui->GameScreen || !ui->GameScreen->TutorialText) {
        return nullptr;
    }
    return &ui->GameScreen->TutorialText->GetGameObject();
}

}  // namespace

std::span<const TutorialStep> TutorialSteps() {
    // The span points into a constant with static lifetime, so callers may keep it.
    return Steps;
}

void CompleteTargetWordSystem::WordAnimation(GameData& gameData, const std::string& word, glm::vec4 color) {
    // The record is added even when there is no input method to play the animation.
    gameData.WordAnimations.push_back({word, color});
    if (IInputUI* input = gameData.InputCircle.Get()) {
        input->WordAnimation(gameData, word, color);
    }
}

void TransitionToTargetWordSystem::Run() {
    for (int i : _stopped.Walk()) {
        engine::ecs::Entity runner = _stopped.EntityAt(i);
        // The runner stops at the entry after the stored one: a value of 0 picks list[1], and -1
        // picks the first entry.
        int next = _stopped.Get3(i).value + 1;
        const auto& list = _stopped.Get4(i).List;
        assert(next >= 0 && next < static_cast<int>(list.size()) &&
               "the player stops only at a checkpoint of its route");
        CheckPoint* checkpoint = list[static_cast<size_t>(next)].Get<CheckPointRef>().value.Get();
        if (checkpoint == nullptr) {
            // The event is removed on this path too, so a missing checkpoint does not leave it on
            // the runner.
            runner.Del<ShowTargetWordEvent>();
            continue;
        }

        _gameData->TargetWord = checkpoint->Word->Word;
        if (checkpoint->Image) {
            checkpoint->Image->Sprite = checkpoint->Word->Sprite;
        }
        _gameData->CurrentCheckpoint = checkpoint;
        SetActive(checkpoint->Camera, true);
        SetActive(checkpoint->Image, true);

        if (IInputUI* input = _gameData->InputCircle.Get()) {
            // Init comes first, as it supplies the letters that the layout and the later help work
            // with.
            input->Init(checkpoint->Letters);
            input->ShowTargetWordLayout(true);
            input->Show(true);
        }
        // From here until the target word is accepted, other words earn no boost.
        _gameData->CheckpointWordMode = true;
        if (_ui != nullptr && _ui->GameScreen) {
            _ui->GameScreen->ShowWordSlots(static_cast<int>(checkpoint->Word->Word.size()));
        }

        // Opening the door brings the label back, and the standings too outside the tutorial. The
        // booster effect stays off until the next free word.
        SetActive(_gameData->Standings, false);
        if (CharacterView* player = _gameData->Player.Get()) {
            SetActive(player->YouLabel, false);
            SetActive(player->BoosterEffect, false);
        }

        if (_sceneData->IsTutorial) {
            // The help path waits a few frames so the tiles the input method has just laid out are in
            // place; it asks for whichever input method is active by then. Owned by the checkpoint, so a
            // level that goes away first takes the call with it.
            GameData* gameData = _gameData;
            // The callback gets its own copy of the word, so it reads nothing from the checkpoint
            // when it runs.
            std::string word = checkpoint->Word->Word;
            engine::Timer::AfterFrames(
                HelpDelayFrames,
                [gameData, word] {
                    if (IInputUI* input = gameData->InputCircle.Get()) {
                        input->ShowHelp(word, true);
                    }
                },
                checkpoint);
        }

        SetActive(TutorialTextObject(_ui), false);
        runner.Del<ShowTargetWordEvent>();
    }
}

void CompleteTargetWordSystem::Run() {
    // A word ends in one of three ways: it opens the door, it counts as a free word, or, made at a
    // door without being its word, it does neither. The animation, the sound and the word lists at
    // the end are shared by all three.
    for (int i : _accepted.Walk()) {
        engine::ecs::Entity runner = _accepted.EntityAt(i);
        const std::string word = _accepted.Get1(i).value;
        IInputUI* input = _gameData->InputCircle.Get();
        CharacterView* player = _gameData->Player.Get();

        // A free word released in the very frame the runner reaches a door arrives here after that door
        // has already switched to target mode; it must not open the door, which only its own word does.
        const bool clearsCheckpoint =
            _gameData->CheckpointWordMode && _gameData->TargetWord && word == *_gameData->TargetWord;
        if (clearsCheckpoint) {
            // The layout goes off before WordAnimation runs below. InputKeyboard moves its label
            // only in its next Update, so the animation still starts from the door's place.
            if (input != nullptr) {
                input->ShowTargetWordLayout(false);
            }
            _gameData->TargetWord.reset();
            _gameData->CheckpointWordMode = false;
            SetActive(_gameData->Standings, !_sceneData->IsTutorial);
            if (player != nullptr) {
                SetActive(player->YouLabel, true);
            }
            CheckPoint* checkpoint = _gameData->CurrentCheckpoint.Get();
            if (checkpoint != nullptr) {
                SetActive(checkpoint->Camera, false);
                checkpoint->HideDoor();
                // The race camera passes where the picture hangs: the picture and the board it is held
                // on go with their door.
                SetActive(checkpoint->Image, false);
                if (engine::SpriteRenderer* picture = checkpoint->Image.Get()) {
                    if (engine::Transform* board = picture->GetTransform().Parent()) {
                        board->GetGameObject().SetActive(false);
                    }
                }
                PlayUiSound(UiSound::DoorOpen);
            }
            if (_ui != nullptr && _ui->GameScreen) {
                _ui->GameScreen->FillWordSlots(word);
            }
            // One past the stored checkpoint, by the same sum that picked this door in
            // TransitionToTargetWordSystem.
            runner.Get<ChangeCheckpoint>().index = runner.Get<CurrentCheckpoint>().value + 1;

            if (_sceneData->IsTutorial && !_gameData->WasTutorialShown) {
                // An empty word with the state off only clears the hint the door put on the tiles.
                if (input != nullptr) {
                    input->ShowHelp("", false);
                }
                for (const TutorialStep& step : Steps) {
                    // A missing checkpoint matches no step. The steps' letters differ, so at most
                    // one step applies.
                    if (checkpoint == nullptr || checkpoint->Letters != step.Letters) {
                        continue;
                    }
                    if (_ui != nullptr && _ui->GameScreen) {
                        _ui->GameScreen->ShowTargetWord(std::string(step.Hint));
                    }
                    for (std::string_view asked : step.Words) {
                        _gameData->TutorialTargetWord.emplace(asked);
                    }
                }
            }
            // Get adds the component when it is absent, so this bare call is what marks the runner
            // with Restore.
            runner.Get<Restore>();
        } else if (!_gameData->CheckpointWordMode) {
            // Only a running runner is boosted: a get-or-add here would give a standing runner a Moving
            // of speed 0, which RestoreMovingSystem never replaces.
            if (runner.Has<Moving>()) {
                // Boosts multiply: with a factor of 1.5 a speed of 4 becomes 6, then 9 after a
                // second word, unless the speed is set anew in between.
                runner.Get<Moving>().Speed *= _configuration->CorrectWordBoost;
            }
            if (player != nullptr) {
                if (engine::Template* effect = _configuration->BoostEffect.Get()) {
                    const engine::Transform& at = player->GetTransform();
                    ObjectPool::SpawnCached(*effect, at.Position(), at.Rotation());
                }
                SetActive(player->BoosterEffect, true);
            }
            // Erasing a word that was not asked for changes nothing. After not, the set still
            // holds one; making one empties it, and the test below brings up the done text in the
            // same pass.
            _gameData->TutorialTargetWord.erase(word);
            if (_sceneData->IsTutorial && _gameData->TutorialTargetWord.empty() &&
                !_gameData->WasTutorialShown && _ui != nullptr && _ui->GameScreen &&
                _ui->GameScreen->TutorialText) {
                _ui->GameScreen->TutorialText->Text = std::string(TutorialDoneText);
            }
        }

        WordAnimation(*_gameData, word, _configuration->SuccessWordColor);
        PlayUiSound(UiSound::WordAccepted);
        _gameData->PlayedWords.insert(word);
        if (_ui != nullptr && _ui->GameScreen) {
            _ui->GameScreen->AddFoundWord(word);
        }
        runner.Del<CorrectWord>();
    }
}

void StartGameInputSystem::Run() {
    if (_gameData->State != State::Before) {
        return;
    }
    // A tap on a menu button belongs to the button, not to the game.
    if (!engine::Input::PointerDown() || engine::Ui::PointerOverUI()) {
        return;
    }
    // The tutorial goes straight to the countdown, other games to Waiting. Only State::Before gets
    // this far, so taps in later states change nothing here.
    Helper::ChangeState(*_world, _sceneData->IsTutorial ? State::Countdown : State::Waiting);
}

}  // namespace game
