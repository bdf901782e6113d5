#include <gtest/gtest.h>

#include "tests/game/words/word_level_fixture.h"

using namespace game;

namespace {

class Checkpoints : public words_test::WordLevel {};

}  // namespace

// A bot runs to its door, thinks, opens it and runs on; the index moves on the frame after.
TEST_F(Checkpoints, HelloWorld) {
    MakeRoute({{"tac", "cat", 20.0f}, {"nus", "sun", 40.0f}});
    engine::ecs::Entity bot = MakeRunner(false);
    StartPipeline();

    Frames(1);
    EXPECT_EQ(bot.Get<CurrentCheckpoint>().value, -1) << "no checkpoint cleared yet";
    EXPECT_FALSE(bot.Has<ChangeCheckpoint>());

    bot.Get<SplinePosition>().value = 20.5f;
    Frames(1);
    ASSERT_TRUE(bot.Has<Waiting>());
    EXPECT_FALSE(bot.Has<Moving>());
    EXPECT_FALSE(bot.Has<CheckpointReached>()) << "the marker lasts one frame";
    ASSERT_TRUE(bot.Has<FakeWordChoosing>());
    const float thinking = bot.Get<FakeWordChoosing>().value;
    EXPECT_GE(thinking, Config().MinBotTime);
    EXPECT_LE(thinking, Config().MaxBotTime);

    // The time is drawn once: it only counts down while the bot stands.
    Frames(1);
    EXPECT_NEAR(bot.Get<FakeWordChoosing>().value, thinking - 1.0f / 60.0f, 1e-5f);

    // It leaves on the first frame on which the time left falls below zero.
    int frames = 1;
    while (!bot.Has<Restore>() && frames < 400) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(bot.Has<Restore>());
    EXPECT_NEAR(frames / 60.0f, thinking, 1.5f / 60.0f);
    EXPECT_FALSE(bot.Has<FakeWordChoosing>());
    EXPECT_EQ(bot.Get<ChangeCheckpoint>().index, 0);
    EXPECT_TRUE(Route->Checkpoints[0]->IsDoorHiding()) << "the bot opens its own door";
    EXPECT_FALSE(Route->Checkpoints[1]->IsDoorHiding());
    EXPECT_TRUE(Input->Calls.empty()) << "a bot never touches the player's input method";

    RunOn(bot, 4.0f);
    Frames(1);
    EXPECT_EQ(bot.Get<CurrentCheckpoint>().value, 0);
    EXPECT_FALSE(bot.Has<ChangeCheckpoint>());
}

TEST_F(Checkpoints, ExactlyAtThePositionIsNotYetArrived) {
    MakeRoute({{"tac", "cat", 20.0f}});
    engine::ecs::Entity player = MakeRunner(true);
    StartPipeline();
    Frames(1);

    player.Get<SplinePosition>().value = 20.0f;
    Frames(3);
    EXPECT_FALSE(player.Has<Waiting>());
    EXPECT_TRUE(player.Has<Moving>());

    player.Get<SplinePosition>().value = 20.001f;
    Frames(1);
    EXPECT_TRUE(player.Has<Waiting>());
    EXPECT_FALSE(player.Has<Moving>());
    EXPECT_FALSE(player.Has<FakeWordChoosing>()) << "the player is not a bot";
    EXPECT_FALSE(player.Has<ShowTargetWordEvent>()) << "handed on to the target word in the same frame";
    EXPECT_EQ(player.Get<SplinePosition>().value, 20.001f) << "the runner is not moved back";
}

