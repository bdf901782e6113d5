/*
 * Drives animators by hand with fixed time steps and checks which state plays, how long it has
 * played and where the bones end up. A controller holds states, parameters and transitions and can
 * be shared, while each animator keeps its own parameter values, current state and time. Tests set
 * parameters first and then call Advance, since a change of state shows only after a step. The
 * last tests sample the shipped humanoid clips directly, without an animator.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/animation/animator.h"
#include "engine/animation/humanoid_clips.h"
#include "engine/core/log.h"
#include "engine/core/presentation.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "tests/engine/scene/scene_fixture.h"

using namespace engine;

namespace {

// A clip that lifts the body by its own id, so the pose tells which clip (or blend) is playing.
AnimationClip Lift(float height, float length = 1.0f, bool loop = true) {
    // The time is ignored, so the height stays constant within a state. It can change only through
    // a switch of state or a fade.
    return {[height](float, Pose& pose) { pose[Bone::Body].Offset.y = height; }, length, loop};
}

// Gives each test a figure with one bone and a controller with three states. Transitions here have
// no fade, so a step that switches state shows the new pose at once.
class AnimatorTest : public engine::testing::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        controller = std::make_shared<AnimatorController>();
        // AddState returns the state's index, counted from 0: Idle is 0, Run is 1 and Win is 2.
        // Tests below rely on the next state added being 3.
        idle = controller->AddState("Idle", Lift(0.0f));
        run = controller->AddState("Run", Lift(1.0f));
        win = controller->AddState("Win", Lift(2.0f));
        controller->AddBool("Running");
        controller->AddTrigger("Win");
        controller->AddTransition(idle, run, {{TransitionCondition::If, "Running"}}, 0.0f);
        controller->AddTransition(run, idle, {{TransitionCondition::IfNot, "Running"}}, 0.0f);
        // Win can be entered from any state but has no transition out, so a test that reaches it
        // stays there unless it adds one.
        controller->AddTransition(AnimatorController::AnyState, win, {{TransitionCondition::If, "Win"}},
                                  0.0f);

        figure = &GameObject::Create("Figure");
        body = &GameObject::Create("Body", &figure->GetTransform());
        // The rest position that poses are added to. Expected heights are 0.6 plus the clip's
        // lift: 0.6 for Idle, 1.6 for Run and 2.6 for Win.
        body->GetTransform().LocalPosition = {0.0f, 0.6f, 0.0f};
        animator = &figure->AddComponent<Animator>();
        animator->Controller = controller;
    }
    float BodyHeight() const { return body->GetTransform().LocalPosition.y; }

    std::shared_ptr<AnimatorController> controller;
    int idle = 0, run = 0, win = 0;
    GameObject* figure = nullptr;
    GameObject* body = nullptr;
    Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, ABoolSwitchesStatesAndThePoseMovesTheNamedBoneFromItsRest) {
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(BodyHeight(), 0.6f);

    animator->SetBool("Running", true);
    EXPECT_TRUE(animator->GetBool("Running"));
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Run");
    EXPECT_FLOAT_EQ(BodyHeight(), 1.6f) << "offset added to the rest position, not to the last pose";
    // A second step in the same state tells the two ways of posing apart. Adding to the last pose
    // would give 2.6 here instead of 1.6.
    animator->Advance(0.1f);
    EXPECT_FLOAT_EQ(BodyHeight(), 1.6f);

    // Cleared by hash after being set by name, so both forms must reach the same parameter.
    animator->SetBool(Animator::StringToHash("Running"), false);
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(BodyHeight(), 0.6f);
}

TEST_F(AnimatorTest, ATriggerStaysSetUntilATransitionTakesItAndAnyStateDoesNotRestartItsTarget) {
    const int32_t winHash = Animator::StringToHash("Win");
    animator->SetTrigger(winHash);
    EXPECT_TRUE(animator->IsTriggerSet(winHash));
    // The step that takes a transition doesn't carry its time into the new state. Win starts at 0
    // although 0.5 seconds were advanced.
    animator->Advance(0.5f);
    EXPECT_EQ(animator->CurrentStateName(), "Win");
    EXPECT_FALSE(animator->IsTriggerSet(winHash)) << "the transition consumed it";
    EXPECT_FLOAT_EQ(animator->StateTime(), 0.0f);

    animator->Advance(0.25f);
    animator->SetTrigger(winHash);
    // This makes 0.25 + 0.25 = 0.5 seconds in Win. Had the second trigger restarted the state, the
    // time would be back at 0.
    animator->Advance(0.25f);
    EXPECT_FLOAT_EQ(animator->StateTime(), 0.5f) << "a second Win keeps playing the first";
    EXPECT_TRUE(animator->IsTriggerSet(winHash)) << "nothing took it";
    // Win has no way out by the bool: running stays in Win.
    animator->SetBool("Running", true);
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Win");
}

TEST_F(AnimatorTest, TransitionsAreTriedFromAnyStateFirstThenTheStatesOwnInTheOrderAdded) {
    // Added after the fixture's: two more ways out of Idle that hold together with Running, one to a
    // state that does not exist yet when its transition is added, and a second way into Win from any
    // state that must lose to the first.
    controller->AddTransition(idle, win, {{TransitionCondition::If, "Running"}}, 0.0f);
    // The literal 3 is the index that Jump receives two lines further on. Transitions keep plain
    // indices, so they can be added before their target or source state.
    controller->AddTransition(idle, 3, {{TransitionCondition::IfNot, "Running"}}, 0.0f);
    controller->AddTransition(3, run, {{TransitionCondition::If, "Running"}}, 0.0f);
    const int jump = controller->AddState("Jump", Lift(3.0f));
    controller->AddTrigger("Jump");
    controller->AddTransition(AnimatorController::AnyState, jump, {{TransitionCondition::If, "Jump"}}, 0.0f);

    // Both the fixture's transition to Run and the new one to Win now hold. The one added first is
    // taken.
    animator->SetBool("Running", true);
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Run") << "Idle's first transition, added before the other";

    animator->SetBool("Running", false);
    // One step takes at most one transition, so two are needed: the first goes from Run to Idle,
    // the second from Idle to Jump, as Running is still false.
    animator->Advance(0.1f);
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Jump") << "Run to Idle, then Idle's transition to state 3";
    animator->SetTrigger("Jump");
    // Jump was entered at time 0 by the step before, so one more step of 0.1 gives exactly 0.1 if
    // the trigger didn't restart it.
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    EXPECT_FLOAT_EQ(animator->StateTime(), 0.1f) << "from any state, Jump is not restarted";
    EXPECT_TRUE(animator->IsTriggerSet(Animator::StringToHash("Jump")));
    // Now Jump's own transition to Run holds together with the one from any state to Win. Ending
    // in Win proves which group is tried first. The Jump trigger is still set as well, but its
    // target is already playing.
    animator->SetBool("Running", true);
    animator->SetTrigger("Win");
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Win") << "from any state, before Jump's own way to Run";
    EXPECT_FLOAT_EQ(BodyHeight(), 2.6f);
}

TEST_F(AnimatorTest, ACrossFadeBlendsFromTheOldPoseToTheNewOne) {
    // The last two arguments are the fade's length, 1 second, and the exit time, 0.5. Running is
    // false from the start, so only the exit time holds the transition back.
    controller->AddTransition(idle, win, {{TransitionCondition::IfNot, "Running"}}, 1.0f, 0.5f);
    animator->Advance(0.25f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle") << "exit time not reached";
    animator->Advance(0.25f);
    EXPECT_EQ(animator->CurrentStateName(), "Win");
    EXPECT_TRUE(animator->InTransition());
    EXPECT_FLOAT_EQ(BodyHeight(), 0.6f) << "the fade starts at the old pose";
    // Half of the fade has passed, so the lift is halfway between Idle's 0 and Win's 2, which is 1
    // above the rest height of 0.6.
    animator->Advance(0.5f);
    EXPECT_NEAR(BodyHeight(), 0.6f + 1.0f, 1e-4f) << "half way (smoothstep of 0.5 is 0.5)";
    animator->Advance(0.5f);
    EXPECT_FALSE(animator->InTransition());
    EXPECT_FLOAT_EQ(BodyHeight(), 2.6f);
}

TEST_F(AnimatorTest, UnknownParametersAreReportedAndIgnored) {
    Log::ClearCapture();
    animator->SetBool("Jumping", true);
    animator->SetTrigger("Running");  // a bool, not a trigger
    // The warning has to name the figure, so that a wrong parameter can be traced to its object.
    EXPECT_TRUE(Log::Contains("Figure", LogLevel::Warning));
    EXPECT_FALSE(animator->GetBool("Jumping"));
    animator->Advance(0.1f);
    // Had the mistaken trigger call set the bool of that name, this step would have gone to Run.
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, ATransitionMayNameAParameterAddedAfterIt) {
    const int jump = controller->AddState("Jump", Lift(3.0f));
    // No parameter called "Jumping" exists yet. The condition must find it by name later, and
    // until it is set the figure stays in Idle.
    controller->AddTransition(idle, jump, {{TransitionCondition::If, "Jumping"}}, 0.0f);
    controller->AddBool("Jumping");
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    animator->SetBool("Jumping", true);
    animator->Advance(0.1f);
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
}

TEST_F(AnimatorTest, ACopiedFigureDrivesItsOwnBones) {
    auto& original = Templates::Register("Figure", [this](GameObject& root) {
        GameObject::Create("Body", &root.GetTransform());
        root.AddComponent<Animator>().Controller = controller;
    });
    GameObject& a = Instantiate(original);
    // A copy of an instance, not of the template. If the copied animator kept pointers to the
    // first figure's bones, setting Running on b would lift the body of a.
    GameObject& b = Instantiate(a);
    b.GetComponent<Animator>()->SetBool("Running", true);
    a.GetComponent<Animator>()->Advance(0.1f);
    b.GetComponent<Animator>()->Advance(0.1f);
    // These bodies rest at height 0, so the heights are the bare lifts: 0 for Idle and 1 for Run.
    // The shared controller doesn't carry Running from one figure to the other.
    EXPECT_FLOAT_EQ(a.GetTransform().Find("Body")->LocalPosition.y, 0.0f);
    EXPECT_FLOAT_EQ(b.GetTransform().Find("Body")->LocalPosition.y, 1.0f);
}

TEST_F(AnimatorTest, WhileNothingIsDrawnTheBonesRestButStatesTimesAndThePoseAnswerAsWhenDrawn) {
    // Two figures play the same steps, one while frames are drawn and one while they are not. The
    // clips move with time and the states cross-fade, so a pose worked out late would show.
    auto moving = std::make_shared<AnimatorController>();
    const auto sway = [](float rate) {
        return AnimationClip{[rate](float t, Pose& pose) {
                                 pose[Bone::Body].Offset = {rate * t, 0.1f * t * t, 0.0f};
                                 pose[Bone::Body].Rotation = glm::angleAxis(rate * t, glm::vec3(0, 1, 0));
                             },
                             0.7f, true};
    };
    moving->AddState("Idle", sway(1.0f));
    moving->AddState("Run", sway(3.0f), 1.5f);
    // Only the sampling function is taken from the sway clip. The length of 0.5 and the lack of
    // looping are its own.
    const int cheer = moving->AddState("Cheer", {sway(-2.0f).Sample, 0.5f, false});
    moving->AddBool("Running");
    moving->AddTrigger("Win");
    moving->AddTransition(0, 1, {{TransitionCondition::If, "Running"}}, 0.3f);
    moving->AddTransition(1, 0, {{TransitionCondition::IfNot, "Running"}}, 0.2f);
    moving->AddTransition(AnimatorController::AnyState, cheer, {{TransitionCondition::If, "Win"}}, 0.25f);
    // With no conditions, the exit time alone decides when Cheer goes back to Idle.
    moving->AddTransition(cheer, 0, {}, 0.1f, 1.0f);

    GameObject& twin = GameObject::Create("Twin");
    Transform& twinBody = GameObject::Create("Body", &twin.GetTransform()).GetTransform();
    twinBody.LocalPosition = {0.0f, 0.6f, 0.0f};
    Animator& undrawn = twin.AddComponent<Animator>();
    animator->Controller = moving;
    undrawn.Controller = moving;

    const int32_t win = Animator::StringToHash("Win");
    const float step = 1.0f / 60.0f;
    // 150 steps of 1/60 second make 2.5 seconds. Running is on from frame 10 to 70 and Win is
    // triggered at 40 and 100, so Cheer is asked for once with Running set and once without.
    for (int frame = 0; frame < 150; ++frame) {
        for (Animator* a : {animator, &undrawn}) {
            if (frame == 10 || frame == 70) {
                a->SetBool("Running", frame == 10);
            }
            if (frame == 40 || frame == 100) {
                a->SetTrigger(win);
            }
        }
        // The switch is shared by all animators, so it has to be flipped before each figure's
        // step.
        Presentation::SetFramesDrawn(true);
        animator->Advance(step);
        Presentation::SetFramesDrawn(false);
        undrawn.Advance(step);

        SCOPED_TRACE(frame);
        ASSERT_EQ(undrawn.CurrentStateName(), animator->CurrentStateName());
        // Compared exactly, without a tolerance. Both figures must add up their times by the same
        // arithmetic, drawn or not.
        ASSERT_EQ(undrawn.StateTime(), animator->StateTime());
        ASSERT_EQ(undrawn.InTransition(), animator->InTransition());
        ASSERT_EQ(undrawn.IsTriggerSet(win), animator->IsTriggerSet(win));
        ASSERT_EQ(undrawn.GetBool("Running"), animator->GetBool("Running"));
        ASSERT_EQ(twinBody.LocalPosition, glm::vec3(0.0f, 0.6f, 0.0f)) << "bones untouched";
        ASSERT_EQ(twinBody.LocalRotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        // Asking on every frame would hide a pose that depends on having been worked out the frame
        // before. Between two questions the undrawn figure goes through seven steps.
        if (frame % 7 == 0) {
            // Asked for now and then: what the drawn figure put on its bones.
            for (int b = 0; b < BoneCount; ++b) {
                const BonePose& got = undrawn.CurrentPose().Bones[static_cast<size_t>(b)];
                const BonePose& want = animator->CurrentPose().Bones[static_cast<size_t>(b)];
                ASSERT_EQ(got.Offset, want.Offset);
                ASSERT_EQ(got.Rotation, want.Rotation);
                ASSERT_EQ(got.Scale, want.Scale);
            }
        }
    }
    // Two figures that never moved would also have matched, so this shows the comparison had
    // something to compare.
    EXPECT_NE(animator->CurrentPose()[Bone::Body].Offset, glm::vec3(0.0f)) << "the clips did move";

    // Drawn again: the next step poses the bones as the other figure's.
    Presentation::SetFramesDrawn(true);
    animator->Advance(step);
    undrawn.Advance(step);
    EXPECT_EQ(twinBody.LocalPosition, body->GetTransform().LocalPosition);
    EXPECT_EQ(twinBody.LocalRotation, body->GetTransform().LocalRotation);
    EXPECT_NE(twinBody.LocalPosition, glm::vec3(0.0f, 0.6f, 0.0f));
}

// The shipped clips: each moves the figure, stays within sane bounds and loops without a jump.
TEST(HumanoidClips, MoveTheFigureAndLoopSeamlessly) {
    struct Case {
        const char* Name;
        AnimationClip Clip;
    };
    const Case cases[] = {
        {"Idle", HumanoidClips::Idle()}, {"Run", HumanoidClips::Run()}, {"Cheer", HumanoidClips::Cheer()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(c.Clip.Loop);
        float largestTurn = 0.0f;
        // Samples about sixteen points over one length and keeps the largest turn found on any
        // bone. A single moving bone is enough to pass, while the limits on offset and scale hold
        // for all bones.
        for (float t = 0.0f; t < c.Clip.Length; t += c.Clip.Length / 16.0f) {
            Pose pose;
            c.Clip.Sample(t, pose);
            for (const BonePose& bone : pose.Bones) {
                largestTurn = std::max(largestTurn, glm::angle(bone.Rotation));
                EXPECT_LT(glm::length(bone.Offset), 1.0f);
                EXPECT_GT(bone.Scale.y, 0.5f);
            }
        }
        EXPECT_GT(largestTurn, glm::radians(2.0f)) << "the clip moves something";
        Pose start, end;
        c.Clip.Sample(0.0f, start);
        // Just before the end, the pose must nearly meet the one at 0, or the loop would jump. A
        // dot product close to 1 between unit quaternions means nearly the same rotation.
        c.Clip.Sample(c.Clip.Length - 1e-4f, end);
        for (int b = 0; b < BoneCount; ++b) {
            EXPECT_NEAR(glm::length(start.Bones[b].Offset - end.Bones[b].Offset), 0.0f, 0.02f);
            EXPECT_NEAR(glm::dot(start.Bones[b].Rotation, end.Bones[b].Rotation), 1.0f, 0.01f);
        }
    }
    // Running swings the legs against each other.
    Pose stride;
    HumanoidClips::Run().Sample(0.15f, stride);
    // Turns the downward direction by each leg's rotation. A dot product below 0.95 means the legs
    // are more than about 18 degrees apart.
    EXPECT_LT(glm::dot(stride[Bone::LeftLeg].Rotation * glm::vec3(0, -1, 0),
                       stride[Bone::RightLeg].Rotation * glm::vec3(0, -1, 0)),
              0.95f);
}

// The two legs of a stride are mirror images: each is the very rotation a turn of its own angle
// gives, to the bit, though they share one sine and cosine.
TEST(HumanoidClips, RunningLegsAreExactMirrorTurns) {
    const AnimationClip run = HumanoidClips::Run();
    const float strides = 1.0f / run.Length;
    // Covers three lengths of the clip in steps of 1/97 of a length, so times past the end are
    // sampled too.
    for (float t = 0.0f; t < 3.0f * run.Length; t += run.Length / 97.0f) {
        Pose pose;
        run.Sample(t, pose);
        // One full sine wave per clip length. The float operations must round as the clip's own
        // do, as a last-bit difference fails the test.
        const float swing = std::sin(6.28318530718f * strides * t);
        const glm::quat left = glm::angleAxis(glm::radians(38.0f * swing), glm::vec3(1.0f, 0.0f, 0.0f));
        const glm::quat right = glm::angleAxis(glm::radians(-38.0f * swing), glm::vec3(1.0f, 0.0f, 0.0f));
        // Comparing bytes is stricter than ==, which treats 0 and -0 as equal. At time 0 the swing
        // is 0, so the right leg's angle is -0 and its rotation must carry that sign.
        ASSERT_EQ(std::memcmp(&pose[Bone::LeftLeg].Rotation, &left, sizeof left), 0) << "t " << t;
        ASSERT_EQ(std::memcmp(&pose[Bone::RightLeg].Rotation, &right, sizeof right), 0) << "t " << t;
    }
}
