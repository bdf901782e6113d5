#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "engine/ecs/ecs.h"

using namespace engine::ecs;

namespace {
struct A {
    int value;
};
struct B {
    int value;
};
struct C {
    int value;
};
struct D {};
struct X {};
struct Y {};

std::set<uint32_t> IdsOf(const auto& filter) {
    std::set<uint32_t> ids;
    for (int i = 0; i < filter.Count(); ++i) {
        ids.insert(filter.EntityAt(i).Id());
    }
    return ids;
}
}  // namespace

// Membership is exact for every shape of filter the game declares: a table of which components
// an entity carries against whether it belongs.
TEST(Filter, HoldsExactlyTheEntitiesWithAllIncludedAndNoExcluded) {
    struct Case {
        bool a, b, c, d, x, y;
    };
    const std::vector<Case> cases = {
        {false, false, false, false, false, false}, {true, false, false, false, false, false},
        {true, true, false, false, false, false},   {true, true, true, false, false, false},
        {true, true, true, true, false, false},     {true, true, true, true, true, false},
        {true, true, true, true, false, true},      {true, true, true, true, true, true},
        {true, false, true, false, false, true},    {false, true, true, true, false, false},
    };
    World world;
    Filter<Inc<A>> a(world);
    Filter<Inc<A, B>> ab(world);
    Filter<Inc<A, B, C, D>> abcd(world);
    Filter<Inc<A>, Exc<X>> aNotX(world);
    Filter<Inc<A, B, C>, Exc<X, Y>> abcNotXY(world);

    for (size_t n = 0; n < cases.size(); ++n) {
        const Case& k = cases[n];
        Entity e = world.NewEntity();
        if (k.a)
            e.Get<A>();
        if (k.b)
            e.Get<B>();
        if (k.c)
            e.Get<C>();
        if (k.d)
            e.Get<D>();
        if (k.x)
            e.Get<X>();
        if (k.y)
            e.Get<Y>();
        SCOPED_TRACE(n);
        EXPECT_EQ(IdsOf(a).count(e.Id()), k.a);
        EXPECT_EQ(IdsOf(ab).count(e.Id()), k.a && k.b);
        EXPECT_EQ(IdsOf(abcd).count(e.Id()), k.a && k.b && k.c && k.d);
        EXPECT_EQ(IdsOf(aNotX).count(e.Id()), k.a && !k.x);
        EXPECT_EQ(IdsOf(abcNotXY).count(e.Id()), k.a && k.b && k.c && !k.x && !k.y);
        // Taking the excluded components away lets the entity in; destroying it takes it out of all.
        e.Del<X>();
        e.Del<Y>();
        EXPECT_EQ(IdsOf(abcNotXY).count(e.Id()), k.a && k.b && k.c);
        e.Destroy();
        EXPECT_EQ(IdsOf(a).count(e.Id()) + IdsOf(abcNotXY).count(e.Id()) + IdsOf(aNotX).count(e.Id()), 0u);
    }
}

TEST(Filter, MadeLateSeesExistingEntitiesAndSameTypesShareMembers) {
    World world;
    Entity e = world.NewEntity();
    e.Get<A>().value = 4;
    e.Get<B>();
    Filter<Inc<A, B>> late(world);
    ASSERT_EQ(late.Count(), 1);
    EXPECT_EQ(late.Get1(0).value, 4);

    // Declared in another order: the same members, each handle with its own component order.
    Filter<Inc<B, A>> swapped(world);
    ASSERT_EQ(swapped.Count(), 1);
    EXPECT_EQ(swapped.Get2(0).value, 4);
    EXPECT_EQ(&swapped.Get2(0), &late.Get1(0));
}

