#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/ecs/systems.h"
#include "engine/ecs/world.h"
#include "engine/platform/frame_loop.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/scene_data.h"
#include "tests/fresh_process.h"

namespace game::testing {

/// A clean engine, a world and the shared records, for driving race systems by hand: add systems,
/// call Init, then Frame() advances the clocks one fixed step and runs the pipeline once.
class RaceTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        engine::Log::SetEcho(false);
        engine::Services::Set(gameData);
        engine::Services::Set(sceneData);
        engine::Services::Set(configuration);
        engine::Services::Set(&world);
    }
    void TearDown() override {
        systems.Destroy();
        FreshProcess::TearDown();
    }

    void Init() {
        systems.Inject(*sceneData).Inject(*gameData).Inject(*configuration);
        systems.Init();
    }
    /// One frame of the engine (behaviours, routines, tweens) and then one run of the pipeline, which
    /// sees that frame's delta.
    void Frame() {
        loop.RunFrame();
        systems.Run();
    }

    engine::FrameLoop loop;
    engine::ecs::World world;
    engine::ecs::Systems systems{world};
    std::shared_ptr<GameData> gameData = std::make_shared<GameData>();
    std::shared_ptr<SceneData> sceneData = std::make_shared<SceneData>();
    std::shared_ptr<Configuration> configuration = std::make_shared<Configuration>();
};

}  // namespace game::testing