// Two doors passed in one frame: the runner stops at the first; once that is cleared it is past the
// second, and the next running frame stops it there.
TEST_F(Checkpoints, TwoPositionsPassedInOneFrameStopForTheFirstOnly) {
    MakeRoute({{"tac", "cat", 20.0f}, {"nus", "sun", 22.0f}});
    engine::ecs::Entity bot = MakeRunner(false);
    StartPipeline();
    Frames(1);

    bot.Get<SplinePosition>().value = 25.0f;
    Frames(1);
    ASSERT_TRUE(bot.Has<Waiting>());
    bot.Get<FakeWordChoosing>().value = 0.0f;
    Frames(1);
    ASSERT_TRUE(bot.Has<Restore>());
    EXPECT_TRUE(Route->Checkpoints[0]->IsDoorHiding());
    EXPECT_FALSE(Route->Checkpoints[1]->IsDoorHiding());

    RunOn(bot, 4.0f);
    Frames(1);
    EXPECT_EQ(bot.Get<CurrentCheckpoint>().value, 0);
    EXPECT_TRUE(bot.Has<Waiting>()) << "already past the second door, so stopped there at once";
    EXPECT_TRUE(bot.Has<FakeWordChoosing>());
}

// The arrival test walks the route's list, whatever the positions say.
TEST_F(Checkpoints, OrderFollowsTheListNotThePositions) {
    MakeRoute({{"tac", "cat", 40.0f}, {"nus", "sun", 20.0f}});
    engine::ecs::Entity bot = MakeRunner(false);
    StartPipeline();
    Frames(1);

    bot.Get<SplinePosition>().value = 30.0f;
    Frames(2);
    EXPECT_FALSE(bot.Has<Waiting>()) << "past the second listed door, but the first is still ahead";

    bot.Get<SplinePosition>().value = 41.0f;
    Frames(1);
    EXPECT_TRUE(bot.Has<Waiting>());
}

TEST_F(Checkpoints, AfterTheLastCheckpointNothingIsTested) {
    MakeRoute({{"tac", "cat", 20.0f}});
    engine::ecs::Entity bot = MakeRunner(false);
    StartPipeline();
    Frames(1);
    bot.Get<SplinePosition>().value = 21.0f;
    Frames(1);
    bot.Get<FakeWordChoosing>().value = 0.0f;
    Frames(1);
    RunOn(bot, 4.0f);
    Frames(1);
    ASSERT_EQ(bot.Get<CurrentCheckpoint>().value, 0);

    bot.Get<SplinePosition>().value = 90.0f;
    Frames(3);
    EXPECT_FALSE(bot.Has<Waiting>());
    EXPECT_TRUE(bot.Has<Moving>());
}

// The player's letters: none before the first door; the cleared door's letters until the next one.
TEST_F(Checkpoints, PlayerGetsTheLettersOfTheCheckpointJustCleared) {
    MakeRoute({{"tac", "cat", 20.0f}, {"nus", "sun", 40.0f}});
    engine::ecs::Entity player = MakeRunner(true);
    StartPipeline();

    Frames(1);
    EXPECT_EQ(Input->Calls, std::vector<std::string>{"Show off"}) << "no letters before the first door";
    EXPECT_FALSE(Input->IsShown());

    player.Get<ChangeCheckpoint>().index = 0;
    Input->Calls.clear();
    Frames(1);
    EXPECT_EQ(Input->Calls, (std::vector<std::string>{"Init tac", "Show on"}));
    EXPECT_EQ(player.Get<CurrentCheckpoint>().value, 0);

    player.Get<ChangeCheckpoint>().index = 1;
    Frames(1);
    EXPECT_EQ(Input->Letters, "nus");
    EXPECT_TRUE(Input->IsShown());

    // Past the end of the list the input method is hidden.
    player.Get<ChangeCheckpoint>().index = 2;
    Input->Calls.clear();
    Frames(1);
    EXPECT_EQ(Input->Calls, std::vector<std::string>{"Show off"});
    EXPECT_EQ(player.Get<CurrentCheckpoint>().value, 2);
}

TEST_F(Checkpoints, RouteWithoutCheckpointsNeverShowsTheInputMethod) {
    MakeRoute({});
    engine::ecs::Entity player = MakeRunner(true);
    StartPipeline();
    for (float d : {10.0f, 50.0f, 99.0f}) {
        player.Get<SplinePosition>().value = d;
        Frames(2);
    }
    EXPECT_FALSE(Input->IsShown());
    for (const std::string& call : Input->Calls) {
        EXPECT_NE(call, "Show on");
    }
    EXPECT_FALSE(player.Has<Waiting>());
}
