/*
 * Tests what happens around the end of a race: the camera following the player, the request for
 * the win state, and the walk of finished runners to their final points. A test adds the one
 * system it is about, calls Init, creates runners, marks them as finished where needed and then
 * steps frames. Routes and camera come from the fixture through the shared scene and game data,
 * and the systems' results are read back from entity components, transforms and event entities.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"
#include "game/model/camera_container.h"
#include "game/race/character_view.h"
#include "game/race/finish.h"
#include "race_fixture.h"

using namespace game;

namespace {

// Fixture with four straight parallel routes and a camera rig. The number of routes matters to the
// tests, because the height of a final block is worked out from it.
class Finish : public game::testing::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        for (int i = 0; i < 4; ++i) {
            engine::GameObject& object = engine::GameObject::Create("Route");
            auto& route = object.AddComponent<RouteDescription>();
            const float x = static_cast<float>(i) * 2.0f;
            // Lanes lie 2 apart in x and are 20 long, so route 2 runs at x = 4 from z = 0 to z =
            // 20.
            route.Spline =
                std::make_shared<engine::Spline>(std::vector<glm::vec3>{{x, 0, 0}, {x, 0, 10}, {x, 0, 20}});
            engine::GameObject& final = engine::GameObject::Create("FinalPoint", &object.GetTransform());
            // Four units past the end of the spline. The route object stays at the origin, so this
            // local position is also the world position.
            final.GetTransform().LocalPosition = {x, 0.0f, 24.0f};
            route.FinalPoint = &final.GetTransform();
            sceneData->Routes.emplace_back(&route);
        }
        engine::GameObject& rig = engine::GameObject::Create("Rig");
        auto& container = rig.AddComponent<CameraContainer>();
        container.Transform = &rig.GetTransform();
        gameData->Camera = &container;
    }

    /// A runner on route `route`, its character standing at the end of the route's spline.
    engine::ecs::Entity Runner(int route, bool player) {
        engine::GameObject& object = engine::GameObject::Create(player ? "Player" : "Bot");
        auto& view = object.AddComponent<CharacterView>();
        // As spawning leaves it: a hidden copy of the label template, its text on a child.
        engine::GameObject& label = engine::GameObject::Create("PlaceLabel", &object.GetTransform());
        engine::GameObject& text = engine::GameObject::Create("Place", &label.GetTransform());
        view.PlaceLabel = &text.AddComponent<engine::TextMesh>();
        label.SetActive(false);
        engine::ecs::Entity e = world.NewEntity();
        e.Get<CharacterRef>().value = &view;
        e.Get<RouteRef>().value = sceneData->Routes[static_cast<size_t>(route)];
        e.Get<TransformRef>().value = &object.GetTransform();
        if (player) {
            // Get adds the component when the entity lacks it, so this bare call is what marks the
            // entity as the player.
            e.Get<Player>();
            gameData->Player = &view;
        }
        // Links the view back to its entity; the entity already refers to the view through
        // CharacterRef.
        view.Entity = e;
        object.GetTransform().SetPosition(
            sceneData->Routes[static_cast<size_t>(route)]->Spline->LocationAtDistance(20.0f));
        return e;
    }
    // Puts a runner into the state it has after crossing the line: a place, counted from 1, and a
    // speed for the walk that follows. Runner itself adds no Moving, so without this call the
    // runner has none.
    static void Finishes(engine::ecs::Entity e, int index, float speed) {
        e.Get<Finished>().index = index;
        e.Get<Moving>().Speed = speed;
    }
    // Counts the pending requests for the win state and destroys every state event it walks over.
    // A second call therefore reports only requests made since the first.
    int WinRequests() {
        int count = 0;
        engine::ecs::Filter<engine::ecs::Inc<ChangeStateEvent>> events(world);
        for (int i : events.Walk()) {
            count += events.Get1(i).NewState == State::Win ? 1 : 0;
            events.EntityAt(i).Destroy();
        }
        return count;
    }
};

TEST_F(Finish, CameraWaitsAtTheStartThenFollowsThePlayersDistance) {
    systems.Add<SyncCameraToPlayerSystem>();
    Init();
    engine::ecs::Entity player = Runner(1, true);
    ASSERT_FALSE(player.Has<SplinePosition>());
    Frame();
    // The read gives the player a distance of 0: ranked and followed from the start.
    EXPECT_TRUE(player.Has<SplinePosition>());
    // Route 1 runs at x = 2 and starts at z = 0, which gives the point the offset is added to.
    EXPECT_EQ(gameData->Camera->Transform->Position(), glm::vec3(2.0f, 0.0f, 0.0f) + sceneData->CameraOffset);

    struct Case {
        float Distance;
        float ExpectedZ;
    };
    // Distances outside the spline are held at its ends: 30 on a length of 20 gives z = 20, and -4
    // gives 0. The expected z equals the distance along the route, so the camera offset has no z
    // part.
    for (Case c : {Case{12.5f, 12.5f}, Case{30.0f, 20.0f}, Case{-4.0f, 0.0f}}) {
        player.Get<SplinePosition>().value = c.Distance;
        Frame();
        const glm::vec3 at = gameData->Camera->Transform->Position();
        EXPECT_NEAR(at.z, c.ExpectedZ, 1e-3f) << c.Distance;
        // The offset is added in world axes and the route's own offset is not.
        EXPECT_NEAR(at.x, 2.0f - 2.25f, 1e-4f) << c.Distance;
    }
}

TEST_F(Finish, OnlyThePlayersFinishRequestsWinAndOnlyOnce) {
    systems.Add<AnalyzeFinishSystem>();
    Init();
    engine::ecs::Entity bot = Runner(0, false);
    engine::ecs::Entity player = Runner(1, true);
    // The bot finishes first and is stopped like the player later, but must not end the race.
    Finishes(bot, 1, 4.0f);
    Frame();
    EXPECT_EQ(WinRequests(), 0);
    EXPECT_TRUE(bot.Has<Stopped>());
    EXPECT_FALSE(player.Has<Stopped>());

    Finishes(player, 2, 4.0f);
    Frame();
    EXPECT_EQ(WinRequests(), 1);
    EXPECT_TRUE(player.Has<Stopped>());
    // The player still carries Finished in these frames, and the earlier request was consumed by
    // the count above, so a repeated request would show up here.
    Frame();
    Frame();
    EXPECT_EQ(WinRequests(), 0);
}

TEST_F(Finish, FinishedRunnerWalksToItsBlockWhichRisesByItsPlace) {
    systems.Add<MoveToFinalPositionSystem>();
    Init();
    engine::ecs::Entity runner = Runner(2, false);
    Finishes(runner, 2, 6.0f);
    engine::Transform& character = *runner.Get<TransformRef>().value;
    engine::Transform& block = *sceneData->Routes[2]->FinalPoint;
    Frame();
    // 6 units a second: a tenth of a unit a frame, straight at the final point.
    EXPECT_NEAR(character.Position().z, 20.1f, 1e-4f);
    EXPECT_TRUE(runner.Has<Moving>());
    // The walk is 4 units at 0.1 a frame, about 40 frames; the limit of 60 ends the loop if the
    // runner never arrives.
    for (int i = 0; i < 60 && runner.Has<Moving>(); ++i) {
        Frame();
    }
    ASSERT_FALSE(runner.Has<Moving>());
    EXPECT_EQ(character.Parent(), &block);
    auto* view = runner.Get<CharacterRef>().value.Get();
    EXPECT_EQ(view->PlaceLabel->Text, "#2");
    // Checks the whole hierarchy because Runner hides the label's parent, not the text object
    // itself.
    EXPECT_TRUE(view->PlaceLabel->GetGameObject().ActiveInHierarchy());
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    // Four routes, second place: the block stands at 4 - 2 + 1, carrying the runner.
    EXPECT_NEAR(block.LocalPosition.y, 3.0f, 1e-4f);
    EXPECT_NEAR(character.Position().y, 3.0f, 1e-4f);
}

TEST_F(Finish, AVeryFastRunnerIsOnItsBlockInOneFrame) {
    systems.Add<MoveToFinalPositionSystem>();
    Init();
    engine::ecs::Entity runner = Runner(0, true);
    // One frame at this speed covers about 167 units while the final point is 4 away, so the step
    // has to end at the target rather than pass it.
    Finishes(runner, 1, 10000.0f);
    Frame();
    EXPECT_FALSE(runner.Has<Moving>());
    EXPECT_EQ(runner.Get<TransformRef>().value->Parent(), sceneData->Routes[0]->FinalPoint.Get());
    EXPECT_EQ(runner.Get<CharacterRef>().value->PlaceLabel->Text, "#1");
    for (int i = 0; i < 30; ++i) {
        Frame();
    }
    // First of four routes: 4 - 1 + 1 = 4, the highest block.
    EXPECT_NEAR(sceneData->Routes[0]->FinalPoint->LocalPosition.y, 4.0f, 1e-4f);
}

}  // namespace
