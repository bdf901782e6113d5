/*
 * Runs the real start-up frame by frame and checks which scene, services and objects exist after
 * each step. The Spine fixture starts the game, and its tests move it on with Frames, so the
 * counts passed there matter: the level's scene is active after the second frame, its host runs
 * after the third and the loading screen is hidden after the fourth. Further tests cover a
 * repeated start-up, a repeated tear-down, the object pool across a level change and the order of
 * the pipeline. The last one needs no started game: it registers empty scenes and ends the frame
 * by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/game_content.h"
#include "content/templates.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/platform/frame_loop.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/settings/settings.h"
#include "game/level/game.h"
#include "game/level/startup.h"
#include "game/model/game_data.h"
#include "game/model/object_pool.h"
#include "game/model/scene_data.h"
#include "game/model/ui.h"
#include "game/persistence/progress.h"
#include "game/screens/level_loading.h"
#include "game/screens/loading_screen.h"
#include "game/services/service_startup.h"
#include "kits/analytics/analytics_kit.h"
#include "kits/attribution/attribution_kit.h"
#include "tests/fresh_process.h"
#include "tests/started_game.h"

using namespace game;

namespace {

// The real start-up over the shipped assets: boot scene, then the first level.
class Spine : public StartedGame {
protected:
    // The base set-up must come first; StartGame then builds the boot scene, so a test begins
    // before the first frame has run.
    void SetUp() override {
        StartedGame::SetUp();
        StartGame(7);
    }

    // A missing screen counts as not shown, so a false result alone does not tell a hidden screen
    // from one that was never made.
    static bool LoadingShown() {
        auto* screen = engine::Services::Get<LoadingScreen>();
        return screen != nullptr && screen->GetGameObject().ActiveInHierarchy();
    }
};

}  // namespace

// Frame 1 loads the boot scene; frame 2 boots; frame 3 asks for the level, which loads at its end;
// frame 4 starts the level's host; frame 5 is the level's second frame.
TEST_F(Spine, BootThenTheStoredLevelWithTheLoadingScreenUpUntilOneFrameAfterSetUp) {
    // The boot scene is built with the start: its first frame already starts the boot.
    EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), "Boot");
    // Frames are run one at a time here because each check describes the state between two
    // particular frames; running several at once would skip states the test is about.
    Frames(1);
    EXPECT_TRUE(LoadingShown()) << "the first frame shows the overlay";
    EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), "Boot");
    EXPECT_EQ(engine::Services::Get<Configuration>(), configuration.get());
    ASSERT_NE(engine::Services::Get<UI>(), nullptr);
    // The id is kept instead of the pointer: this UI is destroyed with the boot scene, and a later
    // one could get the same address.
    const uint64_t bootUi = engine::Services::Get<UI>()->InstanceId();

    Frames(1);
    // The level's scene is already active but its host has not started, which is why no UI is
    // registered at this point.
    EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), configuration->Levels[0]);
    EXPECT_TRUE(LoadingShown()) << "the level load shows the overlay";
    EXPECT_EQ(engine::Services::Get<UI>(), nullptr) << "the boot scene's screen root went with its scene";

    Frames(1);
    Game* host = Host();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(host->IsRunning());
    EXPECT_TRUE(LoadingShown()) << "still up in the frame of the set-up";
    ASSERT_NE(engine::Services::Get<UI>(), nullptr);
    EXPECT_NE(engine::Services::Get<UI>()->InstanceId(), bootUi);
    // The services must be the host's own objects, so code that asks Services and code that goes
    // through the host work on the same data.
    EXPECT_EQ(engine::Services::Get<GameData>(), host->GameData.get());
    EXPECT_EQ(engine::Services::Get<SceneData>(), host->SceneData.get());
    EXPECT_EQ(engine::Services::Get<engine::ecs::World>(), host->World());

    Frames(1);
    EXPECT_FALSE(LoadingShown()) << "hidden on the frame after the set-up";
    Frames(3);
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(engine::Log::Contains("", engine::LogLevel::Error)) << "a clean start logs no error";
}

TEST_F(Spine, TheSecondStartUpMakesOnlyANewScreenRoot) {
    Frames(4);
    auto* loading = engine::Services::Get<LoadingScreen>();
    auto* ui = engine::Services::Get<UI>();
    // Guards against null because the ASSERT that checks ui comes only afterwards. The id is read
    // now, as the object will not outlive its scene.
    const uint64_t uiId = ui != nullptr ? ui->InstanceId() : 0;
    auto* attribution = engine::Services::Get<kits::IAttributionKit>();
    auto* analytics = engine::Services::Get<kits::AnalyticsSettings>();
    ASSERT_TRUE(loading && ui && attribution && analytics);
    const size_t objects = engine::SceneManager::ObjectCount();

    // Running the sequence again with everything alive makes nothing.
    Helper::FullInit();
    // An unchanged count shows that a repeated FullInit finds everything in place and adds no
    // second copy.
    EXPECT_EQ(engine::SceneManager::ObjectCount(), objects);

    // The next level: the old screen root goes with its scene, the new host makes one, the rest stays.
    Helper::LoadLevel(false);
    // The first frame loads the new scene at its end, and the second starts the new host, which
    // makes the screen root.
    Frames(2);
    // Equal pointers show that these services outlive the scene change, in contrast to the UI,
    // whose id must differ.
    EXPECT_EQ(engine::Services::Get<LoadingScreen>(), loading);
    EXPECT_EQ(engine::Services::Get<kits::IAttributionKit>(), attribution);
    EXPECT_EQ(engine::Services::Get<kits::AnalyticsSettings>(), analytics);
    ASSERT_NE(engine::Services::Get<UI>(), nullptr);
    EXPECT_NE(engine::Services::Get<UI>()->InstanceId(), uiId);
    int roots = 0;
    for (auto* object : engine::SceneManager::AllObjects()) {
        // The comparison adds 1 for each object that carries a UI, so a root left over from the
        // old scene would make the sum 2.
        roots += object->GetComponent<UI>() != nullptr;
    }
    EXPECT_EQ(roots, 1) << "exactly one screen root lives";
}

TEST_F(Spine, TearDownTwiceIsHarmlessAndTheTickThenRunsNothing) {
    Frames(5);
    Game* host = Host();
    ASSERT_TRUE(host && host->IsRunning());
    // The Ref turns false once the world is destroyed; a raw pointer would still look valid.
    engine::Ref<engine::ecs::World> world(host->World());
    host->TearDown();
    EXPECT_FALSE(host->IsRunning());
    EXPECT_EQ(host->World(), nullptr);
    EXPECT_FALSE(world) << "the world is destroyed with the pipeline";
    EXPECT_EQ(engine::Services::Get<engine::ecs::World>(), nullptr);
    // The second call finds the world already gone and has to cope with that. The frames after it
    // show that ticking does not bring the host back to life.
    host->TearDown();
    Frames(2);
    EXPECT_FALSE(host->IsRunning());
}

TEST_F(Spine, ALevelChangeEmptiesTheObjectPool) {
    Frames(5);
    auto& effect = engine::Templates::Register("TestEffect", [](engine::GameObject&) {});
    engine::GameObject& copy = ObjectPool::SpawnCached(effect, {}, glm::quat(1, 0, 0, 0));
    // Deactivating a spawned copy is what hands it back to the pool, as the size of 1 on the next
    // line confirms.
    copy.SetActive(false);
    ASSERT_EQ(ObjectPool::Cached()[&effect]->size(), 1u);

    Helper::LoadLevel(false);
    Frames(1);
    EXPECT_TRUE(ObjectPool::Cached().empty());
    // The pooled copy went with the old scene. Had its entry survived the change, this call could
    // hand out a destroyed object.
    engine::GameObject& fresh = ObjectPool::SpawnCached(effect, {}, glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(fresh.ActiveSelf());
    // Spawning makes the template's entry again, but the list holds only idle copies, so the
    // active one is not in it.
    EXPECT_EQ(ObjectPool::Cached()[&effect]->size(), 0u);
}

// Compares the complete list, so a system that is added, removed or moved fails here until the
// list is changed to match.
TEST(Pipeline, ListsTheTwentyTwoSystemsInRunOrder) {
    const std::vector<std::string> expected = {
        "InitializeSystem",
        "ChangeStateSystem",
        "SpawnCharacterSystem",
        "SplineMoveSystem",
        "SyncCameraToPlayerSystem",
        "ChangeInputCircleCheckpointSystem",
        "StartGameInputSystem",
        "InputCircleWordSystem",
        "InputKeyboardWordSystem",
        "AnalyzeWordSystem",
        "AnalyzeFinishSystem",
        "MoveToFinalPositionSystem",
        "AnalyzeCheckpointReachSystem",
        "DoCheckpointReachSystem",
        "FakeWaitingSystem",
        "TransitionToTargetWordSystem",
        "CompleteTargetWordSystem",
        "RestoreMovingSystem",
        "StandingPlaceSystem",
        "StandingSystem",
        "AiSystem",
        "TakeGemSystem",
    };
    std::vector<std::string> names;
    for (const auto& entry : Pipeline()) {
        names.emplace_back(entry.Name);
    }
    EXPECT_EQ(names, expected);
}

// LoadLevel picks the scene by the stored level number.
using LoadLevel = FreshProcess;

TEST_F(LoadLevel, LoadsTheSceneOfTheStoredLevel) {
    // Keeps the stored level in memory, so the test neither reads nor changes a settings file.
    engine::Settings::OpenInMemory();
    auto configuration = std::make_shared<Configuration>();
    configuration->Levels = {"tutorial", "meadow", "desert"};
    configuration->NonRepeatLevelOffset = 1;
    engine::Services::Set<Configuration>(configuration);
    for (const auto& name : configuration->Levels) {
        engine::SceneManager::RegisterScene(name, [](engine::Scene&) {});
    }
    // With three levels and an offset of 1, numbers 0 to 2 name their own level. 3 wraps to index
    // 1, "meadow", and 4 to index 2, "desert"; "tutorial" does not come back.
    const std::pair<int, const char*> cases[] = {
        {0, "tutorial"}, {2, "desert"}, {3, "meadow"}, {4, "desert"}};
    for (const auto& [stored, scene] : cases) {
        Progress::SetCurrentLevel(stored);
        Helper::LoadLevel(false);
        // The scene change waits for the end of the frame, and no frame loop runs here, so the
        // test ends the frame itself.
        engine::SceneManager::EndOfFrame();
        EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), scene) << "stored level " << stored;
    }
}
