#pragma once

#include "engine/ecs/filter.h"
#include "engine/ecs/systems.h"
#include "game/model/components.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"

namespace game {

class UI;

/// Judges every submitted word (AnalyzeWordEvent) and marks the verdict on the player's runner.
///
/// Free mode (no TargetWord): a word outside the vocabulary gets WrongWord and its own text animated in
/// WrongWordColor; a vocabulary word already played gets DuplicateWord and "Duplicate:\n" + word animated
/// in DuplicateWordColor; any other vocabulary word gets CorrectWord, rewarded later in the frame by
/// CompleteTargetWordSystem. Target mode: only the target word counts (CorrectWord, even when it is not
/// in the vocabulary or was played before); anything else is dropped without a verdict or animation.
/// A wrong word (in either mode) also sounds and shakes the tiles; a repeated one sounds, holds its
/// verdict on the game screen and lights the word in the found-words list.
/// Every judged word gives one haptic tick. Comparisons are exact and case-sensitive.
class AnalyzeWordSystem : public engine::ecs::System {
public:
    void Inject(engine::ecs::Injector& in) override { in(_configuration, _gameData, _ui, _words); }
    void Run() override;

private:
    /// The wrong-word sound and a shake of the tiles.
    void Reject();

    UI* _ui = nullptr;
    Configuration* _configuration = nullptr;
    GameData* _gameData = nullptr;
    engine::ecs::Filter<engine::ecs::Inc<AnalyzeWordEvent>> _words;
};

}  // namespace game
