#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/settings/settings.h"
#include "game/level/reset.h"
#include "game/level/state_dump.h"
#include "game/model/object_pool.h"
#include "game/persistence/progress.h"
#include "game/screens/development_build.h"
#include "game/services/haptic.h"
#include "game/services/service_startup.h"

using namespace game;

namespace {
struct Marker {};
}  // namespace

// Every facility a test or a tool may leave changed is back as a fresh process has it.
TEST(ResetProcess, PutsEveryGameFacilityBack) {
    engine::Settings::OpenInMemory();
    Progress::SetCurrentLevel(41);
    engine::Services::Set(std::make_shared<Marker>());
    engine::GameObject::Create("Left behind");
    static const engine::Template* const key = nullptr;
    ObjectPool::Cached()[key] = nullptr;
    StateDump::AddSection("Left", [] { return nlohmann::json(1); });
    Haptic::IsOn = false;
    SetDevelopmentBuild(!IsDevelopmentBuild());
    const bool developmentBefore = !IsDevelopmentBuild();
    engine::Log::Error("a line from the test before");

    ResetProcess();

    EXPECT_EQ(engine::Services::Get<Marker>(), nullptr);
    EXPECT_TRUE(engine::SceneManager::AllObjects().empty());
    EXPECT_TRUE(ObjectPool::Cached().empty());
    EXPECT_TRUE(StateDump::Write().empty());
    EXPECT_TRUE(Haptic::IsOn);
    EXPECT_EQ(IsDevelopmentBuild(), developmentBefore);
    EXPECT_TRUE(engine::Log::Lines().empty());
    EXPECT_FALSE(engine::Settings::IsOpen());
    // A new store reads no progress kept from the old one.
    engine::Settings::OpenInMemory();
    EXPECT_EQ(Progress::CurrentLevel(), 0);
    // The kits the app chose stay chosen, as in a fresh process of the same executable.
    EXPECT_TRUE(static_cast<bool>(ChosenKits().Ads));
    ResetProcess();
}
