#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/flow/routine.h"
#include "engine/flow/timer.h"
#include "engine/physics/physics.h"
#include "engine/platform/frame_loop.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "tests/fresh_process.h"

namespace engine::testing {
namespace {

std::vector<std::string> steps;

/// A gem that hears its runner, updates, waits in a routine and sinks with a tween, all in one frame.
class Probe : public Behaviour {
public:
    void Arm() {
        StartRoutine(Wait());
        Timer::AfterFrames(1, [] { steps.push_back("timer"); });
        Tweens::LocalMoveY(GetTransform(), 1.0f, 0.0f).OnComplete([] { steps.push_back("tween"); });
    }

protected:
    void OnTriggerEnter(Collider&) override { steps.push_back("trigger"); }
    void Update() override { steps.push_back("update"); }

private:
    Routine Wait() {
        co_await NextFrame();
        steps.push_back("routine");
    }
};

using FrameOrder = FreshProcess;

TEST_F(FrameOrder, TriggersBeforeUpdatesAndTweensAfterRoutinesAndTimers) {
    steps.clear();
    FrameLoop loop;
    auto& gem = GameObject::Create("gem");
    gem.AddComponent<SphereCollider>().IsTrigger = true;
    auto& probe = gem.AddComponent<Probe>();
    probe.Arm();
    GameObject::Create("runner").AddComponent<BoxCollider>();
    loop.RunFrame();
    EXPECT_EQ(steps, (std::vector<std::string>{"trigger", "update", "routine", "timer", "tween"}));
}

/// Makes, in its Update of frame 2 (step 4, mid-frame), a timer and a tween that are due at once.
class MidFrameMaker : public Behaviour {
public:
    long TimerRanIn = 0;
    long TweenEndedIn = 0;
    long RoutineResumedIn = 0;

protected:
    void Update() override {
        if (Time::FrameCount() != 2) {
            return;
        }
        Timer::After(0.0f, [this] { TimerRanIn = Time::FrameCount(); });
        Timer::AfterRealtime(0.0f, [this] { TimerRanIn = TimerRanIn == 0 ? -1 : TimerRanIn; });
        Tweens::LocalMoveY(GetTransform(), 1.0f, 0.0f).OnComplete([this] {
            TweenEndedIn = Time::FrameCount();
        });
        StartRoutine(Resume());
    }

private:
    Routine Resume() {
        co_await Seconds(0.0f);
        RoutineResumedIn = Time::FrameCount();
    }
};

// Whatever is made during a frame starts its clock in that frame: it acts in the next frame at the
// earliest, even when it is due at once and its step comes later in the same frame.
TEST_F(FrameOrder, TimersTweensAndRoutinesMadeMidFrameFirstActInTheNextFrame) {
    FrameLoop loop;
    auto& maker = GameObject::Create("maker").AddComponent<MidFrameMaker>();
    loop.RunFrame();
    loop.RunFrame();
    EXPECT_EQ(maker.TimerRanIn, 0);
    EXPECT_EQ(maker.TweenEndedIn, 0);
    EXPECT_EQ(maker.RoutineResumedIn, 0);
    EXPECT_EQ(maker.GetTransform().LocalPosition.y, 0.0f);
    loop.RunFrame();
    EXPECT_EQ(maker.TimerRanIn, 3);
    EXPECT_EQ(maker.TweenEndedIn, 3);
    EXPECT_EQ(maker.RoutineResumedIn, 3);
    EXPECT_EQ(maker.GetTransform().LocalPosition.y, 1.0f);
}

}  // namespace
}  // namespace engine::testing
