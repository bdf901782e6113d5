/*
 * Checks when timers fire, in which order, and what cancels them. A timer is made with a delay in
 * game seconds, real seconds or frames, and the frame loop runs its callback once it is due. The
 * tests therefore make timers in a known frame, run a set number of frames and compare the frame
 * or the list of callbacks that ran. Failures and resets inside a callback are covered too, since
 * both happen while the due timers are being run.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/flow/timer.h"
#include "engine/scene/game_object.h"
#include "tests/engine/flow/flow_fixture.h"

namespace engine::testing {
namespace {

using Timers = FlowTest;

TEST_F(Timers, HelloTimer) {
    // A timer made in frame 1 for one second runs in step 5 of the frame at which a second has passed.
    loop.RunFrame();
    long ranAt = 0;
    TimerHandle handle = Timer::After(1.0f, [&] { ranAt = Time::FrameCount(); });
    EXPECT_TRUE(handle.Pending());
    EXPECT_EQ(Timer::PendingCount(), 1u);
    // Brings the count to frame 60, one short: a second is 60 steps, so a timer made in frame 1 is
    // due in frame 61.
    Frames(59);
    EXPECT_EQ(ranAt, 0);
    Frames(1);
    EXPECT_EQ(ranAt, 61);
    EXPECT_FALSE(handle.Pending());
    EXPECT_EQ(Timer::PendingCount(), 0u);
    Frames(120);
    EXPECT_EQ(ranAt, 61) << "one-shot";
}

struct ClockCase {
    const char* Name;
    // A plain function pointer; the lambdas in the table convert to it because they capture
    // nothing.
    TimerHandle (*Make)(std::function<void()> callback);
    float TimeScale;
    long ExpectedFrame;  // made in frame 1
};

class TimerClocks : public FlowTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(TimerClocks, RunInTheExpectedFrame) {
    const ClockCase& c = GetParam();
    Time::SetTimeScale(c.TimeScale);
    loop.RunFrame();
    long ranAt = 0;
    // The handle is dropped at once, which does not cancel the timer.
    c.Make([&] { ranAt = Time::FrameCount(); });
    Frames(200);
    EXPECT_EQ(ranAt, c.ExpectedFrame);
}

// Half a second is 30 steps, so the timer runs in frame 1 + 30 = 31. At half speed it takes 60
// steps and runs in frame 61. With the clock stopped the callback never runs, and ranAt keeps its
// starting 0.
INSTANTIATE_TEST_SUITE_P(
    Timers, TimerClocks,
    ::testing::Values(
        ClockCase{"GameTime", [](auto cb) { return Timer::After(0.5f, cb); }, 1.0f, 31},
        ClockCase{"GameTimeAtHalfSpeed", [](auto cb) { return Timer::After(0.5f, cb); }, 0.5f, 61},
        ClockCase{"RealTimeIgnoresTheScale", [](auto cb) { return Timer::AfterRealtime(0.5f, cb); }, 0.5f,
                  31},
        ClockCase{"ZeroSecondsWaitsOneFrame", [](auto cb) { return Timer::After(0.0f, cb); }, 1.0f, 2},
        ClockCase{"Frames", [](auto cb) { return Timer::AfterFrames(3, cb); }, 1.0f, 4},
        ClockCase{"ZeroFramesMeansOne", [](auto cb) { return Timer::AfterFrames(0, cb); }, 1.0f, 2},
        ClockCase{"StoppedClock", [](auto cb) { return Timer::After(0.1f, cb); }, 0.0f, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Timers, CancelledAndOrphanedTimersNeverRun) {
    auto* owner = &GameObject::Create("screen");
    auto& sleeper = GameObject::Create("sleeper");
    std::vector<std::string> ran;
    TimerHandle cancelled = Timer::After(0.1f, [&] { ran.push_back("cancelled"); });
    // The last argument ties the timer to an object: destroying that object drops the timer, while
    // deactivating it does not.
    Timer::After(
        0.1f, [&] { ran.push_back("orphan"); }, owner);
    Timer::After(
        0.1f, [&] { ran.push_back("asleep"); }, &sleeper);
    cancelled.Cancel();
    cancelled.Cancel();  // harmless twice
    EXPECT_FALSE(cancelled.Pending());
    Destroy(*owner);
    sleeper.SetActive(false);
    // Well past the 0.1 s, which is six frames, so a timer that was wrongly kept would have run by
    // now.
    Frames(30);
    EXPECT_EQ(ran, (std::vector<std::string>{"asleep"})) << "only destruction of the owner drops a timer";
    EXPECT_EQ(Timer::PendingCount(), 0u);
}

TEST_F(Timers, DueTimersRunInMakingOrderAndTimersMadeByCallbacksWait) {
    loop.RunFrame();
    std::vector<std::string> ran;
    Timer::After(0.2f, [&] { ran.push_back("second made, same time"); });
    // Due in frame 2, ahead of the 0.2 s timers, which are due in frame 1 + 12 = 13. The timer its
    // callback makes has no delay but still waits for frame 3, so a callback that keeps making
    // timers cannot hold up a frame.
    Timer::AfterFrames(1, [&] {
        ran.push_back("frame");
        Timer::After(
            0.0f, [&] { ran.push_back(fmt::format("made by a callback, ran in {}", Time::FrameCount())); });
    });
    Timer::After(0.2f, [&] { ran.push_back("third made, same time"); });
    Frames(1);
    EXPECT_EQ(ran, (std::vector<std::string>{"frame"}));
    Frames(11);
    EXPECT_EQ(ran, (std::vector<std::string>{"frame", "made by a callback, ran in 3",
                                             "second made, same time", "third made, same time"}));
}

TEST_F(Timers, AThrowingCallbackIsLoggedAndTheOthersStillRun) {
    int ran = 0;
    // Made first, so it throws before the counting timer has had its turn in the same frame.
    Timer::AfterFrames(1, [] { throw std::runtime_error("timer went wrong"); });
    Timer::AfterFrames(1, [&] { ++ran; });
    Frames(1);
    EXPECT_TRUE(Log::Contains("timer went wrong", LogLevel::Exception));
    EXPECT_EQ(ran, 1);
}

TEST_F(Timers, ACallbackMayResetTheTimers) {
    int ran = 0;
    Timer::AfterFrames(1, [&] {
        ++ran;
        // Clears the list while the due timers are still being run. The second timer is due in
        // this same frame, so a run that ignored the reset would bring the count to 2.
        Timer::Reset();
    });
    Timer::AfterFrames(1, [&] { ++ran; });
    Frames(2);
    EXPECT_EQ(ran, 1) << "the reset drops the rest, and the step does not read past the cleared list";
}

}  // namespace
}  // namespace engine::testing
