/*
 * Tests how runners advance along a spline, finish, leave a checkpoint and, as bots, boost. The
 * fixture runs three systems on a world of its own, with no scene loop: a frame advances the
 * clocks by the fixed step and then runs the systems once. Tests steer a runner by adding and
 * removing components such as Moving, Waiting and Restore, and change the shared game data and
 * configuration between frames. The results are read from the components and from the runner's
 * transform.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ecs/systems.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/model/components.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/race/character_view.h"
#include "game/race/movement.h"
#include "tests/fresh_process.h"

using namespace game;
using engine::ecs::Entity;

namespace {

// A straight route of length 100 along +Z and runners on it, moved by the three movement systems at
// a fixed step of 0.1 s.
class Movement : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        engine::Log::SetEcho(false);
        // With this fixed step the time passed to Advance in Frame does not matter, so a frame is
        // the same length on every machine.
        engine::Time::SetFixedStep(0.1f);
        spline = std::make_shared<engine::Spline>(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 50}, {0, 0, 100}});
        configuration.Speed = 4.0f;
        configuration.CorrectWordBoost = 1.1f;
        systems.Add<SplineMoveSystem>();
        systems.Add<RestoreMovingSystem>();
        systems.Add<AiSystem>();
        // Injection comes before Init. The systems work on these very objects, so a test can still
        // set HardAI or BoostEffect afterwards and have it take effect.
        systems.Inject(gameData).Inject(configuration);
        systems.Init();
        gameData.State = State::Run;
    }
    void TearDown() override {
        // The systems are shut down while the world and the process-wide engine state still exist.
        systems.Destroy();
        FreshProcess::TearDown();
    }

    // Builds a moving runner. Its object stays at the origin whatever the distance, until the move
    // system places it; the finishing test relies on that.
    Entity Runner(float distance, float speed, float offset = 0.0f) {
        engine::GameObject& object = engine::GameObject::Create("Runner");
        CharacterView& view = object.AddComponent<CharacterView>();
        engine::GameObject& glow = engine::GameObject::Create("BoosterEffect", &object.GetTransform());
        // Starts hidden, so a visible glow means a boost has happened.
        glow.SetActive(false);
        view.BoosterEffect = &glow;
        Entity e = world.NewEntity();
        e.Get<CharacterRef>().value = &view;
        e.Get<TransformRef>().value = &object.GetTransform();
        e.Get<SplineRef>() = {spline, offset};
        e.Get<SplinePosition>().value = distance;
        e.Get<Moving>().Speed = speed;
        return e;
    }
    // A runner at base speed that also carries the time of its last boost and the interval to the
    // next, both in seconds of real time.
    Entity Bot(float distance, float lastBoost, float interval) {
        Entity e = Runner(distance, configuration.Speed);
        e.Get<LastBoostTime>() = {lastBoost, interval};
        return e;
    }
    static CharacterView& View(Entity e) { return *e.Get<CharacterRef>().value; }
    // The objects have no parent, so the local position is the world position.
    static glm::vec3 Where(Entity e) { return e.Get<TransformRef>().value->LocalPosition; }
    // One frame: the clocks move on by the step, then the pipeline runs.
    void Frame() {
        engine::Time::Advance(0.0f);
        systems.Run();
    }

    std::shared_ptr<engine::Spline> spline;
    engine::ecs::World world;
    // Has to stay below the world, which it takes in its constructor; members are built in this
    // order and destroyed in reverse.
    engine::ecs::Systems systems{world};
    GameData gameData;
    Configuration configuration;
};

}  // namespace

TEST_F(Movement, ARunnerAdvancesBySpeedTimesTheFrameAndStandsOnItsSplineWithItsOffset) {
    Entity runner = Runner(10.0f, 5.0f, 1.5f);
    Frame();
    // 10 + 5 * 0.1 = 10.5.
    EXPECT_FLOAT_EQ(runner.Get<SplinePosition>().value, 10.5f);
    const glm::vec3 at = Where(runner);
    EXPECT_NEAR(at.z, 10.5f, 1e-3f);
    EXPECT_NEAR(std::abs(at.x), 1.5f, 1e-3f) << "shifted sideways by the route's offset";
    EXPECT_FALSE(runner.Has<Finished>());
}

TEST_F(Movement, OvershootStopsAtTheLengthLeavesTheCharacterAndNumbersTheFinishers) {
    // A frame at speed 5 covers 0.5, so these two would reach 100.4 and 100.45 and are cut back to
    // 100.
    Entity first = Runner(99.9f, 5.0f);
    Entity second = Runner(99.95f, 5.0f);
    Entity later = Runner(50.0f, 5.0f);
    Frame();
    const float length = spline->Length();
    EXPECT_FLOAT_EQ(first.Get<SplinePosition>().value, length);
    EXPECT_FLOAT_EQ(second.Get<SplinePosition>().value, length);
    EXPECT_FLOAT_EQ(Where(first).z, 0.0f) << "not placed in the frame it finishes";
    ASSERT_TRUE(first.Has<Finished>() && second.Has<Finished>());
    EXPECT_NE(first.Get<Finished>().index, second.Get<Finished>().index);
    // Both finish in one frame, and which is numbered first depends on the order they are walked
    // in. The checks accept 1 and 2 either way round.
    EXPECT_EQ(first.Get<Finished>().index + second.Get<Finished>().index, 3);
    EXPECT_EQ(gameData.Finished, 2);

    // Finished runners are no longer moved along the spline; the next finisher is third.
    Frame();
    EXPECT_FLOAT_EQ(first.Get<SplinePosition>().value, length);
    // Moves the third runner close to the end, so it finishes in the next frame instead of after
    // about a hundred.
    later.Get<SplinePosition>().value = 99.9f;
    Frame();
    EXPECT_EQ(later.Get<Finished>().index, 3);
}

TEST_F(Movement, ZeroSpeedNeverMoves) {
    Entity runner = Runner(20.0f, 0.0f);
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    EXPECT_FLOAT_EQ(runner.Get<SplinePosition>().value, 20.0f);
}

TEST_F(Movement, ARunnerReleasedFromACheckpointRunsAtExactlyTheBaseSpeed) {
    // The speed of 9 differs from the base speed of 4, so a runner that got its old speed back
    // would fail the check below.
    Entity runner = Runner(30.0f, 9.0f);
    runner.Del<Moving>();
    runner.Get<Waiting>();
    Frame();
    EXPECT_FALSE(runner.Has<Moving>()) << "waiting without Restore stays";
    EXPECT_FLOAT_EQ(runner.Get<SplinePosition>().value, 30.0f);

    // The release swaps the components: Waiting and Restore go and Moving returns with the
    // configured speed.
    runner.Get<Restore>();
    Frame();
    ASSERT_TRUE(runner.Has<Moving>());
    EXPECT_FLOAT_EQ(runner.Get<Moving>().Speed, configuration.Speed);
    EXPECT_FALSE(runner.Has<Waiting>());
    EXPECT_FALSE(runner.Has<Restore>());
}

TEST_F(Movement, OnAHardLevelABotBoostsOncePerElapsedIntervalAndBoostsCompound) {
    auto& burst = engine::Templates::Register("Burst", [](engine::GameObject&) {});
    configuration.BoostEffect = &burst;
    gameData.HardAI = true;
    Entity bot = Bot(0.0f, 0.0f, 1.0f);
    // Real time goes a quarter second a frame: strictly more than a second after each boost comes the
    // next, at 1.25, 2.5, 3.75 and 5 s; never one a frame.
    engine::Time::SetFixedStep(0.25f);
    // The last frame ends at 5.5 s, before a fifth boost would be due at 6.25 s. The bot covers
    // less than 33 units by then, so it does not finish on the way.
    while (engine::Time::RealtimeSinceStartup() < 5.4) {
        Frame();
    }
    // 4 * 1.1^4 is about 5.856; boosts that did not build on each other would give 4.4.
    EXPECT_NEAR(bot.Get<Moving>().Speed, configuration.Speed * std::pow(1.1f, 4.0f), 1e-3f)
        << "four boosts compound";
    EXPECT_FLOAT_EQ(bot.Get<LastBoostTime>().value, 5.0f) << "the time of the boost is the new reference";
    EXPECT_TRUE(View(bot).BoosterEffect->ActiveSelf());
    int bursts = 0;
    for (auto* object : engine::SceneManager::AllObjects()) {
        bursts += object->Name == "Burst";
    }
    EXPECT_EQ(bursts, 4) << "one burst per boost (this one never switches itself off, so none is reused)";
}

TEST_F(Movement, BotsDoNotBoostOffHardLevelsOutsideTheRaceOrWhileWaiting) {
    struct Case {
        const char* Name;
        bool HardAI;
        game::State InState;
        bool Moving;
    };
    const Case cases[] = {
        {"not hard", false, State::Run, true},
        {"after the finish", true, State::Win, true},
        {"waiting at a checkpoint", true, State::Run, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        gameData.HardAI = c.HardAI;
        gameData.State = c.InState;
        const float now = static_cast<float>(engine::Time::RealtimeSinceStartup());
        // The last boost lies 100 s back with an interval of 1 s, so the bot is long overdue and
        // only the condition under test can hold it back.
        Entity bot = Bot(0.0f, now - 100.0f, 1.0f);
        if (!c.Moving) {
            bot.Del<Moving>();
        }
        Frame();
        // An unchanged time shows that no boost took place, since a boost would have written the
        // current time here.
        EXPECT_FLOAT_EQ(bot.Get<LastBoostTime>().value, now - 100.0f);
        EXPECT_FALSE(View(bot).BoosterEffect->ActiveSelf());
        // Otherwise the first case's bot, still moving and overdue, would meet all the conditions
        // for a boost during the third case.
        bot.Destroy();
    }
}
