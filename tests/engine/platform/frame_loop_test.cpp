#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/platform/frame_loop.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> order;

struct Stepper : Behaviour {
    void Update() override {
        order.push_back("update@" + std::to_string(Time::FrameCount()));
        Destroy(GetGameObject());
    }
    void OnDestroy() override { order.push_back("destroy"); }
};

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetEngine();
        order.clear();
    }
    void TearDown() override { FrameLoop::ResetEngine(); }
};

TEST_F(FrameLoopTest, RunsTheStepsInFrameOrderWithHooks) {
    FrameLoop loop;
    loop.Hooks.Input = [] { order.push_back("input"); };
    loop.Hooks.Render = [] { order.push_back("render"); };
    loop.Hooks.EndOfFrame = [] { order.push_back("end"); };
    GameObject& object = GameObject::Create("object");
    object.AddComponent<Stepper>();
    loop.RunFrame();
    // Time advances after input; the destroy lands after render, before the end hook.
    EXPECT_THAT(order, ElementsAre("input", "update@1", "render", "destroy", "end"));
}

TEST_F(FrameLoopTest, HeadlessRunsStopAtTheFrameLimitOnTheFixedStep) {
    FrameLoop loop;
    EXPECT_EQ(loop.Run(120), 120);
    EXPECT_EQ(Time::FrameCount(), 120);
    EXPECT_NEAR(Time::GameTime(), 2.0, 1e-4);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 2.0, 1e-4);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), FrameLoop::DefaultStep);

    int frames = 0;
    loop.Hooks.EndOfFrame = [&] {
        if (++frames == 3) {
            loop.Quit();
        }
    };
    EXPECT_EQ(loop.Run(), 3) << "Quit ends an unlimited run after the current frame";
}

TEST_F(FrameLoopTest, WithoutAFixedStepTheWallClockHookDrivesTime) {
    FrameLoop loop(std::nullopt);
    loop.Hooks.WallDelta = [] { return 0.05f; };
    Time::SetTimeScale(0.5f);
    loop.Run(4);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 0.2, 1e-5);
    EXPECT_NEAR(Time::GameTime(), 0.1, 1e-5);
    Time::SetTimeScale(1.0f);
    Time::SetFixedStep(FrameLoop::DefaultStep);
}

}  // namespace
}  // namespace engine
