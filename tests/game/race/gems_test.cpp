/*
 * Tests the collecting of gems by TakeGemSystem and their placing along a route by GemPlacer. The
 * collecting tests create TakeGem events by hand, with no physics involved, run a frame and look
 * at the award, the effect objects and the gems. The placing tests first check the computed
 * distances alone, then the positions of real gems on a route.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/model/scene_data.h"
#include "game/race/gems.h"
#include "race_fixture.h"

using namespace game;

namespace {

class Gems : public game::testing::RaceTest {
protected:
    void SetUp() override {
        RaceTest::SetUp();
        effect = &engine::Templates::Register("Burst", [](engine::GameObject&) {});
        configuration->CollectGemEffect = effect;
        systems.Add<TakeGemSystem>();
        Init();
    }
    Gem& MakeGem(glm::vec3 at) {
        engine::GameObject& object = engine::GameObject::Create("Gem");
        object.GetTransform().SetPosition(at);
        return object.AddComponent<Gem>();
    }
    // Each call makes an event entity of its own, so taking one gem twice gives the system two
    // events for it.
    void Take(Gem& gem) { world.NewEntity().Get<TakeGem>().value = &gem; }
    // Counts objects that are active in the hierarchy, so a hidden effect object is not counted.
    static int CountNamed(const char* name) {
        int count = 0;
        for (auto* object : engine::SceneManager::AllObjects()) {
            count += object->Name == name && object->ActiveInHierarchy() ? 1 : 0;
        }
        return count;
    }

    engine::Template* effect = nullptr;
};

TEST_F(Gems, EachTakenGemPaysTheAwardShowsTheEffectAndGoes) {
    std::vector<engine::Ref<Gem>> gems;
    for (int i = 0; i < 3; ++i) {
        Gem& gem = MakeGem({0.0f, 0.0f, 5.0f * static_cast<float>(i)});
        gems.emplace_back(&gem);
        Take(gem);
    }
    Frame();
    // Three gems at 5 each.
    EXPECT_EQ(gameData->Award, 15);
    EXPECT_EQ(CountNamed("Burst"), 3);
    EXPECT_EQ(engine::ecs::Filter<engine::ecs::Inc<TakeGem>>(world).Count(), 0);
    loop.RunFrame();
    for (auto& gem : gems) {
        EXPECT_FALSE(gem);
    }
}

TEST_F(Gems, AGemTouchedTwiceInOneFramePaysOnce) {
    Gem& gem = MakeGem({0.0f, 0.0f, 0.0f});
    Take(gem);
    // The second event names a gem that is already collected and must add neither award nor
    // effect.
    Take(gem);
    Frame();
    EXPECT_EQ(gameData->Award, configuration->AwardPerGem);
    EXPECT_EQ(CountNamed("Burst"), 1);
}

TEST_F(Gems, PlacerSpreadsGemsBetweenTheOffsets) {
    struct Case {
        int Amount;
        float Start, End, Length;
        std::vector<float> Expected;
    };
    // Gems run from the start offset to the length minus the end offset, both included: for 3 gems
    // on 24 that is 3 to 23 in steps of 20 / 2 = 10. A single gem goes in the middle, (2 + 8) / 2
    // = 5. On 3.5 the range would run from 3 back to 2.5, so it is empty.
    const Case cases[] = {
        {3, 3.0f, 1.0f, 24.0f, {3.0f, 13.0f, 23.0f}},
        {1, 2.0f, 2.0f, 10.0f, {5.0f}},
        {4, 3.0f, 1.0f, 3.5f, {}},  // the offsets leave no room
        {0, 3.0f, 1.0f, 50.0f, {}},
    };
    for (const Case& c : cases) {
        GemPlacer placer;
        placer.Amount = c.Amount;
        placer.StartOffset = c.Start;
        placer.EndOffSet = c.End;
        EXPECT_EQ(placer.Distances(c.Length), c.Expected) << c.Amount << " gems on " << c.Length;
    }
}

TEST_F(Gems, PlacerFindsItsRouteAndLaysGemsOnTheLane) {
    engine::GameObject& routeObject = engine::GameObject::Create("Route");
    auto& route = routeObject.AddComponent<RouteDescription>();
    route.Spline = std::make_shared<engine::Spline>(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 20}});
    route.Offset = -1.0f;  // one unit to the right of travel
    auto& placer =
        engine::GameObject::Create("Placer", &routeObject.GetTransform()).AddComponent<GemPlacer>();
    placer.Amount = 2;
    placer.GemTemplate =
        &engine::Templates::Register("TestGem", [](engine::GameObject& root) { root.AddComponent<Gem>(); });
    // Finds the route on the parent object. It has to run before Place, which needs the route's
    // spline and offset.
    placer.OnValidate();
    ASSERT_EQ(placer.RouteDescription.Get(), &route);
    EXPECT_EQ(placer.Place(), 2);
    std::vector<glm::vec3> at;
    for (auto* object : engine::SceneManager::AllObjects()) {
        if (object->GetComponent<Gem>() != nullptr) {
            at.push_back(object->GetTransform().Position());
        }
    }
    ASSERT_EQ(at.size(), 2u);
    EXPECT_NEAR(at[0].x, 1.0f, 1e-4f);
    // The placer keeps its default offsets of 3 and 1, so two gems on a length of 20 land at 3 and
    // 19.
    EXPECT_NEAR(at[0].z, 3.0f, 1e-3f);
    EXPECT_NEAR(at[1].z, 19.0f, 1e-3f);
}

}  // namespace
