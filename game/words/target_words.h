#pragma once

// Target words and the tutorial: the player's stop at a checkpoint becomes a word puzzle
// (TransitionToTargetWordSystem), accepted words are rewarded (CompleteTargetWordSystem: the checkpoint
// is cleared in target mode, the runner boosted in free mode), and the first tap in the menu starts the
// game (StartGameInputSystem).

#include <span>
#include <string>
#include <string_view>

#include <glm/vec4.hpp>

#include "engine/ecs/filter.h"
#include "engine/ecs/systems.h"
#include "game/model/components.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/scene_data.h"
#include "game/model/ui.h"

namespace game {

/// One row of the tutorial: after the checkpoint with these letters is cleared, the game screen shows
/// the hint and the tutorial asks for the words.
struct TutorialStep {
    std::string_view Letters;
    std::string_view Hint;
    std::string_view Words[2];
};

/// The tutorial's rows, keyed by the letters of the checkpoint just cleared.
std::span<const TutorialStep> TutorialSteps();

/// The tutorial text once every word the tutorial asked for has been made.
inline constexpr std::string_view TutorialDoneText = "Each word you make increases your speed";

/// Enters target mode when the player has just stopped at a checkpoint: the checkpoint's word becomes
/// GameData.TargetWord, its letters go to the input method, its picture and camera come on, the
/// standings, name tag and booster go off, the tutorial text is hidden, and on tutorial levels the help
/// path spelling the word is shown three frames later.
class TransitionToTargetWordSystem : public engine::ecs::System {
public:
    /// Frames between the stop and the help path on tutorial levels.
    static constexpr long HelpDelayFrames = 3;

    void Inject(engine::ecs::Injector& in) override { in(_ui, _gameData, _sceneData, _stopped); }
    void Run() override;

private:
    UI* _ui = nullptr;
    GameData* _gameData = nullptr;
    SceneData* _sceneData = nullptr;
    engine::ecs::Filter<engine::ecs::Inc<Player, ShowTargetWordEvent, CurrentCheckpoint, CheckPointsRef>>
        _stopped;
};

/// Rewards every word accepted by AnalyzeWordSystem (CorrectWord on the player's runner).
///
/// Target mode: the checkpoint is cleared (its door sinks, its camera goes off, the standings and name
/// tag come back, ChangeCheckpoint and Restore let the runner run on at the base speed), and on tutorial
/// levels the hint of the checkpoint just cleared is shown. Free mode: the runner's current speed is
/// multiplied by CorrectWordBoost (compounding until the next checkpoint), with the boost effect; a
/// word the tutorial asked for is ticked off. Both: the word is animated in SuccessWordColor and
/// recorded in GameData.PlayedWords.
class CompleteTargetWordSystem : public engine::ecs::System {
public:
    void Inject(engine::ecs::Injector& in) override {
        in(_gameData, _configuration, _sceneData, _ui, _accepted);
    }
    void Run() override;

    /// Plays the rising, fading word animation on the active input method (GameData.InputCircle); nothing
    /// when there is none.
    static void WordAnimation(GameData& gameData, const std::string& word, glm::vec4 color);

private:
    GameData* _gameData = nullptr;
    Configuration* _configuration = nullptr;
    SceneData* _sceneData = nullptr;
    UI* _ui = nullptr;
    engine::ecs::Filter<engine::ecs::Inc<CorrectWord, Player>> _accepted;
};

/// Starts the game at the player's first tap in the menu (state Before), unless the tap is on the
/// interface: Countdown on a tutorial level, Waiting (the bots join first) on any other. The state
/// machine handles the request in the next frame, so one tap gives one request.
class StartGameInputSystem : public engine::ecs::System {
public:
    void Inject(engine::ecs::Injector& in) override { in(_gameData, _world, _sceneData); }
    void Run() override;

private:
    GameData* _gameData = nullptr;
    engine::ecs::World* _world = nullptr;
    SceneData* _sceneData = nullptr;
};

}  // namespace game
