/*
 * Checks tweens by counting frames: a test makes scene objects, starts tweens on their transforms
 * or colors, steps the frame loop a known number of times and compares values and callbacks with
 * what the elapsed time implies. A frame is 1/60 s, so 0.5 s is 30 frames, and a tween first moves
 * in the frame after the one it was made in. The fixture runs one frame before the test body,
 * which fixes the frame numbers some tests rely on. Eases and curves are also evaluated directly,
 * with no loop at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/flow/routine.h"
#include "engine/platform/frame_loop.h"
#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "engine/ui/widgets.h"
#include "tests/fresh_process.h"

namespace engine::testing {
namespace {

// Owns the loop that drives the tweens of one test. Frames pass only through this loop, so a test
// can move an object, kill a tween or destroy its target at an exact point between two frames.
class Tweening : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        // One test throws from a callback on purpose. With the echo off the message is still
        // recorded, and Log::Contains finds it.
        Log::SetEcho(false);
        loop.RunFrame();  // so that tweens below are made in frame 1
    }
    // Turns seconds into steps: n is the duration times 60, so 0.25 s is 15 frames. Zero or a
    // negative n runs nothing.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop.RunFrame();
        }
    }

    FrameLoop loop;
};

TEST_F(Tweening, HelloTween) {
    // A door sinks 3 units in 0.5 s and is switched off when it is down.
    auto& door = GameObject::Create("door");
    // x and z differ from zero so that a tween writing the whole position, rather than y alone,
    // would show up in the final comparison.
    door.GetTransform().LocalPosition = {2, 0, 5};
    int completions = 0;
    // The callback captures locals by reference, so they must outlive the frames that can run it.
    // It also switches off the object its own tween drives.
    Tween sink = Tweens::LocalMoveY(door.GetTransform(), -3.0f, 0.5f).OnComplete([&] {
        ++completions;
        door.SetActive(false);
    });
    EXPECT_TRUE(sink.IsActive());
    EXPECT_EQ(Tweens::Count(), 1u);

    // At 29 of 30 frames out-quad gives 1 - (1/30)^2 = 0.9989, so y is about -2.997: past -2.9 but
    // not yet at -3.
    Frames(29);
    const float y = door.GetTransform().LocalPosition.y;
    EXPECT_LT(y, -2.9f) << "out-quad: nearly there a frame before the end";
    EXPECT_GT(y, -3.0f);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(door.ActiveSelf());

    Frames(1);  // 30 frames of 1/60 s after the frame it was made in
    EXPECT_EQ(door.GetTransform().LocalPosition, glm::vec3(2, -3, 5)) << "only y moves, and ends exactly";
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(door.ActiveSelf());
    // IsComplete and IsActive are not simple opposites: a finished tween is complete and inactive,
    // while a tween that dies with its object is inactive without being complete.
    EXPECT_TRUE(sink.IsComplete());
    EXPECT_FALSE(sink.IsActive());
    EXPECT_EQ(Tweens::Count(), 0u);

    Frames(10);
    EXPECT_EQ(completions, 1) << "a completion callback runs once";
}

// Expected ease output at progress 0.25 and 0.5. The ends need no fields, because each ease must
// give 0 at progress 0 and 1 at progress 1.
struct EaseCase {
    Ease Kind;
    float Quarter;
    float Half;
};

class Eases : public ::testing::TestWithParam<EaseCase> {};

TEST_P(Eases, MapProgressAndKeepTheEnds) {
    const EaseCase& c = GetParam();
    EXPECT_FLOAT_EQ(Evaluate(c.Kind, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Evaluate(c.Kind, 0.25f), c.Quarter);
    EXPECT_FLOAT_EQ(Evaluate(c.Kind, 0.5f), c.Half);
    EXPECT_FLOAT_EQ(Evaluate(c.Kind, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(Evaluate(c.Kind, 2.0f), 1.0f) << "progress is clamped";
}

// The quadratic values follow from squaring: at 0.25, in-quad is 0.25^2 = 0.0625, out-quad is 1 -
// 0.75^2 = 0.4375, and in-out-quad is 2 * 0.25^2 = 0.125, the first half of the curve.
INSTANTIATE_TEST_SUITE_P(Tweening, Eases,
                         ::testing::Values(EaseCase{Ease::Linear, 0.25f, 0.5f},
                                           EaseCase{Ease::InQuad, 0.0625f, 0.25f},
                                           EaseCase{Ease::OutQuad, 0.4375f, 0.75f},
                                           EaseCase{Ease::InOutQuad, 0.125f, 0.5f}));

TEST_F(Tweening, TheDefaultEaseIsOutQuadAndAnEaseOrCurveReplacesIt) {
    auto& object = GameObject::Create("mover");
    auto& a = GameObject::Create("a").GetTransform();
    auto& b = GameObject::Create("b").GetTransform();
    auto& c = GameObject::Create("c").GetTransform();
    Tweens::LocalMove(a, {1, 0, 0}, 0.5f);
    Tweens::LocalMove(b, {1, 0, 0}, 0.5f).SetEase(Ease::Linear);
    // A springy curve that overshoots to 1.2 halfway and settles at 1.
    Tweens::LocalMove(c, {1, 0, 0}, 0.5f).SetEase(AnimationCurve{{0, 0}, {0.5f, 1.2f}, {1, 1}});
    (void)object;
    // 15 of 30 frames is progress 0.5, where out-quad gives 0.75, linear 0.5 and the curve its
    // middle key, 1.2. The value above 1 must pass through unclamped, or the overshoot would be
    // lost.
    Frames(15);
    EXPECT_NEAR(a.LocalPosition.x, 0.75f, 1e-4f);
    EXPECT_NEAR(b.LocalPosition.x, 0.5f, 1e-4f);
    EXPECT_NEAR(c.LocalPosition.x, 1.2f, 1e-4f);
    Frames(15);
    EXPECT_FLOAT_EQ(a.LocalPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(b.LocalPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(c.LocalPosition.x, 1.0f);
}

TEST(AnimationCurves, PassThroughTheirKeysAndHoldOutside) {
    const AnimationCurve flat = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 0.5f);
    EXPECT_LT(flat.Evaluate(0.1f), 0.1f) << "flat start";
    EXPECT_GT(flat.Evaluate(0.9f), 0.9f) << "flat end";

    // The arguments are start time, start value, end time, end value: from 2 at time 0 to 6 at
    // time 2 the slope is 2, so time 0.5 gives 3. Times outside the keys hold the nearest end
    // value instead of extrapolating.
    const AnimationCurve line = AnimationCurve::Linear(0, 2, 2, 6);
    EXPECT_FLOAT_EQ(line.Evaluate(0.5f), 3.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(-1.0f), 2.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(5.0f), 6.0f);

    // Keys may be given in any order. Read by time they are 0, 7 and 10 at times 0, 0.5 and 1, and
    // evaluating at a key must return that key's value.
    const AnimationCurve unsorted{{1, 10}, {0, 0}, {0.5f, 7}};
    EXPECT_FLOAT_EQ(unsorted.Evaluate(0.5f), 7.0f);
    EXPECT_FLOAT_EQ(unsorted.Evaluate(1.0f), 10.0f);
    // A curve with no keys has nothing to hold and evaluates to 0.
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.3f), 0.0f);
}

TEST_F(Tweening, ADelayHoldsTheStartAndTheStartValueIsReadWhenItMoves) {
    auto& t = GameObject::Create("mover").GetTransform();
    Tween move = Tweens::LocalMoveY(t, 10.0f, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    // The delay takes 30 frames, so after 20 the tween has not touched y, and the write below is
    // not overwritten.
    Frames(20);
    EXPECT_EQ(t.LocalPosition.y, 0.0f);
    t.LocalPosition.y = 4.0f;  // moved by something else while the tween waits
    // The first 10 frames use up the delay and the next 15 are half of the move. It runs from 4,
    // not from the 0 that y had when the tween was made: 4 + 0.5 * (10 - 4) = 7.
    Frames(10 + 15);
    EXPECT_NEAR(t.LocalPosition.y, 7.0f, 1e-3f) << "halfway from where it stood when it started";
    Frames(15);
    EXPECT_FLOAT_EQ(t.LocalPosition.y, 10.0f);
    EXPECT_TRUE(move.IsComplete());
}

TEST_F(Tweening, ARelativeTweenMovesByItsValueFromWhereItStarts) {
    // A bot dropping into place: raised by 2, then down by 2 with a quadratic ease-in.
    auto& t = GameObject::Create("bot").GetTransform();
    t.LocalPosition.y = 5.0f;
    Tween drop = Tweens::LocalMoveY(t, -2.0f, 0.2f).SetEase(Ease::InQuad).SetRelative();
    t.LocalPosition.y += 2.0f;  // raised after the tween was made: it starts from 7
    // 0.2 s is 12 frames, so 6 are half time, where in-quad gives 0.25. The value -2 is an offset
    // from the start at 7, which puts y at 6.5 now and at 5 in the end.
    Frames(6);
    EXPECT_NEAR(t.LocalPosition.y, 7.0f - 2.0f * 0.25f, 1e-4f) << "in-quad at half time";
    Frames(6);
    EXPECT_FLOAT_EQ(t.LocalPosition.y, 5.0f);
    EXPECT_TRUE(drop.IsComplete());
}

TEST_F(Tweening, ATweenDiesSilentlyWithTheObjectItDrives) {
    auto* label = &GameObject::Create("label");
    auto& text = label->AddComponent<TextMesh>();
    bool completed = false;
    Tween fade = Tweens::Fade(text, 0.0f, 0.5f).OnComplete([&] { completed = true; });
    Tween move = Tweens::LocalMoveY(label->GetTransform(), 1.0f, 0.5f);
    Frames(10);
    // Destroy only marks the object until the frame ends, so the label is still valid here and its
    // tweens still count as active. After the next frames neither label nor text may be used; the
    // Tween handles can still be asked for their state.
    Destroy(*label);
    EXPECT_TRUE(fade.IsActive()) << "destruction waits for the end of the frame";
    Frames(40);  // the sanitizer build would catch any write into the freed object
    EXPECT_FALSE(fade.IsActive());
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsComplete());
    EXPECT_FALSE(completed) << "no callback for a tween whose object is gone";
    EXPECT_EQ(Tweens::Count(), 0u);
}

TEST_F(Tweening, KillByTargetStopsOnlyThatTargetsTweens) {
    auto& a = GameObject::Create("a");
    auto& b = GameObject::Create("b");
    auto& sprite = a.AddComponent<SpriteRenderer>();
    int aDone = 0;
    int bDone = 0;
    // Two different components of one object get a tween each, and a second object gets its own.
    // That lets the kills below tell apart a component, a whole GameObject and an unrelated
    // target.
    Tweens::LocalMoveY(a.GetTransform(), 5.0f, 1.0f).OnComplete([&] { ++aDone; });
    Tweens::Color(sprite, {1, 0, 0, 1}, 1.0f).OnComplete([&] { ++aDone; });
    Tween other = Tweens::LocalMoveY(b.GetTransform(), 5.0f, 1.0f).OnComplete([&] { ++bDone; });
    Frames(5);

    EXPECT_EQ(Tweens::Kill(a.GetTransform()), 1) << "a component: its own tweens";
    // The plain kill above has already removed the move, so just the color tween is left to count.
    // Passing true makes the kill write the end value and run the callback; without it the value
    // stays where it was.
    EXPECT_EQ(Tweens::Kill(a, true), 1) << "a GameObject: the tweens of its components";
    EXPECT_EQ(sprite.Color, glm::vec4(1, 0, 0, 1)) << "a completing kill jumps to the end";
    EXPECT_EQ(aDone, 1) << "only the completing kill runs the callback";
    EXPECT_EQ(Tweens::Kill(a), 0);
    const float aY = a.GetTransform().LocalPosition.y;
    // The remaining tween lasts 60 frames and had 5 already, so this takes it past its end, while
    // the killed move would have had time to change y again.
    Frames(60);
    EXPECT_EQ(a.GetTransform().LocalPosition.y, aY) << "a killed tween moves no more";
    EXPECT_EQ(bDone, 1);
    EXPECT_TRUE(other.IsComplete());
}

TEST_F(Tweening, TheWordAnimationRisesRecolorsAndFadesOut) {
    // The rejected-word look: three tweens started together, the copy destroyed at the end.
    auto* copy = &GameObject::Create("word copy");
    copy->GetTransform().LocalPosition.y = 2.0f;
    auto& text = copy->AddComponent<TextMesh>();
    text.Color = {1, 1, 1, 1};
    const glm::vec4 red{1, 0, 0, 1};
    // A Ref can be asked whether its object still exists, which the raw pointer cannot. The
    // callback holds its own copy and tests it before use, and the last check uses it after the
    // object is gone.
    Ref<GameObject> copyRef(copy);
    int done = 0;
    float endY = 0.0f;
    Sequence word = Tweens::NewSequence();
    // Joined pieces start together, so the length is that of the longest, 1 s. Color and fade both
    // drive the alpha: red has the alpha the text starts with, so the color tween adds no alpha
    // change and the fade alone decides it.
    word.Join(Tweens::LocalMoveY(copy->GetTransform(), 3.0f, 1.0f))
        .Join(Tweens::Color(text, red, 0.5f))
        .Join(Tweens::Fade(text, 0.0f, 0.3f))
        .OnComplete([&done, &endY, copyRef] {
            ++done;
            if (copyRef) {
                endY = copyRef->GetTransform().LocalPosition.y;
                Destroy(*copyRef);
            }
        });
    EXPECT_FLOAT_EQ(word.Length(), 1.0f);
    EXPECT_EQ(Tweens::Count(), 1u) << "the pieces run as part of the sequence";

    Frames(18);  // 0.3 s: faded out
    EXPECT_NEAR(text.Color.a, 0.0f, 1e-5f);
    Frames(12);  // 0.5 s: recolored, and the color tween must not bring the alpha back
    EXPECT_NEAR(text.Color.r, 1.0f, 1e-5f);
    EXPECT_NEAR(text.Color.g, 0.0f, 1e-5f);
    EXPECT_NEAR(text.Color.a, 0.0f, 1e-5f);
    EXPECT_EQ(done, 0);
    // 18 + 12 + 29 is 59 of the 60 frames, so the sequence is one frame short of its end and must
    // not have called back.
    Frames(29);
    EXPECT_EQ(done, 0);
    Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(endY, 3.0f);
    EXPECT_FALSE(copyRef.Alive()) << "destroyed at the end of the frame its sequence completed in";
}

TEST_F(Tweening, SequencesPlayAppendedPiecesAndCallbacksInOrder) {
    auto& t = GameObject::Create("mover").GetTransform();
    std::vector<std::string> events;
    Sequence s = Tweens::NewSequence();
    // Appended pieces follow one another: 0.25 s up, a callback that takes no time, 0.25 s of
    // waiting and 0.25 s down, 0.75 s in all. A callback set on a piece still runs inside the
    // sequence, ahead of what was appended after it.
    s.Append(Tweens::LocalMoveY(t, 1.0f, 0.25f).OnComplete([&] { events.push_back("up"); }))
        .AppendCallback([&] { events.push_back("top"); })
        .AppendInterval(0.25f)
        .Append(Tweens::LocalMoveY(t, 0.0f, 0.25f).OnComplete([&] { events.push_back("down"); }))
        .OnComplete([&] { events.push_back("done"); });
    EXPECT_FLOAT_EQ(s.Length(), 0.75f);
    Frames(15);
    EXPECT_EQ(events, (std::vector<std::string>{"up", "top"}));
    EXPECT_FLOAT_EQ(t.LocalPosition.y, 1.0f);
    // 29 frames is 0.483 s, still inside the interval that ends at 0.5 s. The 16 frames after that
    // reach frame 45, the full 0.75 s.
    Frames(14);
    EXPECT_FLOAT_EQ(t.LocalPosition.y, 1.0f) << "the interval holds";
    Frames(16);
    EXPECT_EQ(events, (std::vector<std::string>{"up", "top", "down", "done"}));
    EXPECT_FLOAT_EQ(t.LocalPosition.y, 0.0f);
}

TEST_F(Tweening, ASequenceDiesWithAnObjectOneOfItsPiecesDrives) {
    auto* a = &GameObject::Create("a");
    auto& b = GameObject::Create("b").GetTransform();
    bool done = false;
    Sequence s = Tweens::NewSequence();
    s.Join(Tweens::LocalMoveY(a->GetTransform(), 1.0f, 1.0f))
        .Join(Tweens::LocalMoveY(b, 1.0f, 1.0f))
        .OnComplete([&] { done = true; });
    Frames(10);
    // Only one of the two driven objects goes. The 60 frames that follow would have been enough to
    // finish the sequence, so a b still below 1 shows that it stopped.
    Destroy(*a);
    Frames(60);
    EXPECT_FALSE(s.IsActive());
    EXPECT_FALSE(done);
    EXPECT_LT(b.LocalPosition.y, 1.0f) << "the other piece stops with its sequence";
}

struct PunchCase {
    const char* Name;
    float Elasticity;
    int Vibrato;
};

// Takes its parameter through WithParamInterface because Tweening already brings the gtest Test
// base; TestWithParam would add a second one.
class Punches : public Tweening, public ::testing::WithParamInterface<PunchCase> {};

TEST_P(Punches, ShakeWithinThePunchAndEndWhereTheyBegan) {
    const PunchCase& c = GetParam();
    auto& button = GameObject::Create("button").GetTransform();
    button.LocalScale = {2, 2, 2};
    Tween punch = Tweens::PunchScale(button, {0.5f, 0.5f, 0}, 0.5f, c.Vibrato, c.Elasticity);
    float highest = 2.0f;
    float lowest = 2.0f;
    // Sampling after each of the 30 frames records the extremes of the shake, which the end value
    // alone would hide. The scale starts at 2 and the punch is 0.5, so 2.5 is the upper limit.
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        highest = std::max(highest, button.LocalScale.x);
        lowest = std::min(lowest, button.LocalScale.x);
        EXPECT_FLOAT_EQ(button.LocalScale.z, 2.0f) << "no punch along z";
    }
    EXPECT_GT(highest, 2.25f) << "it visibly grows";
    EXPECT_LE(highest, 2.5f);
    if (c.Elasticity == 0.0f) {
        EXPECT_GE(lowest, 2.0f - 1e-5f) << "no elasticity: never below the start";
    } else {
        EXPECT_LT(lowest, 2.0f) << "elastic: swings below the start";
    }
    EXPECT_TRUE(punch.IsComplete());
    EXPECT_FLOAT_EQ(button.LocalScale.x, 2.0f);
    EXPECT_FLOAT_EQ(button.LocalScale.y, 2.0f);
}

INSTANTIATE_TEST_SUITE_P(Tweening, Punches,
                         ::testing::Values(PunchCase{"Elastic", 1.0f, 10}, PunchCase{"Stiff", 0.0f, 10},
                                           PunchCase{"Slow", 0.5f, 2}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Tweening, OverlappingPunchesStillReturnToTheStartScale) {
    // A second grant pressed while the first punch still shakes must not leave the button bigger.
    auto& button = GameObject::Create("button").GetTransform();
    Tweens::PunchScale(button, {0.3f, 0.3f, 0}, 0.5f);
    // The second punch begins while the scale is off its rest value of 1. If it came back to the
    // scale it found, the difference would stay for good. The last 40 frames cover the 30 that it
    // needs.
    Frames(7);
    Tweens::PunchScale(button, {0.3f, 0.3f, 0}, 0.5f);
    Frames(40);
    EXPECT_NEAR(button.LocalScale.x, 1.0f, 1e-5f);
    EXPECT_NEAR(button.LocalScale.y, 1.0f, 1e-5f);
}

TEST_F(Tweening, ColorsOfRenderersAndUiGraphicsTween) {
    auto& object = GameObject::Create("colors");
    auto& sprite = object.AddComponent<SpriteRenderer>();
    auto& line = object.AddComponent<LineRenderer>();
    auto& image = object.AddComponent<Image>();
    const glm::vec4 blue{0, 0, 1, 0.5f};
    Tweens::Color(sprite, blue, 0.2f);
    Tweens::Color(line, blue, 0.2f);
    Tweens::Color(image, blue, 0.2f);
    Tweens::Fade(image, 0.25f, 0.2f);
    Frames(12);
    EXPECT_EQ(sprite.Color, blue);
    EXPECT_EQ(line.Color, blue);
    // Started together from alpha 1, the color tween takes it down 0.5 and the fade 0.75: more than
    // there is, so it stops at 0 rather than going negative.
    EXPECT_EQ(image.Color.a, 0.0f);
    EXPECT_NEAR(image.Color.b, 1.0f, 1e-5f);
}

// Records the frame in which a routine resumes after a tween ends. Watched is set before the
// routine starts because the routine reads it in its first await.
class Awaits : public Behaviour {
public:
    std::vector<long> ResumedAt;
    Tween Watched;
    void Begin(Tween t) {
        Watched = t;
        StartRoutine(Run());
    }

private:
    Routine Run() {
        co_await Watched;
        ResumedAt.push_back(Time::FrameCount());
        co_await Watched;  // already over: no wait
        ResumedAt.push_back(Time::FrameCount());
    }
};

TEST_F(Tweening, RoutinesAwaitTheEndOfATween) {
    auto& object = GameObject::Create("screen");
    auto& waiter = object.AddComponent<Awaits>();
    waiter.Begin(Tweens::LocalMoveY(object.GetTransform(), 1.0f, 0.5f));  // made in frame 1, ends in 31
    Frames(30);
    EXPECT_TRUE(waiter.ResumedAt.empty());
    // The tween ends in frame 31 after the routines' step, so the wait is over in frame 32. Both
    // entries are 32 because awaiting a finished tween goes straight on.
    Frames(1);
    EXPECT_EQ(waiter.ResumedAt, (std::vector<long>{32, 32})) << "step 5 of the frame after it ended";

    auto& killed = GameObject::Create("other").AddComponent<Awaits>();
    // At 10 s this tween would need 600 frames, so within this test only the kill can end the
    // wait.
    Tween long_ = Tweens::LocalMoveY(killed.GetTransform(), 1.0f, 10.0f);
    killed.Begin(long_);
    Frames(2);
    long_.Kill();
    Frames(1);
    EXPECT_EQ(killed.ResumedAt.size(), 2u) << "a killed tween ends the wait too";
}

TEST_F(Tweening, CallbacksMayStartKillAndThrow) {
    auto& t = GameObject::Create("mover").GetTransform();
    auto& u = GameObject::Create("other").GetTransform();
    Tween victim = Tweens::LocalMoveY(u, 1.0f, 0.5f);
    Tween chained;
    // The throw comes last, so the kill and the new tween have already happened when it leaves the
    // callback. The loop must log it and go on: frames run normally afterwards.
    Tweens::LocalMoveY(t, 1.0f, 0.25f).OnComplete([&] {
        victim.Kill();
        chained = Tweens::LocalMoveY(t, 0.0f, 0.25f);
        throw std::runtime_error("faulty callback");
    });
    Frames(15);
    EXPECT_TRUE(Log::Contains("faulty callback", LogLevel::Exception));
    EXPECT_FALSE(victim.IsActive());
    const float killedAt = u.LocalPosition.y;
    EXPECT_TRUE(chained.IsActive());
    Frames(15);
    EXPECT_TRUE(chained.IsComplete()) << "a tween made in a callback starts in the next frame";
    EXPECT_FLOAT_EQ(t.LocalPosition.y, 0.0f);
    EXPECT_EQ(u.LocalPosition.y, killedAt);
}

TEST_F(Tweening, TimeScaleSlowsTweens) {
    auto& t = GameObject::Create("mover").GetTransform();
    Tween move = Tweens::LocalMoveY(t, 1.0f, 0.5f);
    Time::SetTimeScale(0.5f);
    // At half speed 30 frames add up to 0.25 s of game time, half the tween; it takes 60 frames to
    // finish.
    Frames(30);
    EXPECT_TRUE(move.IsActive());
    Frames(30);
    EXPECT_TRUE(move.IsComplete());
}

TEST_F(Tweening, ResettingTheEngineDropsEveryTween) {
    auto& t = GameObject::Create("mover").GetTransform();
    bool done = false;
    Tween move = Tweens::LocalMoveY(t, 1.0f, 0.5f).OnComplete([&] { done = true; });
    // The reset happens between frames with the tween still pending. The 40 frames after it exceed
    // the tween's 30, so a surviving tween would have set done.
    FrameLoop::ResetEngine();
    EXPECT_EQ(Tweens::Count(), 0u);
    EXPECT_FALSE(move.IsActive());
    Frames(40);
    EXPECT_FALSE(done);
}

}  // namespace
}  // namespace engine::testing
