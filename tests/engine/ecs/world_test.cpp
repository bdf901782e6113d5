/*
 * Checks the life of entities and components in a world: creation, get-or-add, deletion, reuse of
 * ids and storage, and the end of the world itself. Handles are small values that can be copied,
 * stored in components and kept after their entity or world is gone, so many tests hold on to one
 * and ask whether it is still alive. Component references are compared by address to show that
 * storage does not move. The death tests cover operations that stop the program when given an
 * unusable handle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ecs/ecs.h"

using namespace engine;
using namespace engine::ecs;

namespace {
struct Position {
    float value;
};
struct Moving {
    float Speed;
};
struct Player {};
// Mixes members that have constructors with a plain int, which would hold garbage if the component
// were not value-initialised.
struct Word {
    std::string value;
    std::vector<int> letters;
    int count;
};
struct Thing : Object {};
// The handle does not keep its entity alive: once that entity is destroyed, the stored value
// merely reports it as dead.
struct Owner {
    Entity value;
    Ref<Thing> thing;
};
}  // namespace

// How the pieces fit: make entities, give them components, find them through a filter, walk it.
TEST(World, Tutorial) {
    World world;

    Entity player = world.NewEntity();
    player.Get<Player>();  // a tag is added by get-or-add alone
    player.Get<Moving>().Speed = 2;

    Entity bot = world.NewEntity();
    bot.Get<Moving>().Speed = 1;
    EXPECT_EQ(bot.Get<Position>().value, 0);  // reading adds the component, zeroed

    Filter<Inc<Position, Moving>> runners(world);
    Filter<Inc<Moving>, Exc<Player>> bots(world);
    EXPECT_EQ(runners.Count(), 1);  // only the bot has a Position so far
    EXPECT_EQ(bots.Count(), 1);
    EXPECT_EQ(bots.EntityAt(0), bot);

    // The player now satisfies both included types and joins a filter that already exists.
    player.Get<Position>();
    ASSERT_EQ(runners.Count(), 2);
    for (int i : runners.Walk()) {
        // Get1 and Get2 follow the order of the Inc list, so this is Position += Moving. The
        // player gains 2 * 0.5 = 1.0 and the bot 1 * 0.5 = 0.5.
        runners.Get1(i).value += runners.Get2(i).Speed * 0.5f;
    }
    EXPECT_FLOAT_EQ(player.Get<Position>().value, 1.0f);
    EXPECT_FLOAT_EQ(bot.Get<Position>().value, 0.5f);

    bot.Destroy();
    EXPECT_FALSE(bot.IsAlive());
    EXPECT_EQ(runners.Count(), 1);
    EXPECT_EQ(bots.Count(), 0);
}

TEST(World, GetAddsValueInitialisedComponentsOfEveryKind) {
    World world;
    Entity e = world.NewEntity();
    EXPECT_FALSE(e.Has<Word>());
    Word& word = e.Get<Word>();
    EXPECT_TRUE(e.Has<Word>());
    EXPECT_EQ(word.value, "");
    EXPECT_TRUE(word.letters.empty());
    EXPECT_EQ(word.count, 0);

    // Writes go to the stored record, and a second Get returns the same record.
    word.value = "cat";
    word.letters = {1, 2, 3};
    EXPECT_EQ(&e.Get<Word>(), &word);
    EXPECT_EQ(e.Get<Word>().letters.size(), 3u);
}

TEST(World, ReusedSlotsStartFreshEvenAfterAWriteThroughAStaleReference) {
    World world;
    Entity a = world.NewEntity();
    Word& kept = a.Get<Word>();
    kept.value = "old";
    a.Del<Word>();
    EXPECT_FALSE(a.Has<Word>());
    kept.count = 42;  // a mistake in game code; it must not leak into the next owner of the slot

    Entity b = world.NewEntity();
    // The stale write came after Del, so clearing the record only on deletion would let 42
    // through; it has to be fresh when it is handed out again.
    EXPECT_EQ(b.Get<Word>().value, "");
    EXPECT_EQ(b.Get<Word>().count, 0);
    // And the deleted component comes back zeroed too.
    EXPECT_EQ(a.Get<Word>().value, "");
}

TEST(World, ComponentReferencesSurviveGrowthAndOtherDeletes) {
    World world;
    Entity first = world.NewEntity();
    Moving& moving = first.Get<Moving>();
    moving.Speed = 7;
    std::vector<Entity> others;
    // Enough components to make the storage grow. If growth moved existing records, the reference
    // taken above would dangle.
    for (int i = 0; i < 5000; ++i) {
        others.push_back(world.NewEntity());
        others.back().Get<Moving>().Speed = float(i);
    }
    // Deletes at the even indices only, so 1 and 4999, checked below, keep their components.
    for (size_t i = 0; i < others.size(); i += 2) {
        others[i].Del<Moving>();
    }
    // Get would add a zeroed component if the old one were lost, so both the address and the value
    // are checked.
    EXPECT_EQ(&first.Get<Moving>(), &moving);
    EXPECT_EQ(moving.Speed, 7);
    EXPECT_EQ(others[1].Get<Moving>().Speed, 1);
    EXPECT_EQ(others[4999].Get<Moving>().Speed, 4999);
}

TEST(World, DelIsHarmlessWhenAbsentAndTouchesOnlyItsType) {
    World world;
    Entity e = world.NewEntity();
    e.Del<Moving>();  // type never seen by this world
    e.Get<Position>().value = 3;
    e.Del<Moving>();  // type absent on this entity
    EXPECT_EQ(e.Get<Position>().value, 3);
    e.Del<Position>();
    e.Del<Position>();
    EXPECT_FALSE(e.Has<Position>());
    EXPECT_TRUE(e.IsAlive());
}

TEST(World, DestroyedHandlesStayDeadWhenTheIdIsReused) {
    World world;
    Entity old = world.NewEntity();
    old.Get<Position>().value = 5;
    // Copied before the destroy: a handle cannot carry its own alive flag, since the copy must
    // learn of the death too.
    Entity copy = old;
    old.Destroy();
    EXPECT_FALSE(old.IsAlive());
    EXPECT_FALSE(copy.IsAlive());
    EXPECT_EQ(world.EntityCount(), 0);

    Entity reused = world.NewEntity();
    // The id alone cannot identify an entity over time. The generation changes on reuse, and
    // equality takes it into account.
    EXPECT_EQ(reused.Id(), old.Id());
    EXPECT_NE(reused.Generation(), old.Generation());
    EXPECT_NE(reused, old);
    EXPECT_TRUE(reused.IsAlive());
    EXPECT_FALSE(old.IsAlive());
    EXPECT_FALSE(reused.Has<Position>());  // destroy took every component away
    // Asking a null handle whether it is alive is allowed, while Get on one stops the program.
    EXPECT_FALSE(Entity().IsAlive());
}

TEST(World, HandlesAreValuesKeptInComponents) {
    World world;
    Thing thing;
    Entity runner = world.NewEntity();
    Entity checkpoint = world.NewEntity();
    checkpoint.Get<Owner>().value = runner;
    checkpoint.Get<Owner>().thing = &thing;
    EXPECT_EQ(checkpoint.Get<Owner>().value, runner);
    EXPECT_TRUE(checkpoint.Get<Owner>().value.IsAlive());
    // Adds the component to the runner through the handle stored in the checkpoint.
    checkpoint.Get<Owner>().value.Get<Moving>().Speed = 3;
    EXPECT_EQ(runner.Get<Moving>().Speed, 3);
    runner.Destroy();
    EXPECT_FALSE(checkpoint.Get<Owner>().value.IsAlive());
    EXPECT_EQ(checkpoint.Get<Owner>().thing.Get(), &thing);
}

TEST(World, DestroyingTheWorldKillsItsHandlesAndReleasesComponents) {
    // The use count shows who holds the resource: 1 for this variable, 2 while the component
    // shares it, and 1 again once the world has released it.
    auto thing = std::make_shared<int>(1);
    // The handle and the ref are declared outside the block so that they outlive the world.
    Entity e;
    Ref<World> ref;
    {
        World world;
        ref = &world;
        e = world.NewEntity();
        e.Get<Position>();
        // A component holding a resource: the world must release it.
        struct Holder {
            std::shared_ptr<int> value;
        };
        e.Get<Holder>().value = thing;
        EXPECT_EQ(thing.use_count(), 2);
        EXPECT_EQ(e.GetWorld(), &world);
    }
    EXPECT_EQ(thing.use_count(), 1);
    EXPECT_FALSE(e.IsAlive());
    EXPECT_EQ(e.GetWorld(), nullptr);
    EXPECT_FALSE(ref);

    // A new world, maybe at the same address, does not bring the old handle back.
    World next;
    Entity fresh = next.NewEntity();
    // The ids match, so the old handle must be told apart by something other than its id.
    EXPECT_EQ(fresh.Id(), e.Id());
    EXPECT_FALSE(e.IsAlive());
}

TEST(World, EnumeratesLiveEntitiesAndTheirComponents) {
    World world;
    Entity a = world.NewEntity();
    Entity b = world.NewEntity();
    Entity c = world.NewEntity();
    a.Get<Moving>();
    a.Get<Player>();
    b.Destroy();
    // The destroyed entity is left out, while the third is listed although it has no components.
    EXPECT_EQ(world.Entities(), (std::vector<Entity>{a, c}));
    auto records = world.ComponentsOf(a);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(world.ComponentsOf(c).empty());
}

using WorldDeathTest = ::testing::Test;

TEST(WorldDeathTest, OperationsOnDeadHandlesStopWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    World world;
    Entity e = world.NewEntity();
    e.Destroy();
    EXPECT_DEATH(e.Get<Position>(), "Get on dead entity");
    // Has stops too instead of answering false, so code that may hold a dead handle must ask
    // IsAlive first.
    EXPECT_DEATH((void)e.Has<Position>(), "Has on dead entity");
    EXPECT_DEATH(e.Del<Position>(), "Del on dead entity");
    EXPECT_DEATH(e.Destroy(), "Destroy on dead entity");
    EXPECT_DEATH(Entity().Get<Position>(), "null handle");

    Entity orphan;
    {
        World gone;
        orphan = gone.NewEntity();
    }
    // The entity was never destroyed by itself; the message must name the lost world as the cause.
    EXPECT_DEATH(orphan.Get<Position>(), "world is destroyed");

    World other;
    // Alive in its own world, so the mismatch of worlds is the only thing that can stop the call
    // below.
    Entity foreign = other.NewEntity();
    EXPECT_DEATH(world.Get<Position>(foreign), "another world");
}
