/*
 * Checks when coroutine routines resume, what stops them and where their exceptions go. A routine
 * runs up to its first wait inside StartRoutine; after that the frame loop resumes it, so the
 * tests count frames and compare step counters or "text@frame" strings. Destroying a routine's
 * coroutine frame runs the destructors of its locals, which a counting local makes visible.
 * Several routines write through pointers to locals of the test, so they have to end or be stopped
 * before the test returns.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/flow/routine.h"
#include "engine/scene/game_object.h"
#include "tests/engine/flow/flow_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

/// A countdown like the game screen's: texts one second apart, then a short pause.
class Countdown : public Behaviour {
public:
    // Each entry is the text and the frame it was shown in, such as "2@61".
    std::vector<std::string> Shown;
    bool Visible = false;

    void Begin() { StartRoutine(Run()); }

private:
    Routine Run() {
        Visible = true;
        for (const char* text : {"3", "2", "1"}) {
            Show(text);
            co_await Seconds(1);
        }
        Show("GO!");
        // GO! shows in frame 181 and 0.3 s is 18 steps of 1/60 s, so Visible turns false in frame
        // 199. The test looks in frame 198 and again in 199.
        co_await Seconds(0.3f);
        Visible = false;
    }
    void Show(const char* text) { Shown.push_back(fmt::format("{}@{}", text, Time::FrameCount())); }
};

using Routines_ = FlowTest;

TEST_F(Routines_, HelloRoutine) {
    // A routine runs at once up to its first wait, then resumes in the frame its wait ends in.
    auto& countdown = GameObject::Create("screen").AddComponent<Countdown>();
    loop.RunFrame();  // frame 1
    // Called between frames, so the frame count is still 1 and "3" is shown in frame 1. Each
    // one-second wait then adds 60 frames.
    countdown.Begin();
    EXPECT_THAT(countdown.Shown, ElementsAre("3@1"));
    Frames(180);
    EXPECT_THAT(countdown.Shown, ElementsAre("3@1", "2@61", "1@121", "GO!@181"));
    Frames(17);
    EXPECT_TRUE(countdown.Visible);
    Frames(1);
    EXPECT_FALSE(countdown.Visible) << "0.3 s after GO! at 60 frames a second";
    EXPECT_EQ(Routines::Count(), 0u);
}

struct WaitCase {
    const char* Name;
    // Makes the routine under test, which writes the frame it resumed in to resumedAt. The
    // reference is kept across the wait, so the variable must outlive the routine.
    Routine (*Make)(long& resumedAt);
    float TimeScale;
    // Frames between the start and the resumption; 0 means the routine never paused.
    long FramesLater;
    /// The fixed step of the run.
    float Step = FrameLoop::DefaultStep;
};

Routine WaitNextFrame(long& at) {
    co_await NextFrame();
    at = Time::FrameCount();
}
Routine WaitThreeFrames(long& at) {
    co_await Frames(3);
    at = Time::FrameCount();
}
// A wait of zero frames does not suspend, while Seconds(0) below still gives up the rest of the
// frame.
Routine WaitNoFrames(long& at) {
    co_await Frames(0);
    at = Time::FrameCount();
}
Routine WaitOneAndAHalfSeconds(long& at) {
    co_await Seconds(1.5f);
    at = Time::FrameCount();
}
Routine WaitZeroSeconds(long& at) {
    co_await Seconds(0);
    at = Time::FrameCount();
}
Routine WaitOneRealSecond(long& at) {
    co_await RealSeconds(1);
    at = Time::FrameCount();
}
Routine WaitOneGameSecond(long& at) {
    co_await Seconds(1);
    at = Time::FrameCount();
}

// GoogleTest finds this overload by argument lookup and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.Name;
}

class RoutineWaits : public FlowTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaits, ResumeInTheExpectedFrame) {
    const WaitCase& c = GetParam();
    // A loop of its own, because the step is fixed at construction and the fixture's loop has the
    // default one. The fixture's loop is not run here, so the frame count moves only with this
    // one.
    FrameLoop stepped(c.Step);
    Time::SetTimeScale(c.TimeScale);
    GameObject& owner = GameObject::Create("owner");
    stepped.RunFrame();
    // If the routine never resumes, the difference below is -1 - 1 = -2, which matches no case.
    long resumedAt = -1;
    long startedAt = Time::FrameCount();
    owner.StartRoutine(c.Make(resumedAt));
    // More than the longest wait in the table, 120 frames.
    for (int i = 0; i < 200; ++i) {
        stepped.RunFrame();
    }
    EXPECT_EQ(resumedAt - startedAt, c.FramesLater);
}

// The expected frames are the wait divided by the clock's step. At time scale 0.5 a frame adds
// 1/120 s of game time, so one game second takes 120 frames while one real second still takes 60.
// With a step of 1/50 s, 1.5 s takes 75 frames.
INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineWaits,
    ::testing::Values(WaitCase{"NextFrame", WaitNextFrame, 1, 1},
                      WaitCase{"ThreeFrames", WaitThreeFrames, 1, 3},
                      WaitCase{"ZeroFramesDoesNotWait", WaitNoFrames, 1, 0},
                      WaitCase{"SecondsOnTheFixedStep", WaitOneAndAHalfSeconds, 1, 90},
                      WaitCase{"ZeroSecondsStillWaitsAFrame", WaitZeroSeconds, 1, 1},
                      WaitCase{"GameSecondsFollowTheTimeScale", WaitOneGameSecond, 0.5f, 120},
                      WaitCase{"RealSecondsIgnoreTheTimeScale", WaitOneRealSecond, 0.5f, 60},
                      // Fifty float steps of 1/50 s add up to a hair under one second: still 50 frames.
                      WaitCase{"GameSecondAtFiftyFramesASecond", WaitOneGameSecond, 1, 50, 1.0f / 50},
                      WaitCase{"RealSecondAtFiftyFramesASecond", WaitOneRealSecond, 1, 50, 1.0f / 50},
                      WaitCase{"SecondsAtFiftyFramesASecond", WaitOneAndAHalfSeconds, 1, 75, 1.0f / 50}),
    [](const auto& info) { return std::string(info.param.Name); });

/// Counts its steps; its destructor proves the frame was destroyed.
struct Sentinel {
    // Points at a counter outside the routine, so it can still be read after the coroutine frame
    // is gone.
    int* Alive;
    explicit Sentinel(int* alive) : Alive(alive) { ++*Alive; }
    ~Sentinel() { --*Alive; }
};

// Counts one step when started and one in each frame that resumes it, so after n frames it has
// made n + 1 steps. The loop has no exit: the sentinel's destructor runs only when the coroutine
// frame is destroyed from outside.
Routine Ticker(int* steps, int* alive) {
    Sentinel sentinel(alive);
    for (;;) {
        ++*steps;
        co_await NextFrame();
    }
}

TEST_F(Routines_, StopForGoodWhenTheObjectIsDeactivatedOrDestroyed) {
    GameObject& parent = GameObject::Create("parent");
    GameObject& child = GameObject::Create("child", &parent.GetTransform());
    GameObject& other = GameObject::Create("other");
    int childSteps = 0, otherSteps = 0, alive = 0;
    child.StartRoutine(Ticker(&childSteps, &alive));
    other.StartRoutine(Ticker(&otherSteps, &alive));
    EXPECT_EQ(alive, 2);
    Frames(2);
    // One step at the start and one in each of the two frames.
    EXPECT_EQ(childSteps, 3);

    // The child itself is not touched: being inactive through its parent is enough to end its
    // routine.
    parent.SetActive(false);  // deactivating a parent stops the child's routines
    EXPECT_EQ(alive, 1) << "the routine frame is destroyed at once";
    parent.SetActive(true);
    Frames(2);
    EXPECT_EQ(childSteps, 3) << "re-activation does not bring it back";
    EXPECT_EQ(otherSteps, 5);

    // Called between frames. Destruction is deferred, so the next frame still resumes the routine
    // once, taking it from 5 to 6 steps, before the object goes.
    Destroy(other);
    Frames(2);
    EXPECT_EQ(otherSteps, 6) << "the frame of the Destroy still runs it; then it is gone";
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST_F(Routines_, StartingTwiceGivesTwoIndependentRoutines) {
    GameObject& owner = GameObject::Create("owner");
    int steps = 0, alive = 0;
    RoutineHandle first = owner.StartRoutine(Ticker(&steps, &alive));
    RoutineHandle second = owner.StartRoutine(Ticker(&steps, &alive));
    Frames(1);
    // Two steps at the start and two in the frame. After the first is stopped, a frame adds just
    // one, which gives 5.
    EXPECT_EQ(steps, 4);
    first.Stop();
    EXPECT_FALSE(first.Running());
    EXPECT_TRUE(second.Running());
    Frames(1);
    EXPECT_EQ(steps, 5);
    owner.StopAllRoutines();
    EXPECT_FALSE(second.Running());
    EXPECT_EQ(alive, 0);
}

// Its routine writes to counters inside the component, so that routine must not outlive the
// component.
struct Starter : Behaviour {
    int Steps = 0;
    int Alive = 0;
    void Begin() { StartRoutine(Ticker(&Steps, &Alive)); }
};

TEST_F(Routines_, DestroyingTheBehaviourStopsOnlyItsOwnRoutines) {
    GameObject& owner = GameObject::Create("owner");
    Starter& a = owner.AddComponent<Starter>();
    int objectSteps = 0, objectAlive = 0;
    owner.StartRoutine(Ticker(&objectSteps, &objectAlive));
    a.Begin();
    // The routine was started through the behaviour, not through the object, and that decides what
    // dies with it. The object's own routine goes on: one step at the start and three in the
    // frames make 4.
    Destroy(a);
    Frames(3);
    EXPECT_EQ(objectSteps, 4);
    EXPECT_EQ(objectAlive, 1);
    EXPECT_EQ(Routines::Count(), 1u);

    // Disabling a behaviour leaves its routines running.
    Starter& b = owner.AddComponent<Starter>();
    b.Begin();
    b.SetEnabled(false);
    Frames(2);
    // One step in Begin and two more while disabled.
    EXPECT_EQ(b.Steps, 3);
    owner.StopAllRoutines();
    EXPECT_EQ(objectAlive, 0) << "the counters live on this test's stack: nothing may outlive it";
}

TEST_F(Routines_, AnInactiveObjectCannotStartARoutine) {
    GameObject& owner = GameObject::Create("sleeper");
    owner.SetActive(false);
    int steps = 0, alive = 0;
    // Ticker is called before StartRoutine can refuse. Steps staying at 0 shows that calling a
    // coroutine only creates it and runs none of its body.
    RoutineHandle handle = owner.StartRoutine(Ticker(&steps, &alive));
    EXPECT_FALSE(handle.Running());
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(Log::Contains("'sleeper' is not active", LogLevel::Error));
}

// The name is taken by value so that the coroutine frame holds its own copy; a reference to the
// caller's temporary could dangle once the routine waits.
Routine Step(std::vector<std::string>* log, std::string name, int frames) {
    log->push_back(name + " begins@" + std::to_string(Time::FrameCount()));
    co_await Frames(frames);
    log->push_back(name + " ends@" + std::to_string(Time::FrameCount()));
}

// Waits before it throws, so the exception leaves from a resumed routine and not from the call
// that started it.
Routine Failing() {
    co_await NextFrame();
    throw std::runtime_error("no such bot");
}

// Awaiting a routine runs it as a part of this one. "a" begins in frame 0 and ends in frame 2; "b"
// waits for no frames, so it begins and ends in frame 2 as well. The first failure is thrown in
// frame 3 and caught here.
Routine Steps(std::vector<std::string>* log) {
    co_await Step(log, "a", 2);
    co_await Step(log, "b", 0);
    try {
        co_await Failing();
    } catch (const std::exception& e) {
        log->push_back(std::string("caught ") + e.what() + "@" + std::to_string(Time::FrameCount()));
    }
    // Nothing catches this one: it ends the whole routine in frame 4, and the log gets it under
    // the name of the owning object.
    co_await Failing();
    log->push_back("never");
}

TEST_F(Routines_, SubRoutinesRunToTheirEndAndPassExceptionsUp) {
    GameObject& owner = GameObject::Create("owner");
    std::vector<std::string> log;
    owner.StartRoutine(Steps(&log));
    Frames(10);
    EXPECT_THAT(log, ElementsAre("a begins@0", "a ends@2", "b begins@2", "b ends@2", "caught no such bot@3"));
    EXPECT_TRUE(Log::Contains("routine on 'owner': no such bot", LogLevel::Exception));
    EXPECT_EQ(Routines::Count(), 0u);
}

Routine SwitchOffOwnObject(GameObject* self, int* alive, bool destroy) {
    Sentinel sentinel(alive);
    co_await NextFrame();
    // The routine goes on to its next wait, as any code does after a call; it never comes back.
    if (destroy) {
        Destroy(*self);
    } else {
        self->SetActive(false);
    }
    co_await NextFrame();
    // Were this reached, the counter would go to 2 and the sentinel would bring it back to 1, so
    // the test's check for 0 would fail.
    ++*alive;  // must never run
}

TEST_F(Routines_, ARoutineThatEndsItsOwnObjectStopsCleanly) {
    for (bool destroy : {false, true}) {
        GameObject& owner = GameObject::Create("owner");
        int alive = 0;
        // The counter belongs to this pass of the loop, so the routine has to be gone before the
        // next pass begins.
        owner.StartRoutine(SwitchOffOwnObject(&owner, &alive, destroy));
        Frames(4);
        EXPECT_EQ(alive, 0) << (destroy ? "destroy" : "deactivate");
        EXPECT_EQ(Routines::Count(), 0u);
    }
}

}  // namespace
}  // namespace engine::testing
