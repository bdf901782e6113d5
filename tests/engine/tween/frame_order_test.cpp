#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/flow/routine.h"
#include "engine/flow/timer.h"
#include "engine/physics/physics.h"
#include "engine/platform/frame_loop.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"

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

TEST(FrameOrder, TriggersBeforeUpdatesAndTweensAfterRoutinesAndTimers) {
    FrameLoop::ResetEngine();
    steps.clear();
    FrameLoop loop;
    auto& gem = GameObject::Create("gem");
    gem.AddComponent<SphereCollider>().IsTrigger = true;
    auto& probe = gem.AddComponent<Probe>();
    probe.Arm();
    GameObject::Create("runner").AddComponent<BoxCollider>();
    loop.RunFrame();
    EXPECT_EQ(steps, (std::vector<std::string>{"trigger", "update", "routine", "timer", "tween"}));
    FrameLoop::ResetEngine();
}

}  // namespace
}  // namespace engine::testing
