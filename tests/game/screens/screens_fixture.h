#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "content/templates.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/ecs/filter.h"
#include "engine/ecs/world.h"
#include "engine/flow/flow.h"
#include "engine/platform/frame_loop.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/settings/settings.h"
#include "game/level/startup.h"
#include "game/model/camera_container.h"
#include "game/model/components.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/ui.h"
#include "game/persistence/progress.h"
#include "game/screens/development_build.h"
#include "tests/fresh_process.h"

namespace game::testing {

/// A level's worth of screens without the level: the real screen root over the real templates, with
/// the world, GameData and Configuration registered as a level host registers them.
class ScreensTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        engine::Log::SetEcho(false);
        engine::Settings::OpenInMemory();
        content::RegisterTemplates();
        // Screens are tested as a player's release build shows them, whatever this build's type;
        // a test that wants the developer aids asks for them.
        SetDevelopmentBuild(false);

        configuration = std::make_shared<Configuration>();
        configuration->UI = engine::Templates::Find("UI");
        configuration->InputCircle = engine::Templates::Find("InputCircle");
        configuration->InputKeyboard = engine::Templates::Find("InputKeyboard");
        for (const char* name : {"CharacterRed", "CharacterBlue", "CharacterGreen", "CharacterYellow"}) {
            configuration->Characters.emplace_back(engine::Templates::Find(name));
        }
        configuration->UnlockPrice = 1000;
        engine::Services::Set(configuration);
        world = std::make_unique<engine::ecs::World>();
        engine::Services::Set<engine::ecs::World>(world.get());
        gameData = std::make_shared<GameData>();
        engine::Services::Set(gameData);

        ui = Helper::InitializeUi();
        ASSERT_NE(ui, nullptr);
        loop.RunFrame();
        loop.RunFrame();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.RunFrame();
        }
    }
    /// Runs frames until `seconds` of game time have passed.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds / engine::FrameLoop::DefaultStep + 0.5f)); }

    /// Takes the events of type T raised so far (their entities are destroyed, as a consumer would).
    template <class T>
    std::vector<T> TakeEvents() {
        std::vector<T> events;
        engine::ecs::Filter<engine::ecs::Inc<T>> filter(*world);
        std::vector<engine::ecs::Entity> taken;
        for (int i : filter.Walk()) {
            events.push_back(filter.Get1(i));
            taken.push_back(filter.EntityAt(i));
        }
        for (auto e : taken) {
            world->Destroy(e);
        }
        return events;
    }

    engine::FrameLoop loop;
    std::shared_ptr<Configuration> configuration;
    std::unique_ptr<engine::ecs::World> world;
    std::shared_ptr<GameData> gameData;
    UI* ui = nullptr;
};

}  // namespace game::testing
