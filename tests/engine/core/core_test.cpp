/*
 * Tests the engine's basic parts: weak references, the service lookup, member lists, random
 * numbers, clocks and the log. A reference follows an object's identity and reads as null after
 * the object is destroyed or marked so, and the service lookup behaves the same way for scene
 * objects. Services, clocks and the log are process-wide, so their tests run on the FreshProcess
 * fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/registry.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "tests/fresh_process.h"

using namespace engine;

namespace {
struct Thing : Object {
    int value = 7;
};
struct Derived : Thing {};
// Not derived from Object, so it is registered through a shared_ptr, whereas a Thing is registered
// by plain pointer.
struct Record {
    int value = 3;
};
}  // namespace

TEST(Ref, ReadsAsNullOnceItsObjectIsGone) {
    Ref<Thing> ref;
    EXPECT_FALSE(ref);
    {
        auto thing = std::make_unique<Thing>();
        ref = thing.get();
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref->value, 7);
    }
    // The memory is freed; the ref must not touch it (the sanitizer build would catch it).
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_TRUE(ref == nullptr);
}

TEST(Ref, MarkDestroyedKillsEveryRefWhileMemoryStays) {
    Thing thing;
    Ref<Thing> a(thing);
    // A reference to a base type follows the same object, so one mark must end both.
    Ref<Object> b = a;
    thing.MarkDestroyed();
    EXPECT_TRUE(thing.IsDestroyed());
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

TEST(Ref, CopiedObjectHasItsOwnIdentity) {
    Thing original;
    // Copying gives a new instance id instead of duplicating the old one. Without that, marking
    // the copy would also end the references to the original.
    Thing copy = original;
    EXPECT_NE(original.InstanceId(), copy.InstanceId());
    Ref<Thing> toOriginal(original);
    copy.MarkDestroyed();
    EXPECT_TRUE(toOriginal);
    EXPECT_FALSE(Ref<Thing>(copy) == toOriginal);
}

TEST(Ref, CastsToDerivedOnlyWhenItIs) {
    Derived d;
    Thing t;
    EXPECT_EQ(RefCast<Derived>(Ref<Thing>(&d)).Get(), &d);
    EXPECT_EQ(RefCast<Derived>(Ref<Thing>(&t)).Get(), nullptr);
}

using ServiceRegistry = FreshProcess;

TEST_F(ServiceRegistry, GetNeverCreatesAndSetReplaces) {
    EXPECT_EQ(Services::Get<Record>(), nullptr);
    // Asked twice, because a lookup that created the service would return null at first and an
    // object the second time.
    EXPECT_EQ(Services::Get<Record>(), nullptr);
    auto first = std::make_shared<Record>();
    auto second = std::make_shared<Record>();
    Services::Set(first);
    EXPECT_EQ(Services::Get<Record>(), first.get());
    Services::Set(second);
    EXPECT_EQ(Services::Get<Record>(), second.get());
}

TEST_F(ServiceRegistry, SceneObjectCountsAsRegisteredOnlyWhileAlive) {
    auto thing = std::make_unique<Thing>();
    Services::Set(thing.get());
    EXPECT_EQ(Services::Get<Thing>(), thing.get());
    // The lookup doesn't own a scene object. Deleting it here is enough for the next Get to return
    // null, with no call to unregister.
    thing.reset();
    EXPECT_EQ(Services::Get<Thing>(), nullptr);
    // A type is keyed exactly: registering a Derived does not answer for Thing.
    Derived d;
    Services::Set(&d);
    EXPECT_EQ(Services::Get<Thing>(), nullptr);
    EXPECT_EQ(Services::Get<Derived>(), &d);
}

TEST(Registry, LeavingKeepsTheOthersInTheirOrder) {
    // A type local to this test gives the template a list of its own, so it starts empty.
    struct Member {};
    using Members = Registry<Member>;
    Member a, b, c, d;
    // Adding the same member twice keeps two entries, giving a, b, c, b, d.
    for (Member* m : {&a, &b, &c, &b, &d}) {
        Members::Add(m);
    }
    Members::Remove(&b);  // both of its entries go
    EXPECT_EQ(Members::All(), (std::vector<Member*>{&a, &c, &d}));
    Members::Remove(&d);
    Members::Remove(&a);
    Members::Remove(&a);  // no longer there: nothing changes
    EXPECT_EQ(Members::All(), (std::vector<Member*>{&c}));
    Members::Remove(&c);
    EXPECT_TRUE(Members::All().empty());
}

TEST(Random, SameSeedSameSequenceAndBoundsHold) {
    Random::Seed(42);
    std::vector<int> first;
    for (int i = 0; i < 100; ++i)
        first.push_back(Random::Range(0, 4));
    // Seeding again with 42 must replay the same hundred values from the start.
    Random::Seed(42);
    std::set<int> seen;
    for (int i = 0; i < 100; ++i) {
        int v = Random::Range(0, 4);
        EXPECT_EQ(v, first[static_cast<size_t>(i)]);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));  // 4 is excluded, every other value comes up
    // An empty integer range returns its lower bound, and a range one wide has only one possible
    // result.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(-3, -2), -3);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Range(1.0f, 3.0f);
        EXPECT_GE(f, 1.0f);
        // Unlike the integer form, the float form allows its upper bound.
        EXPECT_LE(f, 3.0f);
    }
    EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
}

using Clocks = FreshProcess;

TEST_F(Clocks, FixedStepDrivesBothClocksAndScaleOnlyTheGameClock) {
    Time::SetFixedStep(0.5f);
    Time::Reset();
    Time::SetTimeScale(2.0f);
    // Two steps of 0.5 with a scale of 2 give a scaled delta of 1, so game time reaches 2 while
    // real time reaches 1.
    Time::Advance(123.0f);  // the wall delta is ignored in fixed-step mode
    Time::Advance(0.0f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.5f);
    EXPECT_DOUBLE_EQ(Time::GameTime(), 2.0);
    EXPECT_DOUBLE_EQ(Time::RealtimeSinceStartup(), 1.0);
    EXPECT_EQ(Time::FrameCount(), 2);
    // Without a fixed step the clock uses the wall delta again. The 5 seconds passed in are cut to
    // at most 0.1.
    Time::SetFixedStep(std::nullopt);
    Time::Reset();
    Time::Advance(5.0f);  // a stall is clamped
    EXPECT_LE(Time::UnscaledDeltaTime(), 0.1f + 1e-6f);
}

using LogCapture = FreshProcess;

TEST_F(LogCapture, CapturesLinesInOrderWithTheirLevel) {
    Log::SetEcho(false);
    Log::Info("Word: tea");
    Log::Error("can't find it");
    Log::Exception(std::runtime_error("boom"));
    ASSERT_EQ(Log::Lines().size(), 3u);
    EXPECT_EQ(Log::Lines()[0].Text, "Word: tea");
    EXPECT_EQ(Log::Lines()[1].Level, LogLevel::Error);
    EXPECT_TRUE(Log::Contains("boom", LogLevel::Exception));
    // Both text and level must match: "tea" was logged, but as Info.
    EXPECT_FALSE(Log::Contains("tea", LogLevel::Error));
}
