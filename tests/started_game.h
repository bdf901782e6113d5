#pragma once

// The shipped game started for real: the boot scene over the shipped assets, run frame by frame on the
// test's own loop. The progress lives in memory; the kits get well-formed keys of their own (the
// build's are not in the test build).

#include <memory>
#include <string>

#include "content/game_content.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/platform/frame_loop.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/settings/settings.h"
#include "game/level/game.h"
#include "game/model/configuration.h"
#include "game/persistence/progress.h"
#include "game/services/service_startup.h"
#include "tests/fresh_process.h"

class StartedGame : public FreshProcess {
protected:
    /// Starts the game with the random draws seeded by `seed`.
    void StartGame(uint64_t seed) {
        engine::Settings::OpenInMemory();
        game::Progress::Reload();
        engine::Random::Seed(seed);
        auto services = std::make_shared<game::ServiceOptions>();
        services->AttributionApiKey = "TESTKEY0123456789ABCDEFGHIJKLMNO";
        services->AdAppKey = "0123abcd";
        engine::Services::Set(services);
        std::string error;
        configuration = content::StartGame(SPELLDASH_SOURCE_DIR "/assets", error);
        ASSERT_TRUE(configuration) << error;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.RunFrame();
        }
    }
    /// The level scene's Game host, or null before there is one.
    static game::Game* Host() {
        for (auto* object : engine::SceneManager::AllObjects()) {
            if (auto* game = object->GetComponent<game::Game>()) {
                return game;
            }
        }
        return nullptr;
    }

    engine::FrameLoop loop;
    std::shared_ptr<game::Configuration> configuration;
};
