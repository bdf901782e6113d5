#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/object.h"
#include "engine/scene/template.h"

namespace game {

class VocabularyAsset;

/// Camera background and fog colors of a level.
struct EnvironmentData {
    glm::vec4 CameraColor{0.0f};
    glm::vec4 FogColor{0.0f};
};

/// The game's authored tuning and content references, one for the whole process (read from
/// assets/configuration.json). Registered in Services at start-up and at every level start.
class Configuration : public engine::Object {
public:
    using TemplateRef = engine::Ref<engine::Template>;

    /// Camera rig copied into the scene at level set-up.
    TemplateRef CameraContainer;
    /// The analytics kit's settings object, copied once at start-up.
    TemplateRef AnalyticsSettings;
    /// Screen root, copied whenever no live one is registered.
    TemplateRef UI;
    /// Loading overlay, copied once.
    TemplateRef LoadingScreen;
    /// Word list for judging words.
    std::shared_ptr<VocabularyAsset> Vocabulary;
    /// The preview object, copied hidden at set-up and shown by the skin screen.
    TemplateRef Preview;
    /// Scene names of the levels, in play order.
    std::vector<std::string> Levels;
    /// Leading levels played once only; after the last level the game cycles through the others.
    int32_t NonRepeatLevelOffset = 1;
    TemplateRef Standings;
    /// Character skins; a skin index is an index into this list.
    std::vector<TemplateRef> Characters;
    TemplateRef PlaceLabel;
    TemplateRef YouLabel;
    TemplateRef InputCircle;
    TemplateRef InputKeyboard;
    /// Base running speed, in spline distance units per second.
    float Speed = 0.0f;
    /// Factor by which one boost multiplies a runner's current speed.
    float CorrectWordBoost = 1.1f;
    /// Seconds a bot stands at a checkpoint, at least and at most.
    float MinBotTime = 1.0f;
    float MaxBotTime = 3.0f;
    /// Award by finishing place, element 0 for first place.
    std::vector<int32_t> Rewards{100, 50, 25, 0};
    /// Money price of one randomly chosen skin.
    int32_t UnlockPrice = 1000;
    /// Seconds between two boosts of a bot, at least and at most.
    float MinBoostInterval = 3.0f;
    float MaxBoostInterval = 10.0f;
    glm::vec4 SuccessWordColor{0.0f, 1.0f, 0.0f, 1.0f};
    glm::vec4 WrongWordColor{1.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 DuplicateWordColor{1.0f, 0.0f, 0.0f, 1.0f};
    /// Finish flag, unless the scene overrides it.
    TemplateRef Flag;
    /// The letter-touch sound, as a file under the assets folder ("sounds/touch.wav").
    std::string TouchLetterSound;
    TemplateRef BoostEffect;
    TemplateRef CollectGemEffect;
    /// Color sets; level n uses element n modulo the count.
    std::vector<game::EnvironmentData> EnvironmentData;
    /// Award added for each gem the player takes.
    int32_t AwardPerGem = 5;
};

}  // namespace game
