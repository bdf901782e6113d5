#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/object.h"
#include "engine/scene/game_object.h"
#include "game/model/state.h"

namespace game {

class CameraContainer;
class CharacterView;
class CheckPoint;
class IInputUI;
class Standings;

/// One word animation played on the input method: its text and color.
struct WordAnimationRecord {
    std::string Text;
    glm::vec4 Color{0.0f};
};

/// The run-time record of one level. The Game host makes a fresh one at every level start and
/// registers it in Services; nothing in it carries over to the next level.
struct GameData {
    /// The level's camera rig.
    engine::Ref<CameraContainer> Camera;
    /// The player's character; its Entity is the player's runner entity.
    engine::Ref<CharacterView> Player;
    /// The active input method, the letter circle or the keyboard (an IInputUI is an engine Object).
    engine::Ref<IInputUI> InputCircle;
    /// Letters the player has picked so far.
    std::string CurrentWord;
    /// The stored level number at set-up.
    int32_t Level = 0;
    game::State State = game::State::None;
    /// The word to make at the current checkpoint; none when any vocabulary word counts.
    std::optional<std::string> TargetWord;
    /// True while the player stands at a checkpoint and must make its word.
    bool CheckpointWordMode = false;
    /// Words accepted so far in this level.
    std::unordered_set<std::string> PlayedWords;
    /// Runners across the end of their route; the next finisher's place is this plus one.
    int32_t Finished = 0;
    /// The checkpoint at which the player stands or stood last.
    engine::Ref<CheckPoint> CurrentCheckpoint;
    /// Money earned in this level: gems plus the place reward.
    int32_t Award = 0;
    /// Words the tutorial asks for.
    std::unordered_set<std::string> TutorialTargetWord;
    bool WasTutorialShown = false;
    engine::Ref<engine::GameObject> Preview;
    /// Bots boost themselves on their own timers only when true.
    bool HardAI = false;
    engine::Ref<game::Standings> Standings;
    /// Every word animation played in this level, in order (for the state dump and the scenario checks).
    std::vector<WordAnimationRecord> WordAnimations;
};

}  // namespace game
