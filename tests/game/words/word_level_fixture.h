#pragma once

// A small level for the word and checkpoint systems: one route with checkpoints made from the shipped
// CheckPoint template, the player's runner and optionally a bot, a recording input method, a screen
// root with the game screen's tutorial text, and the words part of the pipeline in its real order,
// run by a host behaviour in frame step 4 like the Game host runs the whole pipeline.

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "content/templates.h"
#include "engine/audio/audio.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/ecs/ecs.h"
#include "engine/input/input.h"
#include "engine/platform/frame_loop.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/ui/ui.h"
#include "engine/ui/widgets.h"
#include "game/model/components.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/scene_data.h"
#include "game/model/ui.h"
#include "game/race/character_view.h"
#include "game/race/standings.h"
#include "game/screens/game_screen.h"
#include "game/services/haptic.h"
#include "game/words/checkpoints.h"
#include "game/words/input_ui.h"
#include "game/words/target_words.h"
#include "game/words/vocabulary.h"
#include "game/words/word_judging.h"
#include "tests/fresh_process.h"

namespace words_test {

/// An input method that notes what the game asks of it.
class RecordingInput : public game::IInputUI {
public:
    struct Animation {
        std::string Word;
        glm::vec4 Color;
    };

    std::vector<std::string> Calls;
    std::vector<Animation> Animations;
    std::string Letters;
    std::string HelpWord;
    bool HelpShown = false;
    bool LayoutShown = false;
    int Shakes = 0;

    void Init(const std::string& letters) override {
        Calls.push_back("Init " + letters);
        Letters = letters;
    }
    void ShowTargetWordLayout(bool state) override {
        Calls.push_back(std::string("ShowTargetWordLayout ") + (state ? "on" : "off"));
        LayoutShown = state;
    }
    void WordAnimation(game::GameData&, const std::string& word, glm::vec4 color) override {
        Animations.push_back({word, color});
    }
    void Show(bool state) override {
        Calls.push_back(std::string("Show ") + (state ? "on" : "off"));
        GetGameObject().SetActive(state);
    }
    bool IsShown() const override { return GetGameObject().ActiveInHierarchy(); }
    void Initialize(game::GameData&) override { Calls.push_back("Initialize"); }
    void ShowHelp(const std::string& word, bool state) override {
        Calls.push_back("ShowHelp " + word + (state ? " on" : " off"));
        HelpWord = word;
        HelpShown = state;
    }
    game::InputView Describe() const override { return {}; }
    void Shake() override { ++Shakes; }
};

/// The sounds started since the play count stood at `mark`, by file name without folder or extension
/// ("word_accepted").
inline std::vector<std::string> SoundsSince(long mark) {
    const std::vector<std::string> recent = engine::Audio::RecentPlays();
    const long count = std::min<long>(engine::Audio::PlayCount() - mark, static_cast<long>(recent.size()));
    std::vector<std::string> names;
    for (size_t i = recent.size() - static_cast<size_t>(count); i < recent.size(); ++i) {
        names.push_back(std::filesystem::path(recent[i]).stem().string());
    }
    return names;
}

/// Counts the haptic ticks the game asks Android for.
class CountingBridge final : public kits::IJavaBridge {
public:
    explicit CountingBridge(std::shared_ptr<int> ticks) : _ticks(std::move(ticks)) {}
    int GetStaticIntField(std::string_view, std::string_view) override { return 1; }
    kits::JavaObject CurrentActivity() override { return kits::JavaObject(std::make_shared<int>(1)); }
    kits::JavaObject CallObjectMethod(const kits::JavaObject&, std::string_view, std::string_view) override {
        return kits::JavaObject(std::make_shared<int>(2));
    }
    bool CallBooleanMethod(const kits::JavaObject&, std::string_view, std::string_view, int) override {
        ++*_ticks;
        return true;
    }

private:
    std::shared_ptr<int> _ticks;
};

/// Runs the pipeline in frame step 4.
class PipelineHost : public engine::Behaviour {
public:
    engine::ecs::Systems* Systems = nullptr;

protected:
    void Update() override { Systems->Run(); }
};

struct CheckpointSpec {
    std::string Letters;
    std::string Word;
    float Position;
};

class WordLevel : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        content::RegisterTemplates();
        engine::Random::Seed(11);
        game::Haptic::IsOn = true;
        game::Haptic::SetBridge(std::make_unique<CountingBridge>(_ticks));
        _loop.Hooks.Input = [] {
            engine::Input::BeginFrame();
            engine::Ui::Process();
        };

        _configuration = std::make_shared<game::Configuration>();
        _configuration->Speed = 4.0f;
        _configuration->Vocabulary = std::make_shared<game::VocabularyAsset>();
        _configuration->Vocabulary->Words = {"cat", "act", "sun", "not", "one", "ton", "note", "lie", "line"};
        _configuration->Vocabulary->BuildHashSet();
        _sceneData = std::make_shared<game::SceneData>();
        _gameData = std::make_shared<game::GameData>();
        _gameData->State = game::State::Run;
        engine::Services::Set<game::GameData>(_gameData);

        engine::GameObject& inputObject = engine::GameObject::Create("Input");
        Input = &inputObject.AddComponent<RecordingInput>();
        _gameData->InputCircle = Input;

        engine::GameObject& uiObject = engine::GameObject::Create("UI");
        Ui = &uiObject.AddComponent<game::UI>();
        engine::GameObject& screenObject = engine::GameObject::Create("GameScreen", &uiObject.GetTransform());
        Ui->GameScreen = &screenObject.AddComponent<game::GameScreen>();
        engine::GameObject& tutorialObject =
            engine::GameObject::Create("TutorialText", &screenObject.GetTransform());
        Ui->GameScreen->TutorialText = &tutorialObject.AddComponent<engine::Label>();

