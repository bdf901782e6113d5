/*
 * Tests the moving and self-fitting scenery of the race: a wobbling object, a pointer that travels
 * along the points of a line renderer, and the finish arch. The tests create the objects by hand,
 * advance them with the fixture's loop and compare their transforms with values worked out from
 * the settings; one calls the update itself to get time zero. The wobble follows the game clock
 * and the pointer its line, speed and current index. The arch takes its size from the routes and
 * road in the scene data, so those are filled in before its first frame.
 */
#include <vector>

#include <gtest/gtest.h>

#include "content/race_templates.h"
#include "engine/core/time.h"
#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "game/model/scene_data.h"
#include "game/race/decorations.h"
#include "game/race/road.h"
#include "race_fixture.h"

using namespace game;

namespace {

class Decorations : public game::testing::RaceTest {};

TEST_F(Decorations, WobbleSetsXAndZFromTheGameTimeAndKeepsYAndW) {
    engine::GameObject& object = engine::GameObject::Create("Sign");
    // The glm constructor takes w first, so this is w = 0.9, x = 0.1, y = 0.3, z = 0.2. It is not
    // of unit length, so the checks on y and w would also catch an update that normalises the
    // rotation.
    object.GetTransform().LocalRotation = glm::quat(0.9f, 0.1f, 0.3f, 0.2f);
    object.AddComponent<Wobble>();
    // Time has not moved before the first frame's update runs at t = one step; read it there.
    loop.RunFrame();
    const float t = static_cast<float>(engine::Time::GameTime());
    const glm::quat q = object.GetTransform().LocalRotation;
    // At a step of 1/60 s, t * 3 is 0.05: x becomes 0.01 * (0.04998 - 0.005), about 0.00045, and z
    // 0.02 * (0.99875 - 0.01), about 0.0198. The old x and z do not enter the result.
    EXPECT_NEAR(q.x, 0.01f * (std::sin(t * 3.0f) - 0.005f), 1e-7f);
    EXPECT_NEAR(q.z, 0.02f * (std::cos(t * 3.0f) - 0.01f), 1e-7f);
    EXPECT_FLOAT_EQ(q.y, 0.3f);
    EXPECT_FLOAT_EQ(q.w, 0.9f);
}

TEST_F(Decorations, WobbleAtTimeZeroWithTheDefaults) {
    engine::GameObject& object = engine::GameObject::Create("Sign");
    auto& wobble = object.AddComponent<Wobble>();
    engine::Time::Reset();
    // Run the update by hand at t = 0.
    struct Probe : Wobble {
        using Wobble::Update;
    };
    static_cast<Probe&>(wobble).Update();
    const glm::quat q = object.GetTransform().LocalRotation;
    // With sin 0 = 0 and cos 0 = 1 this is 0.01 * -0.005 for x and 0.02 * 0.99 for z.
    EXPECT_NEAR(q.x, -0.00005f, 1e-9f);
    EXPECT_NEAR(q.z, 0.0198f, 1e-7f);
}

TEST_F(Decorations, MoveToLineRendererLoopsOverThePointsAndRestartsWhenShown) {
    engine::GameObject& lineObject = engine::GameObject::Create("Line");
    auto& line = lineObject.AddComponent<engine::LineRenderer>();
    line.SetPositions({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    engine::GameObject& pointer = engine::GameObject::Create("Pointer");
    // Hidden while the line and speed are set, because showing the pointer is what starts it at
    // point 0.
    pointer.SetActive(false);
    auto& mover = pointer.AddComponent<MoveToLineRenderer>();
    mover.LineRenderer = &line;
    mover.Speed = 30.0f;  // half a unit a frame
    pointer.SetActive(true);
    EXPECT_EQ(pointer.GetTransform().Position(), glm::vec3(0, 0, 0));

    std::vector<int> visited;
    for (int frame = 0; frame < 10; ++frame) {
        // The index names the point being headed for, so when it changes, the old value is the
        // point just reached. The ten frames split into 1 + 2 + 2 for the first round and the same
        // for the second.
        const int before = mover.CurrentIndex;
        loop.RunFrame();
        if (mover.CurrentIndex != before) {
            visited.push_back(before);
        }
    }
    // Point 0 is reached at once, then one unit a side in two frames each; after the last point the
    // pointer jumps back to point 0.
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0, 1, 2}));

