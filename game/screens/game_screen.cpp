#include "game/screens/game_screen.h"

#include <utility>

#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/ecs/world.h"
#include "game/core/helper.h"

namespace game {

namespace {

// The world is the level's, registered by its host; screens fetch it each time they raise something.
engine::ecs::World* LevelWorld() {
    return engine::Services::Get<engine::ecs::World>();
}

}  // namespace

void GameScreen::StartCountdown() {
    StartRoutine(Countdown());
}

void GameScreen::StartSpawn(std::vector<SpawnCharacterEvent> listInfo) {
    StartRoutine(Spawn(std::move(listInfo)));
}

void GameScreen::ShowTargetWord(const std::string& targetWord) {
    TutorialText->GetGameObject().SetActive(true);
    TutorialText->Text = targetWord;
}

engine::Routine GameScreen::Countdown() {
    using namespace std::string_literals;  // whole strings: g++ 12 misreads a literal assigned here
    engine::GameObject& label = CountDownLabel->GetGameObject();
    label.SetActive(true);
    CountDownLabel->Text = "3"s;
    co_await engine::Seconds(1.0f);
    CountDownLabel->Text = "2"s;
    co_await engine::Seconds(1.0f);
    CountDownLabel->Text = "1"s;
    co_await engine::Seconds(1.0f);
    CountDownLabel->Text = "GO!"s;
    // The race starts with "GO!", while the word is still on screen.
    if (auto* world = LevelWorld()) {
        Helper::ChangeState(*world, State::Run);
    }
    co_await engine::Seconds(0.3f);
    label.SetActive(false);
}

engine::Routine GameScreen::Spawn(std::vector<SpawnCharacterEvent> listInfo) {
    for (const SpawnCharacterEvent& info : listInfo) {
        co_await engine::Seconds(engine::Random::Range(0.5f, 1.0f));
        if (auto* world = LevelWorld()) {
            world->NewEntity().Get<SpawnCharacterEvent>() = info;
        }
    }
    co_await engine::Seconds(0.5f);
    if (auto* world = LevelWorld()) {
        Helper::ChangeState(*world, State::Countdown);
    }
}

}  // namespace game