TEST(FilterWalk, CountIsTakenAtTheStartAndAdditionsWaitForTheEnd) {
    World world;
    Filter<Inc<A>> filter(world);
    for (int i = 0; i < 3; ++i) {
        world.NewEntity().Get<A>().value = i;
    }
    std::vector<int> seen;
    {
        auto walk = filter.Walk();
        EXPECT_EQ(walk.Count(), 3);
        for (int i : walk) {
            seen.push_back(filter.Get1(i).value);
            // Spawning into the walked filter: it waits, so the walk cannot run forever.
            world.NewEntity().Get<A>().value = 10 + i;
            EXPECT_EQ(filter.Count(), 3);
        }
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(filter.Count(), 6);
}

// The edge case the game leans on most: a system removes the component that put the entity in
// the filter (CheckpointReached, Restore) while walking it.
TEST(FilterWalk, DeletingTheWalkedComponentNeitherSkipsNorRepeats) {
    World world;
    Filter<Inc<A, B>> filter(world);
    std::vector<Entity> all;
    for (int i = 0; i < 6; ++i) {
        Entity e = world.NewEntity();
        e.Get<A>().value = i;
        e.Get<B>();
        all.push_back(e);
    }
    std::multiset<int> seen;
    for (int i : filter.Walk()) {
        seen.insert(filter.Get1(i).value);
        Entity e = filter.EntityAt(i);
        if (i % 2 == 0) {
            e.Del<B>();
        } else {
            e.Destroy();  // an event consumer
        }
        EXPECT_EQ(filter.Count(), 6);
    }
    EXPECT_EQ(seen, (std::multiset<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(filter.Count(), 0);
    EXPECT_TRUE(all[0].IsAlive());
    EXPECT_FALSE(all[0].Has<B>());
}

TEST(FilterWalk, QueuedChangesApplyInTheOrderTheyHappened) {
    World world;
    Filter<Inc<A>, Exc<X>> filter(world);
    Entity leavesThenReturns = world.NewEntity();
    leavesThenReturns.Get<A>();
    Entity joinsThenLeaves = world.NewEntity();
    Entity excludedThenFreed = world.NewEntity();
    excludedThenFreed.Get<A>();
    excludedThenFreed.Get<X>();
    Entity joinsThenDies = world.NewEntity();
    ASSERT_EQ(filter.Count(), 1);

    for (int i : filter.Walk()) {
        (void)i;
        leavesThenReturns.Del<A>();
        leavesThenReturns.Get<A>();
        joinsThenLeaves.Get<A>();
        joinsThenLeaves.Get<X>();
        excludedThenFreed.Del<X>();
        joinsThenDies.Get<A>();
        joinsThenDies.Destroy();
        EXPECT_EQ(filter.Count(), 1);
    }
    EXPECT_EQ(IdsOf(filter), (std::set<uint32_t>{leavesThenReturns.Id(), excludedThenFreed.Id()}));
}

TEST(FilterWalk, OtherFiltersChangeAtOnceAndNestedWalksWork) {
    World world;
    Filter<Inc<A>> outer(world);
    Filter<Inc<B>> inner(world);
    Filter<Inc<A>, Exc<B>> aOnly(world);
    for (int i = 0; i < 3; ++i) {
        world.NewEntity().Get<A>().value = i;
    }
    int innerVisits = 0;
    for (int i : outer.Walk()) {
        Entity e = outer.EntityAt(i);
        e.Get<B>().value = i;
        // inner is not being walked: the new member shows at once, and aOnly loses one at once.
        EXPECT_EQ(inner.Count(), i + 1);
        EXPECT_EQ(aOnly.Count(), 2 - i);
        for (int j : inner.Walk()) {
            ++innerVisits;
            inner.EntityAt(j).Get<C>();  // touches neither walked filter
            inner.Get1(j).value += 100;
        }
    }
    EXPECT_EQ(innerVisits, 1 + 2 + 3);
    EXPECT_EQ(outer.Count(), 3);
}

TEST(FilterWalk, NestedWalksOfOneFilterApplyChangesAfterTheOuterWalk) {
    World world;
    Filter<Inc<A>> filter(world);
    world.NewEntity().Get<A>();
    world.NewEntity().Get<A>();
    for (int i : filter.Walk()) {
        for (int j : filter.Walk()) {
            (void)j;
        }
        if (i == 0) {
            world.NewEntity().Get<A>();
        }
        EXPECT_EQ(filter.Count(), 2);  // the inner walk ended but the outer one still holds the lock
    }
    EXPECT_EQ(filter.Count(), 3);
}

// The rules above, under random churn: after every walk, each filter holds exactly the entities
// a brute-force check says it should, and every walk visited exactly its starting members.
TEST(FilterWalk, StaysExactUnderRandomChurn) {
    World world;
    Filter<Inc<A>> a(world);
    Filter<Inc<A, B>, Exc<X>> abNotX(world);
    Filter<Inc<B, C>, Exc<A, X>> bcNotAX(world);
    std::mt19937 rng(1234);
    std::vector<Entity> entities;

    const auto expected = [&](auto matches) {
        std::set<uint32_t> ids;
        for (Entity e : world.Entities()) {
            if (matches(e))
                ids.insert(e.Id());
        }
        return ids;
    };
    const auto check = [&] {
        EXPECT_EQ(IdsOf(a), expected([](Entity e) { return e.Has<A>(); }));
        EXPECT_EQ(IdsOf(abNotX), expected([](Entity e) { return e.Has<A>() && e.Has<B>() && !e.Has<X>(); }));
        EXPECT_EQ(IdsOf(bcNotAX),
                  expected([](Entity e) { return e.Has<B>() && e.Has<C>() && !e.Has<A>() && !e.Has<X>(); }));
    };
    // A fixed number of entity slots keeps the walks short; a dead slot is refilled with a new entity.
    for (int i = 0; i < 32; ++i) {
        entities.push_back(world.NewEntity());
    }
    const auto mutate = [&] {
        Entity& e = entities[rng() % entities.size()];
        if (!e.IsAlive()) {
            e = world.NewEntity();
            return;
        }
        switch (rng() % 9) {
            case 0:
                e.Get<A>();
                break;
            case 1:
                e.Del<A>();
                break;
            case 2:
                e.Get<B>();
                break;
            case 3:
                e.Del<B>();
                break;
            case 4:
                e.Get<C>();
                break;
            case 5:
                e.Del<C>();
                break;
            case 6:
                e.Get<X>();
                break;
            case 7:
                e.Del<X>();
                break;
            default:
                e.Destroy();
                break;
        }
    };

    for (int round = 0; round < 300; ++round) {
        const std::set<uint32_t> before = IdsOf(abNotX);
        std::multiset<uint32_t> visited;
        for (int i : abNotX.Walk()) {
            visited.insert(abNotX.EntityAt(i).Id());
            for (int k = 0; k < 3; ++k)
                mutate();
            if (rng() % 4 == 0) {
                for (int j : a.Walk()) {
                    if (j < 3)
                        mutate();
                }
            }
        }
        EXPECT_EQ(visited, std::multiset<uint32_t>(before.begin(), before.end()));
        for (int k = 0; k < 5; ++k)
            mutate();
        check();
    }
}

// Churn leaves members in no particular order; the next walk reads them in the order their
// components lie in memory again, each index still naming its own entity and components, and the
// filter stays exact through later changes.
TEST(FilterWalk, AfterChurnReadsComponentsFrontToBack) {
    World world;
    Filter<Inc<A, B>, Exc<X>> filter(world);
    std::mt19937 rng(7);
    std::vector<Entity> entities;
    const auto make = [&] {
        Entity e = world.NewEntity();
        e.Get<A>().value = int(e.Id());
        e.Get<B>().value = int(e.Id());
        return e;
    };
    for (int i = 0; i < 300; ++i) {
        entities.push_back(make());
    }
    for (int round = 0; round < 3; ++round) {
        std::shuffle(entities.begin(), entities.end(), rng);
        for (size_t i = 0; i < 100; ++i) {
            entities[i].Destroy();
            entities[i] = make();
        }
    }
    std::shuffle(entities.begin(), entities.end(), rng);
    for (size_t i = 0; i < 150; ++i) {
        entities[i].Get<X>();
    }
    for (size_t i = 0; i < 150; ++i) {
        entities[i].Del<X>();
    }

    std::vector<const A*> read;
    for (int i : filter.Walk()) {
        const Entity e = filter.EntityAt(i);
        EXPECT_EQ(filter.Get1(i).value, int(e.Id()));
        EXPECT_EQ(filter.Get2(i).value, int(e.Id()));
        read.push_back(&filter.Get1(i));
    }
    ASSERT_EQ(read.size(), 300u);
    // 300 small components share one page of their pool.
    EXPECT_TRUE(std::is_sorted(read.begin(), read.end()));

    std::set<uint32_t> expected;
    for (size_t i = 0; i < entities.size(); ++i) {
        if (i % 4 == 0) {
            entities[i].Del<B>();
        } else {
            expected.insert(entities[i].Id());
        }
    }
    EXPECT_EQ(IdsOf(filter), expected);
}

using FilterDeathTest = ::testing::Test;

TEST(FilterDeathTest, MisuseStopsWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Filter<Inc<A>> unbound;
    EXPECT_DEATH((void)unbound.Count(), "before it was bound");

    World world;
    Filter<Inc<A, B>> filter(world);
    Entity first = world.NewEntity();
    first.Get<A>();
    first.Get<B>();
    Entity second = world.NewEntity();
    second.Get<A>();
    second.Get<B>();
    // Reading a member whose component this walk deleted.
    EXPECT_DEATH(
        {
            for (int i : filter.Walk()) {
                filter.EntityAt(1).Del<B>();
                (void)filter.Get2(i);
            }
        },
        "after this walk deleted it");

    auto orphan = std::make_unique<World>();
    Filter<Inc<A>> dangling(*orphan);
    orphan.reset();
    EXPECT_DEATH((void)dangling.Count(), "after its world was destroyed");
}