        engine::GameObject& standingsObject = engine::GameObject::Create("Standings");
        _gameData->Standings = &standingsObject.AddComponent<game::Standings>();
    }

    void TearDown() override {
        // The haptic bridge counts into this fixture's ticks, and no reset drops it.
        game::Haptic::SetBridge(nullptr);
        FreshProcess::TearDown();
    }

    /// The level's one route (every runner here runs it, each with its own checkpoint entities).
    void MakeRoute(const std::vector<CheckpointSpec>& checkpoints) {
        engine::GameObject& routeObject = engine::GameObject::Create("Route");
        Route = &routeObject.AddComponent<game::RouteDescription>();
        Route->Spline =
            std::make_shared<engine::Spline>(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 50}, {0, 0, 100}});
        for (const CheckpointSpec& spec : checkpoints) {
            engine::GameObject& object =
                engine::Instantiate(*engine::Templates::Find("CheckPoint"), routeObject.GetTransform());
            auto* checkpoint = object.GetComponent<game::CheckPoint>();
            checkpoint->Letters = spec.Letters;
            checkpoint->Word = std::make_shared<game::WordAsset>();
            checkpoint->Word->Word = spec.Word;
            checkpoint->Word->Sprite = std::make_shared<engine::Sprite>();
            checkpoint->Spline = Route->Spline;
            checkpoint->Position = spec.Position;
            Route->Checkpoints.emplace_back(checkpoint);
        }
        _sceneData->Routes.emplace_back(Route);
    }

    /// A runner on the route as spawning makes one: running at the base speed, with its checkpoint
    /// entities and a ChangeCheckpoint of -1.
    engine::ecs::Entity MakeRunner(bool isPlayer) {
        engine::GameObject& character = engine::GameObject::Create(isPlayer ? "Player" : "Bot");
        auto& view = character.AddComponent<game::CharacterView>();
        view.YouLabel = &engine::GameObject::Create("YouLabel", &character.GetTransform());
        engine::GameObject& booster = engine::GameObject::Create("BoosterEffect", &character.GetTransform());
        booster.SetActive(false);
        view.BoosterEffect = &booster;

        engine::ecs::Entity runner = _world.NewEntity();
        view.Entity = runner;
        runner.Get<game::CharacterRef>().value = &view;
        runner.Get<game::RouteRef>().value = Route;
        runner.Get<game::SplinePosition>().value = 0.0f;
        runner.Get<game::Moving>().Speed = _configuration->Speed;
        runner.Get<game::ChangeCheckpoint>().index = -1;
        auto& list = runner.Get<game::CheckPointsRef>().List;
        for (const auto& checkpoint : Route->Checkpoints) {
            engine::ecs::Entity e = _world.NewEntity();
            e.Get<game::CheckPointRef>().value = checkpoint;
            e.Get<game::SplinePosition>().value = checkpoint->Position;
            e.Get<game::TargetPlayer>().value = runner;
            list.push_back(e);
        }
        if (isPlayer) {
            runner.Get<game::Player>();
            _gameData->Player = &view;
        }
        return runner;
    }

    /// Adds the words part of the pipeline, in the pipeline's order, and starts running it.
    void StartPipeline() {
        _systems.Add<game::ChangeInputCircleCheckpointSystem>();
        _systems.Add<game::StartGameInputSystem>();
        _systems.Add<game::AnalyzeWordSystem>();
        _systems.Add<game::AnalyzeCheckpointReachSystem>();
        _systems.Add<game::DoCheckpointReachSystem>();
        _systems.Add<game::FakeWaitingSystem>();
        _systems.Add<game::TransitionToTargetWordSystem>();
        _systems.Add<game::CompleteTargetWordSystem>();
        _systems.Inject(*_sceneData).Inject(*_gameData).Inject(*_configuration).Inject(*Ui);
        _systems.Init();
        engine::GameObject::Create("Host").AddComponent<PipelineHost>().Systems = &_systems;
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            _loop.RunFrame();
        }
    }

    /// A word released by the input method: judged in the next frame.
    void Submit(const std::string& word) { _world.NewEntity().Get<game::AnalyzeWordEvent>().value = word; }

    /// What RestoreMovingSystem does for a released runner, so that a test can run on past a door.
    static void RunOn(engine::ecs::Entity runner, float speed) {
        runner.Del<game::Restore>();
        runner.Del<game::Waiting>();
        runner.Get<game::Moving>().Speed = speed;
    }

    int HapticTicks() const { return *_ticks; }
    game::GameData& Data() { return *_gameData; }
    game::Configuration& Config() { return *_configuration; }
    game::SceneData& Scene() { return *_sceneData; }
    engine::ecs::World& World() { return _world; }
    engine::Label& TutorialText() { return *Ui->GameScreen->TutorialText; }

    RecordingInput* Input = nullptr;
    game::UI* Ui = nullptr;
    game::RouteDescription* Route = nullptr;

private:
    engine::FrameLoop _loop;
    std::shared_ptr<int> _ticks = std::make_shared<int>(0);
    std::shared_ptr<game::Configuration> _configuration;
    std::shared_ptr<game::SceneData> _sceneData;
    std::shared_ptr<game::GameData> _gameData;
    engine::ecs::World _world;
    engine::ecs::Systems _systems{_world};
};

}  // namespace words_test
