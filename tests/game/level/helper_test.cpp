/*
 * Checks the Helper functions one by one: the choice of a level index, the sideways offset from a
 * spline, random picks, the state change event, and work on object trees. The first group calls
 * them on plain values, or on a world of its own, and uses no fixture. The HelperScene tests
 * create game objects in the process-wide scene and therefore start from a fresh process, which
 * the object count in one of them relies on.
 */
#include <gtest/gtest.h>

#include <climits>

#include <set>
#include <vector>

#include "engine/core/random.h"
#include "engine/ecs/world.h"
#include "engine/math/spline.h"
#include "engine/platform/frame_loop.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "game/model/components.h"
#include "game/model/helper.h"
#include "game/model/state.h"
#include "game/screens/level_loading.h"
#include "tests/fresh_process.h"

using namespace game;

// One row of the table below: the stored number, the length of the list, the index where the
// repeating part starts, and the index to be played.
struct LevelIndexCase {
    int Level, Levels, Offset, Expected;
};

// Past the end of the list the rows fit Offset + (Level % Levels) % (Levels - Offset). With 10
// levels and offset 1, 18 gives 1 + 8 % 9 = 9 and 19 gives 1 + 9 % 9 = 1. 20 gives 1 + 0 = 1
// again, so the first repeated level comes up twice in a row.
TEST(Helper, LevelIndexPlaysTheFirstLevelsOnceThenCyclesTheRest) {
    const LevelIndexCase cases[] = {
        {0, 10, 1, 0},
        {9, 10, 1, 9},
        {10, 10, 1, 1},
        {18, 10, 1, 9},
        {19, 10, 1, 1},
        {20, 10, 1, 1},
        {21, 10, 1, 2},
        {29, 10, 1, 1},
        {30, 10, 1, 1},
        {5, 5, 2, 2},
        {6, 5, 2, 3},
        {7, 5, 2, 4},
        {8, 5, 2, 2},
        {3, 1, 0, 0},
        {12, 4, 0, 0},
        {13, 4, 0, 1},
        {100, 10, 9, 9},
        // A stored number out of range (a hand-edited file) still names a level of the list.
        {-1, 10, 1, 0},
        {INT32_MIN, 10, 1, 0},
        {INT32_MAX, 10, 1, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Helper::LevelIndex(c.Level, c.Levels, c.Offset), c.Expected)
            << "stored level " << c.Level << " with " << c.Levels << " levels and offset " << c.Offset;
    }
}

TEST(Helper, WithOffsetMovesLeftOfTheDirectionOfTravel) {
    engine::SplineSample identity;
    identity.Location = {1.0f, 2.0f, 3.0f};
    // An unrotated sample has its left at -x: from x = 1, an offset of 2 leads to -1. A negative
    // offset goes right, so -0.5 leads to 1.5.
    EXPECT_EQ(Helper::WithOffset(identity, 2.0f), glm::vec3(-1.0f, 2.0f, 3.0f));
    EXPECT_EQ(Helper::WithOffset(identity, -0.5f), glm::vec3(1.5f, 2.0f, 3.0f));
    EXPECT_EQ(Helper::WithOffset(identity, 0.0f), identity.Location);

    // Travelling along +x with +y up, left is +z.
    engine::Spline alongX({{0, 0, 0}, {10, 0, 0}});
    // Distance 5 of 10 is the midpoint (5, 0, 0), and the offset of 2 is then added along z. The
    // comparison allows a small error because the direction is computed from the spline.
    glm::vec3 p = Helper::WithOffset(alongX.SampleAtDistance(5.0f), 2.0f);
    EXPECT_NEAR(p.x, 5.0f, 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, 2.0f, 1e-4f);
}

// Only the number of elements matters, not their values: of the indexes 0 to 7, five are taken, so
// 5, 6 and 7 remain. Seeding before each draw makes the 200 results repeatable.
TEST(Helper, GetFreeDrawsEveryUntakenIndexAndOnlyThose) {
    const std::vector<int> skins(8);
    std::set<int32_t> seen;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        engine::Random::Seed(seed);
        int32_t i = 99;
        ASSERT_TRUE(Helper::GetFree(skins, {0, 1, 2, 3, 4}, i));
        seen.insert(i);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{5, 6, 7}));

    // Starts at 99 so that the -1 checked below must have been written by the call.
    int32_t i = 99;
    EXPECT_FALSE(Helper::GetFree(skins, {7, 6, 5, 4, 3, 2, 1, 0}, i));
    EXPECT_EQ(i, -1);
    i = 99;
    EXPECT_FALSE(Helper::GetFree(std::vector<int>{}, {}, i));
    EXPECT_EQ(i, -1);
}

// The set shows that the function also takes containers without an index operator.
TEST(Helper, RandomReturnsElementsOfTheSequence) {
    EXPECT_EQ(Helper::Random(std::vector<int>{42}), 42);
    std::set<int> seen;
    const std::set<int> values{3, 5, 8};
    for (int n = 0; n < 200; ++n) {
        seen.insert(Helper::Random(values));
    }
    EXPECT_EQ(seen, values);
}

TEST(Helper, ChangeStateRaisesOneEventEntity) {
    engine::ecs::World world;
    Helper::ChangeState(world, State::Countdown);
    // The event is a component on an entity of its own, so the empty world holds exactly one
    // entity afterwards.
    ASSERT_EQ(world.EntityCount(), 1);
    auto e = world.Entities().front();
    EXPECT_TRUE(e.Has<ChangeStateEvent>());
    EXPECT_EQ(e.Get<ChangeStateEvent>().NewState, State::Countdown);
}

using HelperScene = FreshProcess;

TEST_F(HelperScene, DestroyAllChildrenRemovesThemAtTheEndOfTheFrame) {
    auto& parent = engine::GameObject::Create("Parent");
    auto& lonely = engine::GameObject::Create("Lonely");
    for (const char* name : {"A", "B", "C"}) {
        auto& child = engine::GameObject::Create(name, &parent.GetTransform());
        engine::GameObject::Create("Grandchild", &child.GetTransform());
    }
    Helper::DestroyAllChildren(parent.GetTransform());
    Helper::DestroyAllChildren(lonely.GetTransform());
    EXPECT_EQ(parent.GetTransform().ChildCount(), 3) << "destroys are deferred";
    engine::SceneManager::EndOfFrame();
    EXPECT_EQ(parent.GetTransform().ChildCount(), 0);
    // Eight objects were created: two at the top, three children and three grandchildren. Two
    // remaining means that the grandchildren went with their parents, though only the children
    // were named for destruction.
    EXPECT_EQ(engine::SceneManager::ObjectCount(), 2u) << "only the parent and the child-less object remain";
}

TEST_F(HelperScene, SetLayerRecursivelyReachesInactiveObjects) {
    auto& root = engine::GameObject::Create("Root");
    auto& off = engine::GameObject::Create("Off", &root.GetTransform());
    off.SetActive(false);
    // This object is active itself but lies under an inactive one, so a walk that stopped at
    // inactive objects would miss it.
    auto& below = engine::GameObject::Create("Below", &off.GetTransform());
    Helper::SetLayerRecursively(root, 5);
    EXPECT_EQ(root.Layer(), 5);
    EXPECT_EQ(off.Layer(), 5);
    EXPECT_EQ(below.Layer(), 5);
}
