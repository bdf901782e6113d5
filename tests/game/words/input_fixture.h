#pragma once

// A level's worth of input: both input systems in a pipeline run by a host behaviour in the engine's
// frame loop, the game's own input-method templates, and a pointer driven like a finger.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/input_templates.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/ecs/systems.h"
#include "engine/ecs/world.h"
#include "engine/input/input.h"
#include "engine/platform/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/settings/settings.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "game/model/components.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/ui.h"
#include "game/persistence/progress.h"
#include "game/words/input_circle.h"
#include "game/words/input_keyboard.h"
#include "tests/fresh_process.h"

namespace game::testing {

/// Runs a function in every Update; the pipeline's host in these tests.
class Host : public engine::Behaviour {
public:
    std::function<void()> Tick;

protected:
    void Update() override {
        if (Tick) {
            Tick();
        }
    }
};

class InputTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        engine::Log::SetEcho(false);
        engine::Display::Set({540, 960}, {540, 960});
        engine::Settings::OpenInMemory();
        for (auto& [name, builder] : content::InputBuilders()) {
            engine::Templates::Register(name, builder);
        }
        loop.Hooks.Input = [] { engine::Input::BeginFrame(); };

        configuration.TouchLetterSound = "sounds/letter_touch.wav";
        engine::GameObject& uiObject = engine::GameObject::Create("UI");
        ui = &uiObject.AddComponent<UI>();
        ui->AudioSource = &uiObject.AddComponent<engine::AudioSource>();

        systems = std::make_unique<engine::ecs::Systems>(world);
        systems->Add<InputCircleWordSystem>();
        systems->Add<InputKeyboardWordSystem>();
        systems->Inject(gameData).Inject(configuration).Inject(*ui);
        systems->Init();
        engine::GameObject::Create("Host").AddComponent<Host>().Tick = [this] {
            systems->Run();
            CollectWords();
        };
    }

    void TearDown() override {
        systems.reset();
        FreshProcess::TearDown();
    }

    /// Copies an input method's template, as level set-up does, and shows it with `letters`.
    template <class T>
    T& Make(const char* templateName, const std::string& letters) {
        engine::GameObject& object = engine::Instantiate(*engine::Templates::Find(templateName));
        T* input = object.GetComponent<T>();
        gameData.InputCircle = input;
        input->Initialize(gameData);
        input->Init(letters);
        input->Show(true);
        Frame();
        return *input;
    }

    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            loop.RunFrame();
        }
    }

    // The pointer, one event per frame as a finger on a phone gives them.
    void Press(glm::vec2 at) {
        engine::Input::Inject({engine::PointerEvent::Kind::Down, at});
        Frame();
    }
    void MoveTo(glm::vec2 at) {
        engine::Input::Inject({engine::PointerEvent::Kind::Move, at});
        Frame();
    }
    void Release() {
        engine::Input::Inject({engine::PointerEvent::Kind::Up, engine::Input::PointerPosition()});
        Frame();
    }
    void Tap(glm::vec2 at) {
        Press(at);
        Release();
    }
    /// A UI panel over the whole screen (a screen or the banner over the input method).
    engine::GameObject& PanelOverEverything() {
        auto& canvas = engine::GameObject::Create("Overlay").AddComponent<engine::Canvas>();
        engine::GameObject& panel = engine::GameObject::Create("Panel", &canvas.GetTransform());
        panel.AddComponent<engine::RectTransform>().Place({0, 0}, {100000, 100000});
        panel.AddComponent<engine::Image>();
        Frame();
        return panel;
    }

    /// The screen point of the first free tile with `letter` (the test fails when there is none).
    glm::vec2 TileAt(char letter) {
        const InputView view = gameData.InputCircle->Describe();
        const InputTileView* tile = FindFreeTile(view, letter);
        EXPECT_NE(tile, nullptr) << "no free tile with " << letter;
        return tile != nullptr ? tile->ScreenPosition : glm::vec2(-1.0f);
    }
    /// The screen point of tile `index` in layout order, taken or not.
    glm::vec2 TileAt(int index) {
        return gameData.InputCircle->Describe().Tiles.at(size_t(index)).ScreenPosition;
    }

    /// Swipes across the tiles of `word` on the letter circle and releases.
    void Swipe(const std::string& word) {
        auto plan = PlanWord(gameData.InputCircle->Describe(), word);
        ASSERT_TRUE(plan.has_value()) << "cannot swipe " << word;
        Press((*plan)[0]);
        for (size_t i = 1; i < plan->size(); ++i) {
            MoveTo((*plan)[i]);
        }
        Release();
    }

    /// Words submitted since the last call, in order.
    std::vector<std::string> TakeWords() {
        auto taken = words;
        words.clear();
        return taken;
    }

    engine::FrameLoop loop;
    engine::ecs::World world;
    std::unique_ptr<engine::ecs::Systems> systems;
    GameData gameData;
    Configuration configuration;
    UI* ui = nullptr;
    std::vector<std::string> words;

private:
    // Stands in for the judging system: takes every submitted word and destroys its event.
    void CollectWords() {
        engine::ecs::Filter<engine::ecs::Inc<AnalyzeWordEvent>> events(world);
        std::vector<engine::ecs::Entity> done;
        for (int i : events.Walk()) {
            words.push_back(events.Get1(i).value);
            done.push_back(events.EntityAt(i));
        }
        for (auto e : done) {
            world.Destroy(e);
        }
    }
};

}  // namespace game::testing
