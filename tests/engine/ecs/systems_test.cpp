/*
 * Checks how a pipeline of systems is built and driven: systems are added, objects are injected,
 * Init runs once, and then Run may be called repeatedly. The small systems here write a line to an
 * injected Journal on each call, so a test can compare the order of calls as a list of strings.
 * Raise and Consume pass work between them as Request entities in the shared world. The death
 * tests pin the messages given when the order of calls is broken.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ecs/ecs.h"

using namespace engine;
using namespace engine::ecs;

namespace {
struct Journal {
    std::vector<std::string> lines;
};
struct Settings {
    // Differs from the 7 that the test injects, so a default object cannot pass for the injected
    // one.
    int value = 5;
};
struct Screen : Object {
    int shown = 0;
};
struct Request {
    int value;
};
// No entity here carries it; it gives Consume's filter a type to exclude.
struct Handled {};

class Recorder : public System {
public:
    // The name tells apart two recorders in one pipeline.
    explicit Recorder(std::string name) : _name(std::move(name)) {}
    void Inject(Injector& in) override { in(_journal); }
    // Uses the pointer unchecked, which holds only because injection is done before Init.
    void Init() override { _journal->lines.push_back(_name + ".Init"); }
    void Run() override { _journal->lines.push_back(_name + ".Run"); }

private:
    std::string _name;
    Journal* _journal = nullptr;
};

// Overrides no Init, so it must be missing from the Init lines and still take its place in each
// run.
class RunOnly : public System {
public:
    void Inject(Injector& in) override { in(_journal); }
    void Run() override { _journal->lines.push_back("RunOnly.Run"); }

private:
    Journal* _journal = nullptr;
};

// Takes every kind of field the pipeline fills.
class Everything : public System {
public:
    // Fields are matched by type. The test injects neither a world nor a filter: those two come
    // from the world the pipeline was made with.
    void Inject(Injector& in) override { in(_journal, _settings, _world, _screen, _requests); }
    void Init() override {
        _journal->lines.push_back("settings " + std::to_string(_settings->value));
        // Counted before the new entity is made below, so it reports 1, the entity the test
        // created; afterwards there are 2.
        _journal->lines.push_back("requests " + std::to_string(_requests.Count()));
        _screen->shown++;
        _world->NewEntity().Get<Request>().value = 9;
    }

    const Settings* _settings = nullptr;
    World* _world = nullptr;
    Ref<Screen> _screen;

private:
    Journal* _journal = nullptr;
    Filter<Inc<Request>> _requests;
};

/// Raises a request each run.
class Raise : public System {
public:
    void Inject(Injector& in) override { in(_world); }
    void Run() override { _world->NewEntity().Get<Request>().value = ++_count; }

private:
    World* _world = nullptr;
    int _count = 0;
};

/// Consumes every request, the way the game's event systems do.
class Consume : public System {
public:
    void Inject(Injector& in) override { in(_journal, _requests); }
    void Run() override {
        // The walk holds back changes to the filter until it ends, so destroying an entity inside
        // the loop does not shift the remaining indices.
        for (int i : _requests.Walk()) {
            _journal->lines.push_back("handled " + std::to_string(_requests.Get1(i).value));
            // A request left alive would be handled again in the next run.
            _requests.EntityAt(i).Destroy();
        }
    }

private:
    Journal* _journal = nullptr;
    Filter<Inc<Request>, Exc<Handled>> _requests;
};
}  // namespace

TEST(Systems, InitsAllThenRunsAllInInsertionOrder) {
    World world;
    Journal journal;
    Systems systems(world);
    systems.Add<Recorder>("first");
    systems.Add<RunOnly>();
    systems.Add<Recorder>("third");
    systems.Inject(journal);
    EXPECT_TRUE(journal.lines.empty());
    systems.Init();
    systems.Run();
    systems.Run();
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"first.Init", "third.Init", "first.Run", "RunOnly.Run", "third.Run",
                                        "first.Run", "RunOnly.Run", "third.Run"}));
}

TEST(Systems, FillsPointersRefsWorldAndFiltersBeforeInit) {
    World world;
    world.NewEntity().Get<Request>();
    Journal journal;
    Settings settings{7};
    Screen screen;
    Systems systems(world);
    // Add returns a reference to the stored system, which lets the test look at its fields after
    // Init.
    auto& everything = systems.Add<Everything>();
    systems.Inject(journal).Inject(settings).Inject(screen);
    systems.Init();
    EXPECT_EQ(everything._settings, &settings);
    EXPECT_EQ(everything._world, &world);
    EXPECT_EQ(everything._screen.Get(), &screen);
    EXPECT_EQ(screen.shown, 1);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"settings 7", "requests 1"}));
    // The filter field is bound to this world: the entity Init made is a member.
    EXPECT_EQ(Filter<Inc<Request>>(world).Count(), 2);
}

// The pipeline order is behaviour: a request raised before its consumer runs is handled in the
// same run, one raised after it in the next run.
TEST(Systems, RequestsAreHandledThisRunOrNextRunByPipelineOrder) {
    World world;
    Journal early;
    {
        Systems systems(world);
        systems.Add<Raise>();
        systems.Add<Consume>();
        systems.Inject(early).Init();
        systems.Run();
        EXPECT_EQ(early.lines, (std::vector<std::string>{"handled 1"}));
    }
    // The consumed request is gone, so the second half starts from an empty world.
    EXPECT_EQ(world.EntityCount(), 0);

    Journal late;
    Systems systems(world);
    systems.Add<Consume>();
    systems.Add<Raise>();
    systems.Inject(late).Init();
    systems.Run();
    // Consume ran first and found nothing; Raise made request 1 after it.
    EXPECT_TRUE(late.lines.empty());
    // Handles request 1, then raises request 2, which stays waiting and so is not in the journal.
    systems.Run();
    EXPECT_EQ(late.lines, (std::vector<std::string>{"handled 1"}));
}

TEST(Systems, DestroyEndsTheSystems) {
    // Counts its live instances through a reference, so the counter must outlive the pipeline.
    struct Tracked : System {
        explicit Tracked(int& alive) : alive(alive) { ++alive; }
        ~Tracked() override { --alive; }
        int& alive;
    };
    World world;
    int alive = 0;
    Systems systems(world);
    systems.Add<Tracked>(alive);
    systems.Add<Tracked>(alive);
    systems.Init();
    EXPECT_EQ(alive, 2);
    systems.Destroy();
    EXPECT_EQ(alive, 0);
    // A second Destroy must be harmless.
    systems.Destroy();
}

using SystemsDeathTest = ::testing::Test;

TEST(SystemsDeathTest, MisuseStopsWithAMessageNamingTheMistake) {
    // In this style each death test runs the binary again in a child process, so what the
    // statement does never changes the world here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    World world;
    // The expected text is a regular expression; the wildcards absorb whatever surrounds the type
    // name.
    EXPECT_DEATH(
        {
            Systems systems(world);
            systems.Add<Recorder>("lonely");
            systems.Init();
        },
        "Recorder asks for .*Journal.*nothing of that type was injected");
    EXPECT_DEATH(
        {
            Systems systems(world);
            systems.Run();
        },
        "Run called before Init");
    // Init was not called here either, so this also fixes which of the two mistakes is reported.
    EXPECT_DEATH(
        {
            Systems systems(world);
            systems.Destroy();
            systems.Run();
        },
        "Run called after Destroy");
    EXPECT_DEATH(
        {
            Systems systems(world);
            systems.Init();
            systems.Add<RunOnly>();
        },
        "Add called after Init");
}
