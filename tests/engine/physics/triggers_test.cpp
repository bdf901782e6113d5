/*
 * Checks when 3D colliders overlap and which trigger events follow from it. The event tests place
 * trigger balls that carry a Recorder and plain boxes, run frames, and compare what the recorders
 * wrote down. Physics steps as part of a frame, so a move or a switch produces events only once
 * the next frame, or a direct Physics::Step, has run. The shape tests run no frames and put the
 * question straight to Physics::Overlaps. Events go to the behaviours on a trigger's own object,
 * so a Recorder hears something only if its object carries a trigger collider.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/platform/frame_loop.h"
#include "engine/scene/game_object.h"
#include "tests/fresh_process.h"

namespace engine::testing {
namespace {

/// Writes down what entered and left its object's trigger.
class Recorder : public Behaviour {
public:
    // One entry per event in the order of arrival, "enter" or "exit" followed by the other
    // object's name. It is gone with the recorder, so a test that destroys the recorder's object
    // must read Sink instead. Exits are written here alone; Sink gets the enters.
    std::vector<std::string> Heard;
    /// Also written to, when set: outlives the recorder.
    std::vector<std::string>* Sink = nullptr;
    /// Switches the entering collider's object off on enter (a gem taken by a runner).
    bool SwitchOtherOff = false;

protected:
    void OnTriggerEnter(Collider& other) override {
        Heard.push_back("enter " + other.GetGameObject().Name);
        if (Sink != nullptr) {
            Sink->push_back(Heard.back());
        }
        // The enter is written down first, so it stays on record although the other object goes
        // off in the middle of the physics step.
        if (SwitchOtherOff) {
            other.GetGameObject().SetActive(false);
        }
    }
    void OnTriggerExit(Collider& other) override { Heard.push_back("exit " + other.GetGameObject().Name); }
};

class Triggers : public FreshProcess {
protected:
    // This override replaces the base fixture's SetUp, which therefore has to be called by hand,
    // and first. With the echo off, messages can still be found through Log::Contains.
    void SetUp() override {
        FreshProcess::SetUp();
        Log::SetEcho(false);
    }

    /// A gem: a trigger ball with a recorder.
    Recorder& Gem(const char* name, glm::vec3 at, float radius = 0.5f) {
        // Ball and recorder must share one object, because events are delivered to behaviours on
        // the trigger's object. The returned recorder is valid only while that object lives.
        auto& gem = GameObject::Create(name);
        gem.GetTransform().LocalPosition = at;
        auto& ball = gem.AddComponent<SphereCollider>();
        ball.IsTrigger = true;
        ball.Radius = radius;
        return gem.AddComponent<Recorder>();
    }
    /// A runner: a plain box one unit wide.
    GameObject& Runner(const char* name, glm::vec3 at) {
        // The collider keeps its default size and is no trigger: it reaches 0.5 to each side of
        // the given point and gets no events itself.
        auto& runner = GameObject::Create(name);
        runner.GetTransform().LocalPosition = at;
        runner.AddComponent<BoxCollider>();
        return runner;
    }

    FrameLoop loop;
};

TEST_F(Triggers, HelloTrigger) {
    // A runner walks through a gem along z: one enter when the volumes meet, one exit when they part.
    Recorder& gem = Gem("gem", {0, 0, 5});
    GameObject& runner = Runner("runner", {0, 0, 0});
    // Collects each step at which the record grew, so the exit's step lands here as well as the
    // enter's. Touching counts as overlapping: at step 60 the box's back face, 6 - 0.5, just meets
    // the ball's front at 5.5, and the exit follows at step 61.
    std::vector<int> enteredAt;
    for (int step = 0; step <= 100; ++step) {
        runner.GetTransform().LocalPosition.z = 0.1f * static_cast<float>(step);
        const size_t before = gem.Heard.size();
        loop.RunFrame();
        if (gem.Heard.size() != before) {
            enteredAt.push_back(step);
        }
    }
    ASSERT_EQ(gem.Heard, (std::vector<std::string>{"enter runner", "exit runner"}));
    // The box's front face (z + 0.5) reaches the ball's back (5 - 0.5) at z = 4; it leaves past z = 6.
    EXPECT_EQ(enteredAt, (std::vector<int>{40, 61}));

    // The last entry was an exit, so finding an enter at the back proves that a new event arrived.
    runner.GetTransform().LocalPosition.z = 5.0f;
    loop.RunFrame();
    EXPECT_EQ(gem.Heard.back(), "enter runner") << "coming back enters again";
}

// One pair of shapes and the expected answer. The two flags choose between a box and a ball;
// positions and turns are world values, since the objects are made without parents.
struct OverlapCase {
    const char* Name;
    bool FirstIsBox;
    glm::vec3 FirstAt;
    glm::quat FirstTurn;
    bool SecondIsBox;
    glm::vec3 SecondAt;
    glm::quat SecondTurn;
    bool Overlaps;
};

// glm's quaternion constructor takes w first, so this is the identity.
const glm::quat None{1, 0, 0, 0};
// Turned this way, a unit cube points an edge along x that reaches 0.707 instead of 0.5. A ball of
// radius 0.5 then touches up to 1.207, which is why the cases use 1.15 and 1.25; an unturned box
// has the same limit.
const glm::quat Yaw45 = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0));
// Tilted about the horizontal diagonal, a unit cube reaches 0.5 * (0.5 + 0.707 + 0.5), about
// 0.854, along y. With the other box's 0.5 the limit is 1.354, between the 1.3 and 1.4 of the
// tilted cases.
const glm::quat Tilt45 = glm::angleAxis(glm::radians(45.0f), glm::normalize(glm::vec3(1, 0, 1)));

class Overlaps : public Triggers, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(Overlaps, MatchTheShapesInTheWorld) {
    // Spheres have radius 0.5 and boxes are unit cubes, placed and turned by their objects.
    const OverlapCase& c = GetParam();
    // The return type is spelled out because the branches yield different collider types, which
    // could not be deduced as one.
    auto make = [](bool box, glm::vec3 at, glm::quat turn) -> Collider& {
        auto& o = GameObject::Create(box ? "box" : "ball");
        o.GetTransform().LocalPosition = at;
        o.GetTransform().LocalRotation = turn;
        if (box) {
            return o.AddComponent<BoxCollider>();
        }
        return o.AddComponent<SphereCollider>();
    };
    Collider& a = make(c.FirstIsBox, c.FirstAt, c.FirstTurn);
    Collider& b = make(c.SecondIsBox, c.SecondAt, c.SecondTurn);
    // Asked both ways round, as the answer must not depend on which shape comes first. Neither
    // collider is a trigger, so the query does not need one.
    EXPECT_EQ(Physics::Overlaps(a, b), c.Overlaps);
    EXPECT_EQ(Physics::Overlaps(b, a), c.Overlaps);
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, Overlaps,
    ::testing::Values(
        OverlapCase{"BallsTouching", false, {0, 0, 0}, None, false, {1, 0, 0}, None, true},
        OverlapCase{"BallsApart", false, {0, 0, 0}, None, false, {0.71f, 0.71f, 0}, None, false},
        OverlapCase{"BallOnAFace", true, {0, 0, 0}, None, false, {0, 0.99f, 0}, None, true},
        // Near the corner of an unturned box, but outside its rounded reach.
        OverlapCase{"BallOffACorner", true, {0, 0, 0}, None, false, {0.9f, 0.9f, 0.9f}, None, false},
        // The same ball reaches a box turned by 45 degrees, whose corner now points at it along x.
        OverlapCase{"BallAtATurnedCorner", true, {0, 0, 0}, Yaw45, false, {1.15f, 0, 0}, None, true},
        OverlapCase{"BallPastATurnedCorner", true, {0, 0, 0}, Yaw45, false, {1.25f, 0, 0}, None, false},
        OverlapCase{"BoxesFaceToFace", true, {0, 0, 0}, None, true, {0.99f, 0, 0}, None, true},
        OverlapCase{"BoxesApart", true, {0, 0, 0}, None, true, {1.01f, 0, 0}, None, false},
        // Unturned boxes would overlap on every axis here; turned, a corner gap opens between them.
        OverlapCase{"TurnedBoxesEdgeGap", true, {0, 0, 0}, Yaw45, true, {1.05f, 0, 1.05f}, Yaw45, false},
        OverlapCase{"TurnedBoxCornerIn", true, {0, 0, 0}, None, true, {1.15f, 0, 0}, Yaw45, true},
        OverlapCase{"TiltedBoxCornerOut", true, {0, 0, 0}, None, true, {0, 1.4f, 0}, Tilt45, false},
        OverlapCase{"TiltedBoxCornerIn", true, {0, 0, 0}, None, true, {0, 1.3f, 0}, Tilt45, true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Triggers, VolumesFollowTheirObjectsScaleAndParents) {
    auto& parent = GameObject::Create("parent");
    parent.GetTransform().LocalPosition = {10, 0, 0};
    parent.GetTransform().LocalScale = glm::vec3(2.0f);
    auto& child = GameObject::Create("child", &parent.GetTransform());
    auto& ball = child.AddComponent<SphereCollider>();
    ball.Center = {1, 0, 0};  // world centre: 10 + 2 * 1 = 12; world radius 1
    auto& probe = GameObject::Create("probe");
    auto& point = probe.AddComponent<SphereCollider>();
    // Small enough to act almost as a point, but it still widens the reach: the ball spans x
    // 11..13, so the probe touches from 10.99 to 13.01. The four positions lie close to those two
    // limits.
    point.Radius = 0.01f;
    for (auto [x, overlaps] : {std::pair{12.0f, true}, {10.98f, false}, {11.02f, true}, {13.02f, false}}) {
        probe.GetTransform().LocalPosition = {x, 0, 0};
        EXPECT_EQ(Physics::Overlaps(ball, point), overlaps) << "probe at x = " << x;
    }
    const Bounds b = ball.WorldBounds();
    EXPECT_EQ(b.Center(), glm::vec3(12, 0, 0));
    EXPECT_EQ(b.Max - b.Min, glm::vec3(2.0f));
}

TEST_F(Triggers, CollidersThatDoNotTakePartNeverOverlap) {
    struct Case {
        const char* Name;
        // A plain function pointer is enough, as the lambdas below capture nothing; what they
        // change is handed in.
        void (*Change)(GameObject& gem, GameObject& runner);
    };
    const Case cases[] = {
        {"trigger object off", [](GameObject& gem, GameObject&) { gem.SetActive(false); }},
        {"runner's parent off",
         [](GameObject&, GameObject& runner) {
             runner.GetTransform().Parent()->GetGameObject().SetActive(false);
         }},
        {"trigger collider disabled",
         [](GameObject& gem, GameObject&) { gem.GetComponent<SphereCollider>()->SetEnabled(false); }},
        {"runner collider disabled",
         [](GameObject&, GameObject& runner) { runner.GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"runner being destroyed", [](GameObject&, GameObject& runner) { Destroy(runner); }},
        {"trigger being destroyed", [](GameObject& gem, GameObject&) { Destroy(gem); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // SetUp runs once for the whole test, not once per case, so every pass has to clear the
        // engine itself before it builds its scene.
        FrameLoop::ResetEngine();
        // Kept outside the recorder because one case destroys the gem, after which the recorder's
        // own list can no longer be read.
        std::vector<std::string> heard;
        Recorder& gem = Gem("gem", {0, 0, 0});
        gem.Sink = &heard;
        auto& rig = GameObject::Create("rig");
        auto& runner = GameObject::Create("runner", &rig.GetTransform());
        runner.GetTransform().LocalPosition = {0, 0, 5};
        runner.AddComponent<BoxCollider>();
        // This frame runs with everything switched on but the runner 5 units away, so no contact
        // exists yet. The change comes next and the move into the gem last; the other way round,
        // the two would overlap while both still take part.
        loop.RunFrame();
        c.Change(gem.GetGameObject(), runner);
        runner.GetTransform().LocalPosition = {0, 0, 0};
        // Destroyed objects are gone at the end of this frame; physics steps at the start of the next.
        Physics::Step();
        loop.RunFrame();
        EXPECT_TRUE(heard.empty());
        // A silent contact would be wrong too, so an empty record alone does not settle it.
        EXPECT_EQ(Physics::ContactCount(), 0u);
    }
}

TEST_F(Triggers, AColliderSwitchedBackOnWhileInsideEntersAgain) {
    Recorder& gem = Gem("gem", {0, 0, 0});
    GameObject& runner = Runner("runner", {0, 0, 0});
    loop.RunFrame();
    // The frame after this forgets the contact without an exit. That is why the runner, which
    // never moved, counts as new when it is switched on again.
    runner.SetActive(false);
    loop.RunFrame();
    runner.SetActive(true);
    loop.RunFrame();
    EXPECT_EQ(gem.Heard, (std::vector<std::string>{"enter runner", "enter runner"}))
        << "no exit for a collider switched off, and a fresh enter when it is back";
}

TEST_F(Triggers, OnlyTriggersAreToldAndEachTriggerHearsTheOther) {
    Recorder& a = Gem("a", {0, 0, 0});
    Recorder& b = Gem("b", {0.5f, 0, 0});
    auto& plain1 = Runner("plain1", {10, 0, 0});
    // Gives the plain pair somebody who could hear an event, so that the empty record checked at
    // the end means something.
    plain1.AddComponent<Recorder>();
    Runner("plain2", {10.5f, 0, 0});
    // A second collider on a gem never pairs with the gem's own ball.
    a.GetGameObject().AddComponent<BoxCollider>();
    loop.RunFrame();
    // Ball against ball tells both gems. The box on a also meets b's ball, but as it is no trigger
    // only b is told, which makes one entry here and two for b.
    EXPECT_EQ(a.Heard, (std::vector<std::string>{"enter b"}));
    EXPECT_EQ(b.Heard, (std::vector<std::string>{"enter a", "enter a"})) << "a's ball and a's box";
    EXPECT_TRUE(plain1.GetComponent<Recorder>()->Heard.empty()) << "two plain colliders make no event";
}

TEST_F(Triggers, DisabledBehavioursAreNotTold) {
    Recorder& gem = Gem("gem", {0, 0, 0});
    // A second recorder on the same object, so that disabling it shows the choice is made for each
    // behaviour and not for the whole object.
    Recorder& second = gem.GetGameObject().AddComponent<Recorder>();
    second.SetEnabled(false);
    Runner("runner", {0, 0, 0});
    loop.RunFrame();
    EXPECT_EQ(gem.Heard.size(), 1u);
    EXPECT_TRUE(second.Heard.empty());
}

TEST_F(Triggers, ACallbackThatSwitchesTheRunnerOffEndsItsOtherEntersOfThatStep) {
    // Two gems under one runner: the first takes it away, so the second must not see it.
    Recorder& first = Gem("first", {0, 0, -0.25f}, 0.2f);
    // The gems are 0.5 apart with radii of 0.2, so they do not touch and cannot fill each other's
    // records, while both lie inside the runner's box. The test counts on the first gem being told
    // before the second.
    first.SwitchOtherOff = true;
    Recorder& second = Gem("second", {0, 0, 0.25f}, 0.2f);
    GameObject& runner = Runner("runner", {0, 0, 0});
    loop.RunFrame();
    EXPECT_EQ(first.Heard, (std::vector<std::string>{"enter runner"}));
    EXPECT_TRUE(second.Heard.empty());
    // Cleared before the runner returns; otherwise the first gem would take it away again and the
    // second would still hear nothing.
    first.SwitchOtherOff = false;
    runner.SetActive(true);
    loop.RunFrame();
    EXPECT_EQ(second.Heard, (std::vector<std::string>{"enter runner"})) << "it enters once it is back";
}

TEST_F(Triggers, ExceptionsInCallbacksAreLoggedAndTheStepGoesOn) {
    // Sits on the same object as a's recorder, so the throw must spoil neither that recorder's
    // event nor the one for the other gem. The pairs are 5 units apart, so each runner meets one
    // gem only.
    class Faulty : public Behaviour {
    protected:
        void OnTriggerEnter(Collider&) override { throw std::runtime_error("gem broke"); }
    };
    Recorder& a = Gem("a", {0, 0, 0});
    a.GetGameObject().AddComponent<Faulty>();
    Recorder& b = Gem("b", {5, 0, 0});
    Runner("r1", {0, 0, 0});
    Runner("r2", {5, 0, 0});
    loop.RunFrame();
    // The exception ends up in the log with its own text and does not leave RunFrame, where it
    // would fail the test.
    EXPECT_TRUE(Log::Contains("gem broke", LogLevel::Exception));
    EXPECT_EQ(a.Heard.size(), 1u);
    EXPECT_EQ(b.Heard.size(), 1u);
}

}  // namespace
}  // namespace engine::testing
