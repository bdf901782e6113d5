/*
 * Drives the standings board: two systems rank runners by the share of their own route they have
 * covered and show the result as lines with a text, a bar and a resting place. Runners are bare
 * entities made by a helper, and Frame() turns a changed position or finish into a new place and
 * text. Place 0 is the runner furthest behind; the highest index leads. Separate tests cover the
 * percent text by itself and the board's own camera, without any systems.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"
#include "game/race/standings.h"
#include "race_fixture.h"

using namespace game;

namespace {

class Standing : public game::testing::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        engine::GameObject& boardObject = engine::GameObject::Create("Standings");
        board = &boardObject.AddComponent<Standings>();
        board->Root = &engine::GameObject::Create("Root", &boardObject.GetTransform()).GetTransform();
        board->Size = {0.0f, 0.5f, 0.0f};
        board->MoveSpeed = 1.0f;
        // The board has to be in gameData and both systems added before Init(), which injects the
        // shared records and starts the pipeline. Ranking is added ahead of display, so one
        // Frame() can show the places it has just worked out.
        gameData->Standings = board;
        systems.Add<StandingPlaceSystem>();
        systems.Add<StandingSystem>();
        Init();
    }

    /// A runner on a straight route of `length`, at `distance` along it, with its own line.
    engine::ecs::Entity Runner(float length, float distance) {
        auto spline = std::make_shared<engine::Spline>(
            std::vector<glm::vec3>{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, length}});
        engine::ecs::Entity e = world.NewEntity();
        // Get adds a component the entity lacks, so these bare calls are what make it a runner.
        // The helpers below use Get as well: given an entity without a place, Place() would add
        // one and return its default instead of failing.
        e.Get<CharacterRef>();
        e.Get<SplineRef>().value = spline;
        e.Get<SplinePosition>().value = distance;
        e.Get<CurrentPlace>();
        engine::GameObject& lineObject = engine::GameObject::Create("Line", board->Root.Get());
        auto& line = lineObject.AddComponent<StandingLine>();
        line.PlaceSize = {4.0f, 3.0f, 2.0f, 1.0f};
        line.Back = &engine::GameObject::Create("Back", &lineObject.GetTransform())
                         .AddComponent<engine::SpriteRenderer>();
        line.Back->Size = {1.0f, 0.4f};
        line.Percent = &engine::GameObject::Create("Percent", &lineObject.GetTransform())
                            .AddComponent<engine::TextMesh>();
        e.Get<StandingLineRef>().value = &line;
        return e;
    }
    static int Place(engine::ecs::Entity e) { return e.Get<CurrentPlace>().Index; }
    static const std::string& Text(engine::ecs::Entity e) {
        return e.Get<StandingLineRef>().value->Percent->Text;
    }
    static engine::Transform& LineOf(engine::ecs::Entity e) {
        return e.Get<StandingLineRef>().value->GetTransform();
    }

    Standings* board = nullptr;
};

TEST_F(Standing, RanksByShareOfEachRunnersOwnRouteAndShowsPercent) {
    engine::ecs::Entity longRoute = Runner(200.0f, 120.0f);  // 0.6 of its route
    engine::ecs::Entity shortRoute = Runner(100.0f, 50.0f);  // 0.5
    engine::ecs::Entity slow = Runner(80.0f, 30.0f);         // 0.375
    engine::ecs::Entity ahead = Runner(40.0f, 36.0f);        // 0.9 with the least distance run
    Frame();
    EXPECT_EQ(Place(slow), 0);
    EXPECT_EQ(Place(shortRoute), 1);
    EXPECT_EQ(Place(longRoute), 2);
    EXPECT_EQ(Place(ahead), 3);
    EXPECT_EQ(Text(slow), "37.50%");
    EXPECT_EQ(Text(ahead), "90.00%");
}

TEST_F(Standing, FinishedRunnersRankAboveTheRoadFirstFinisherHighestAndShowTheirPlace) {
    engine::ecs::Entity leaderOnRoad = Runner(100.0f, 99.0f);
    engine::ecs::Entity second = Runner(100.0f, 100.0f);
    engine::ecs::Entity first = Runner(100.0f, 100.0f);
    engine::ecs::Entity last = Runner(100.0f, 10.0f);
    // Both finishers have covered their whole route, so the share cannot separate them and the
    // finishing index must. Index 1 is the winner and takes the highest place, 3 among four
    // runners, although it was created after the other finisher.
    second.Get<Finished>().index = 2;
    first.Get<Finished>().index = 1;
    Frame();
    EXPECT_EQ(Place(last), 0);
    EXPECT_EQ(Place(leaderOnRoad), 1);
    EXPECT_EQ(Place(second), 2);
    EXPECT_EQ(Place(first), 3);
    // The finishing order, not the rank on the board.
    EXPECT_EQ(Text(first), "#1");
    EXPECT_EQ(Text(second), "#2");
    EXPECT_EQ(Text(leaderOnRoad), "99.00%");
}

TEST_F(Standing, TheFigureFollowsTheRunnerFrameByFrame) {
    engine::ecs::Entity runner = Runner(100.0f, 40.0f);
    Frame();
    EXPECT_EQ(Text(runner), "40.00%");
    Frame();  // standing still
    EXPECT_EQ(Text(runner), "40.00%");
    runner.Get<SplinePosition>().value = 40.5f;
    Frame();
    EXPECT_EQ(Text(runner), "40.50%");
    runner.Get<Finished>().index = 3;
    Frame();
    EXPECT_EQ(Text(runner), "#3");
    // The runner is still finished and just the number changes; a text written once on finishing
    // would stay at #3.
    runner.Get<Finished>().index = 2;
    Frame();
    EXPECT_EQ(Text(runner), "#2");
    runner.Del<Finished>();
    Frame();
    EXPECT_EQ(Text(runner), "40.50%");
    // A line given a new text keeps it showing the figure, though the figure did not move.
    StandingLine& line = *runner.Get<StandingLineRef>().value;
    line.Percent =
        &engine::GameObject::Create("Fresh", &line.GetTransform()).AddComponent<engine::TextMesh>();
    Frame();
    EXPECT_EQ(Text(runner), "40.50%");
}

TEST_F(Standing, TiedRunnersStillGetEveryPlaceOnce) {
    std::vector<engine::ecs::Entity> runners;
    for (int i = 0; i < 4; ++i) {
        runners.push_back(Runner(50.0f, 25.0f));
    }
    Frame();
    std::vector<int> places;
    for (auto e : runners) {
        places.push_back(Place(e));
    }
    // Which of the tied runners comes first is left open. Sorted, the places must be exactly 0 to
    // 3, since two runners sharing a place would have their lines rest on top of each other.
    std::sort(places.begin(), places.end());
    EXPECT_EQ(places, (std::vector<int>{0, 1, 2, 3}));
}

// The board writes its figures without the general formatter; they must read exactly the same.
TEST(StandingPercentText, ReadsAsTheFormatterWouldForEveryFigure) {
    // The fixed seed repeats the same figures from run to run, so a failure can be reproduced.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> anywhere(0.0f, 100.0f);
    std::vector<float> figures = {0.0f,    0.004f, 0.005f,  0.015f,  0.125f,
                                  12.345f, 37.5f,  99.994f, 99.995f, 100.0f};
    for (int hundredth = 0; hundredth <= 10000; ++hundredth) {
        // Each hundredth, and the halfway points either side of it.
        const float figure = static_cast<float>(hundredth) / 100.0f;
        // A half such as 12.345 has no exact float, so the stored value decides which way two
        // decimals round. The neighbouring float just below is added because the result can flip
        // between the two.
        figures.insert(figures.end(), {figure, figure + 0.005f, std::nextafter(figure + 0.005f, 0.0f)});
    }
    for (int i = 0; i < 20000; ++i) {
        figures.push_back(anywhere(random));
    }
    for (float figure : figures) {
        const float shown = std::clamp(figure, 0.0f, 100.0f);
        ASSERT_EQ(PercentText(figure), fmt::format("{0:.2f}%", shown)) << "figure " << figure;
    }
    // NaN and -0.0 cannot be checked against the formatter as above: clamp passes both through
    // unchanged, which would give a nan or a minus sign. Here they must read as plain zero.
    EXPECT_EQ(PercentText(-3.0f), "0.00%");
    EXPECT_EQ(PercentText(-0.0f), "0.00%");
    EXPECT_EQ(PercentText(250.0f), "100.00%");
    EXPECT_EQ(PercentText(std::nanf("")), "0.00%");
}

TEST_F(Standing, PercentIsClampedToTheRoute) {
    engine::ecs::Entity past = Runner(10.0f, 12.0f);
    engine::ecs::Entity before = Runner(10.0f, -1.0f);
    Frame();
    EXPECT_EQ(Text(past), "100.00%");
    EXPECT_EQ(Text(before), "0.00%");
}

TEST_F(Standing, LinesGlideToTheirPlaceAndBarsEaseToThePlaceWidth) {
    engine::ecs::Entity behind = Runner(100.0f, 10.0f);
    engine::ecs::Entity leader = Runner(100.0f, 90.0f);
    Frame();
    const float step = 1.0f / 60.0f;
    // The leader (index 1 of 2) heads for Size * 1 at MoveSpeed 1; the runner behind rests at the origin.
    EXPECT_NEAR(LineOf(leader).LocalPosition.y, step, 1e-5f);
    EXPECT_NEAR(LineOf(behind).LocalPosition.y, 0.0f, 1e-6f);
    // Widths come from the end of PlaceSize: index 1 takes PlaceSize[2] = 2, index 0 PlaceSize[3] = 1.
    EXPECT_NEAR(leader.Get<StandingLineRef>().value->Back->Size.x, 1.0f + step, 1e-5f);
    EXPECT_NEAR(behind.Get<StandingLineRef>().value->Back->Size.x, 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(leader.Get<StandingLineRef>().value->Back->Size.y, 0.4f);
    // Ninety frames are 1.5 seconds. At one unit a second the line needs 0.5 seconds to reach 0.5
    // and the bar one second to widen from 1 to 2, so both have arrived and must not overshoot.
    for (int i = 0; i < 90; ++i) {
        Frame();
    }
    EXPECT_NEAR(LineOf(leader).LocalPosition.y, 0.5f, 1e-5f);
    EXPECT_NEAR(leader.Get<StandingLineRef>().value->Back->Size.x, 2.0f, 1e-5f);

    // Overtaking swaps the resting points.
    behind.Get<SplinePosition>().value = 95.0f;
    Frame();
    EXPECT_EQ(Place(behind), 1);
    EXPECT_LT(LineOf(leader).LocalPosition.y, 0.5f);
}

}  // namespace

namespace {

class StandingsBoard : public game::testing::RaceTest {};

TEST_F(StandingsBoard, IsDrawnOverTheRaceAtTheRightEdgeOfTheView) {
    auto& race = engine::GameObject::Create("RaceCamera").AddComponent<engine::Camera>();
    engine::GameObject& boardObject = engine::GameObject::Create("Standings");
    auto& board = boardObject.AddComponent<Standings>();
    board.Root = &engine::GameObject::Create("Root", &boardObject.GetTransform()).GetTransform();
    auto& own =
        engine::GameObject::Create("Camera", &boardObject.GetTransform()).AddComponent<engine::Camera>();
    own.Projection = engine::Projection::Orthographic;
    own.RenderType = engine::CameraRenderType::Overlay;
    own.OrthographicSize = 4.0f;
    board.Camera = &own;
    loop.RunFrame();
    // Far below any level, so no race camera sees the lines themselves.
    EXPECT_FLOAT_EQ(boardObject.GetTransform().Position().y, Standings::Depth);
    // The orthographic size is half the view's height, so half its width is the aspect times 4.
    // Measured from the middle of the view, that is the right edge.
    EXPECT_NEAR(board.Root->LocalPosition.x, engine::Camera::Aspect() * 4.0f, 1e-5f);
    std::vector<engine::Camera*> order = engine::CameraDrawOrder(engine::Camera::All());
    EXPECT_EQ(order, (std::vector<engine::Camera*>{&race, &own}));
    // Once only, however many frames.
    loop.RunFrame();
    // The board's camera joins the race camera's stack. Adding it again each frame would make the
    // stack grow without end.
    EXPECT_EQ(race.Stack.size(), 1u);

    // Switching the board off takes its child camera out of the draw order too, and the race
    // camera remains.
    boardObject.SetActive(false);
    EXPECT_EQ(engine::CameraDrawOrder(engine::Camera::All()), (std::vector<engine::Camera*>{&race}));
}

}  // namespace