    pointer.SetActive(false);
    pointer.SetActive(true);
    EXPECT_EQ(mover.CurrentIndex, 0);
    EXPECT_EQ(pointer.GetTransform().Position(), glm::vec3(0, 0, 0));
}

TEST_F(Decorations, MoveToLineRendererStaysPutWithoutItsLine) {
    engine::GameObject& lineObject = engine::GameObject::Create("Line");
    auto& line = lineObject.AddComponent<engine::LineRenderer>();
    line.SetPositions({{0, 0, 0}, {5, 0, 0}});
    engine::GameObject& pointer = engine::GameObject::Create("Pointer");
    auto& mover = pointer.AddComponent<MoveToLineRenderer>();
    mover.LineRenderer = &line;
    // A tenth of a unit a frame: after ten frames the pointer is still far from the end at x = 5,
    // so the line disappears in the middle of a move.
    mover.Speed = 6.0f;
    for (int i = 0; i < 10; ++i) {
        loop.RunFrame();
    }
    EXPECT_GT(pointer.GetTransform().Position().x, 0.0f);
    engine::Destroy(lineObject);
    loop.RunFrame();  // the line goes at the end of this frame
    // Read only now, since the pointer may still have moved during the frame in which the line
    // went.
    const glm::vec3 at = pointer.GetTransform().Position();
    for (int i = 0; i < 10; ++i) {
        loop.RunFrame();
    }
    EXPECT_EQ(pointer.GetTransform().Position(), at);
}

}  // namespace

namespace {

TEST_F(Decorations, FinishArchSpansEveryLaneWhereverTheRoadSplineRuns) {
    // Three runners on splines of their own at x = -2, 0 and 2; the road follows the left one.
    std::vector<std::shared_ptr<engine::Spline>> splines;
    for (float x : {-2.0f, 0.0f, 2.0f}) {
        auto& route = engine::GameObject::Create("Route").AddComponent<RouteDescription>();
        route.Spline = std::make_shared<engine::Spline>(std::vector<glm::vec3>{{x, 0, 0}, {x, 0, 40}});
        sceneData->Routes.emplace_back(&route);
    }
    auto& road = engine::GameObject::Create("Road").AddComponent<SplineMultiplePathGenerator>();
    road.Spline = sceneData->Routes[0]->Spline;
    road.Width = 6.0f;
    road.Generate(sceneData->Routes);
    sceneData->RoadMeshRenderer = road.MeshRenderer;

    // The builders have to be registered before the lookup below, whose result is dereferenced
    // unchecked.
    for (const auto& [name, builder] : content::RaceBuilders()) {
        engine::Templates::Register(name, builder);
    }
    // Placed on the left runner's spline at x = -2, so the arch has to move itself to reach the
    // middle of the lanes at x = 0.
    engine::GameObject& flag =
        engine::Instantiate(*engine::Templates::Find("Flag"), {-2.0f, 0.0f, 39.5f}, glm::quat(1, 0, 0, 0));
    loop.RunFrame();
    const auto* arch = flag.GetComponent<FinishFlag>();
    ASSERT_NE(arch, nullptr);
    // Three lanes share a width of 6, so a lane is 2 wide and half of one is 1.
    const float half = 2.0f + 1.0f + arch->Margin;  // outermost runners 2 from the middle, half a lane more
    EXPECT_NEAR(flag.GetTransform().Position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(flag.GetTransform().Find("LeftPole")->Position().x, -half, 1e-3f);
    EXPECT_NEAR(flag.GetTransform().Find("RightPole")->Position().x, half, 1e-3f);
    EXPECT_NEAR(flag.GetTransform().Find("Banner")->LocalScale.x, 2.0f * half, 1e-3f);
}

}  // namespace
