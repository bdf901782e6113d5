/*
 * Drives the engine through FrameLoop and checks the order of steps within a frame, where time
 * comes from, and what a full reset puts back. The frame tests hook lambdas into a loop and read
 * the results from a shared log or from Time. The reset tests use no fixture, so they call
 * ResetAllFacilities themselves at both ends. The large one marks each facility it names, resets,
 * and then looks for the marks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/flow/main_thread.h"
#include "engine/flow/timer.h"
#include "engine/input/input.h"
#include "engine/platform/frame_loop.h"
#include "engine/render/display.h"
#include "engine/render/light.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/settings/settings.h"
#include "tests/fresh_process.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

// Shared by the hooks and Stepper at namespace scope, so the hook lambdas can append without
// capturing anything.
std::vector<std::string> order;

struct Stepper : Behaviour {
    void Update() override {
        order.push_back("update@" + std::to_string(Time::FrameCount()));
        // Destroy is asked for during the update but carried out later, which is why "destroy" is
        // logged after "render".
        Destroy(GetGameObject());
    }
    void OnDestroy() override { order.push_back("destroy"); }
};

class FrameLoopTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        order.clear();
    }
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
    // 120 frames add up to 2 seconds, which makes the default step 1/60 s. The tolerance leaves
    // room for rounding in the sum.
    EXPECT_NEAR(Time::GameTime(), 2.0, 1e-4);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 2.0, 1e-4);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), FrameLoop::DefaultStep);

    int frames = 0;
    loop.Hooks.EndOfFrame = [&] {
        // The counter reaches 3 inside the third frame's end hook. Run then returns 3, counting
        // its own frames and not the 120 before them.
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
    // Four frames of 0.05 s give 0.2 s of real time. The time scale of 0.5 halves only game time,
    // to 0.1 s.
    loop.Run(4);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 0.2, 1e-5);
    EXPECT_NEAR(Time::GameTime(), 0.1, 1e-5);
    // The reset keeps the step a loop chose; put back the one the other tests run on.
    Time::SetFixedStep(FrameLoop::DefaultStep);
}

struct SomeService : Object {};

TEST(ResetAllFacilities, PutsEveryFacilityBackToItsStartUpState) {
    FrameLoop::ResetAllFacilities();
    // Taken straight after a reset, this first draw is the reference that the last check compares
    // with.
    const uint64_t firstAfterStart = Random::NextBits();

    // Leave a mark on every facility.
    GameObject::Create("left over");
    Timer::After(5.0f, [] {});
    MainThread::Post([] {});
    Input::Inject({PointerEvent::Kind::Down, {10.0f, 20.0f}});
    Input::BeginFrame();
    // Proves the press was registered, since otherwise the check after the reset would pass
    // without testing anything.
    ASSERT_TRUE(Input::PointerHeld());
    SceneManager::RegisterScene("Somewhere", [](Scene&) {});
    Templates::Register("Something", [](GameObject&) {});
    auto service = std::make_shared<SomeService>();
    Services::Set(service);
    Settings::OpenInMemory();
    Audio::SetMasterVolume(0.25f);
    Audio::Pause(true);
    RenderSettings::Current().FogStart = 1.0f;
    Display::Set({100, 200}, {300, 600});
    SetAssetsDir("/nowhere");
    Random::Seed(99);
    Log::SetEcho(false);
    Log::Info("a line from before");

    FrameLoop::ResetAllFacilities();

    EXPECT_EQ(SceneManager::ObjectCount(), 0u);
    EXPECT_EQ(Timer::PendingCount(), 0u);
    EXPECT_EQ(MainThread::PendingCount(), 0u);
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_FALSE(SceneManager::HasScene("Somewhere"));
    EXPECT_EQ(Templates::Find("Something"), nullptr);
    EXPECT_FALSE(Services::Has<SomeService>());
    EXPECT_FALSE(Settings::IsOpen());
    EXPECT_FLOAT_EQ(Audio::MasterVolume(), 1.0f);
    EXPECT_FALSE(Audio::IsPaused());
    EXPECT_FLOAT_EQ(RenderSettings::Current().FogStart, RenderSettings{}.FogStart);
    EXPECT_EQ(Display::Size(), glm::ivec2(540, 960));
    EXPECT_FLOAT_EQ(Display::PixelRatio(), 1.0f);
    EXPECT_NE(AssetsDir(), "/nowhere");
    EXPECT_TRUE(Log::Lines().empty());
    EXPECT_EQ(Random::NextBits(), firstAfterStart) << "the generator starts its start-up sequence again";
}

TEST(ResetAllFacilities, KeepsTheFixedStepOfTheLoopThatSetIt) {
    FrameLoop loop;
    FrameLoop::ResetAllFacilities();
    // The loop was built before the reset, so this frame shows that its step outlives one.
    loop.RunFrame();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), FrameLoop::DefaultStep);
    FrameLoop::ResetAllFacilities();
}

}  // namespace
}  // namespace engine
