#pragma once

// Tweens: a value of a scene object moving to a target over a time, advanced in frame step 6.
//
//     Tweens::LocalMoveY(door.GetTransform(), -3.0f, 0.5f)          // out-quad unless told otherwise
//         .OnComplete([door = Ref<GameObject>(door)] { if (door) door->SetActive(false); });
//
//     Sequence s = Tweens::NewSequence();                            // three tweens started together
//     s.Join(Tweens::LocalMoveY(t, t.LocalPosition.y + 1, 1.0f))
//      .Join(Tweens::Color(label, red, 0.5f))
//      .Join(Tweens::Fade(label, 0.0f, 0.3f))
//      .OnComplete([copy] { if (copy) Destroy(*copy); });
//
//     co_await Tweens::PunchScale(button, {0.2f, 0.2f, 0}, 0.4f);   // inside a routine
//
// Timing: a tween made in frame N first moves in step 6 of frame N + 1 and, from then on, follows
// game time (scaled): a 0.5 s tween at 60 frames a second ends in step 6 of frame N + 30, where it
// takes its end value exactly and its completion callback runs. Its start value is read when it first
// moves (after its delay), so changes made before then are where it starts from.
//
// Lifetime: a tween is killed (silently: no completion callback) once the object it drives is
// destroyed, so no callback ever touches a dead object. Kill it yourself with Tween::Kill, or every
// tween of an object with Tweens::Kill(object). Switching an object off does not pause its tweens.
//
// Colors and alpha: color, alpha and punch tweens move their value by their own change since the
// previous frame instead of overwriting it, so tweens of the same value started together add up:
// a color change and a fade started together end with the new color and the faded alpha. Color
// channels stay within 0 and 1.
//
// Main thread only.

#include <cmath>
#include <concepts>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/flow/routine.h"
#include "engine/tween/ease.h"

namespace engine {

class Transform;

namespace detail {

/// What every tween and sequence shares; the kinds fill in Begin and Apply.
struct TweenState {
    virtual ~TweenState() = default;

    /// Reads the start value(s); called once, when the tween first moves.
    virtual void Begin() {}
    /// Sets the value for eased progress `e` (0 at the start, 1 at the end; may overshoot).
    virtual void Apply(float e) { (void)e; }
    /// Called once the end value has been applied: additive tweens drop the rounding their sum of
    /// small steps left behind.
    virtual void Settle() {}
    /// False once an object the tween drives has been destroyed.
    virtual bool TargetsAlive() const { return !HasTarget || Target.Alive(); }
    /// True when the tween drives `objectId` (the target itself or the GameObject it belongs to).
    virtual bool Drives(uint64_t objectId) const {
        return HasTarget && (TargetId == objectId || TargetObjectId == objectId);
    }
    /// Time from its start to its end, delay included.
    virtual float Length() const { return Delay + Duration; }
    /// Moves to time `local` (seconds since the tween's clock started; its delay is part of it).
    virtual void Seek(float local);
    /// Takes the end value at once and completes.
    virtual void Finish();
    /// Ends without its completion callback.
    virtual void Abort();

    void Complete();

    Ref<Object> Target;
    uint64_t TargetId = 0;
    uint64_t TargetObjectId = 0;
    bool HasTarget = false;

    float Duration = 0.0f;
    float Delay = 0.0f;
    /// The end value is a change from the start value rather than a place.
    bool Relative = false;
    Ease EaseKind = Ease::OutQuad;
    std::shared_ptr<const AnimationCurve> Curve;
    std::function<void()> Completed;

    /// Seconds since the tween's clock started (it starts in the frame after the tween was made).
    float Elapsed = 0.0f;
    long MadeInFrame = 0;
    bool Started = false;
    bool InSequence = false;
    /// Set once the tween completed or was killed; routines awaiting the tween watch it.
    std::shared_ptr<bool> Ended = std::make_shared<bool>(false);
    bool WasCompleted = false;

    float Eased(float t) const;
};

inline bool Near(float a, float b) {
    return std::abs(a - b) <= 1e-4f;
}
template <glm::length_t N>
bool Near(const glm::vec<N, float>& a, const glm::vec<N, float>& b) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), glm::vec<N, float>(1e-4f)));
}

/// A value read and written through two functions, from its start to `To`. With `Additive`, each step
/// adds its change since the last step instead of setting the value (see "Colors and alpha").
template <class T>
struct ValueTween final : TweenState {
    std::function<T()> Get;
    std::function<void(const T&)> Set;
    T To = T(0);
    bool Additive = false;
    T From = T(0);
    T Applied = T(0);

    void Begin() override {
        From = Get();
        Applied = T(0);
        if (Relative) {
            To = From + To;
            Relative = false;
        }
    }
    void Apply(float e) override {
        if (Additive) {
            const T now = (To - From) * e;
            Set(Get() + (now - Applied));
            Applied = now;
        } else {
            Set(From + (To - From) * e);
        }
    }
    void Settle() override {
        if (!Additive) {
            return;
        }
        // Only when nothing else moved the value meanwhile: then it sits a rounding away from the end.
        const T end = From + (To - From) * Eased(1.0f);
        if (Near(Get(), end)) {
            Set(end);
        }
    }
};

/// Registers a new tween for stepping (the factories call it).
void Track(std::shared_ptr<TweenState> state, Object* target);

}  // namespace detail

/// A handle to a tween (or a sequence); copyable, and harmless to use after the tween ended.
/// The setters return the handle so they chain; set them in the frame the tween is made.
class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenState> state) : _state(std::move(state)) {}

    /// The progress curve; out-quad by default.
    Tween& SetEase(Ease ease);
    /// A custom curve from time 0 to 1 (an empty curve keeps the current ease).
    Tween& SetEase(AnimationCurve curve);
    /// Seconds of game time before the tween starts to move.
    Tween& SetDelay(float seconds);
    /// Makes the end value a change from wherever the value stands when the tween starts to move
    /// (LocalMoveY(t, -2, 0.2).SetRelative() drops by 2). Set it in the frame the tween is made.
    Tween& SetRelative(bool relative = true);
    /// Runs once, in step 6 of the frame the tween reaches its end (or at once on Kill(true)).
    /// Not run when the tween is killed or the object it drives is destroyed.
    Tween& OnComplete(std::function<void()> callback);

    /// Stops the tween. With `complete` it first takes its end value and runs its completion callback.
    void Kill(bool complete = false);

    /// True from its making until it completes or is killed.
    bool IsActive() const;
    /// True once it reached its end (not when killed).
    bool IsComplete() const;
    bool Valid() const { return static_cast<bool>(_state); }
    /// Delay plus duration, in seconds.
    float Length() const;

    /// `co_await tween;` inside a routine: resumes in step 5 of the frame after the tween ended
    /// (completed or killed), at once if it has ended already.
    struct Awaiter {
        std::shared_ptr<bool> Ended;
        bool await_ready() const noexcept { return !Ended || *Ended; }
        void await_suspend(detail::RoutineCoroutine h) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{_state ? _state->Ended : nullptr}; }

    const std::shared_ptr<detail::TweenState>& State() const { return _state; }

protected:
    std::shared_ptr<detail::TweenState> _state;
};

/// Tweens played as one: each placed at a time on the sequence's own timeline, which runs linearly
/// (the pieces keep their own eases). The sequence completes when its last piece has ended, and is
/// killed with any object one of its unfinished pieces drives. A piece must be fresh (just made, not
/// in another sequence); it then belongs to the sequence and no longer runs on its own.
class Sequence : public Tween {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenState> state) : Tween(std::move(state)) {}

    /// Starts `piece` together with the piece added before (at the start when it is the first).
    Sequence& Join(Tween piece);
    /// Starts `piece` once everything added before has ended.
    Sequence& Append(Tween piece);
    /// Starts `piece` at `time` seconds on the sequence's timeline.
    Sequence& Insert(float time, Tween piece);
    /// Runs `callback` at this point of the timeline: after everything added before has ended.
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& AppendInterval(float seconds);

    Sequence& OnComplete(std::function<void()> callback) {
        Tween::OnComplete(std::move(callback));
        return *this;
    }
    Sequence& SetDelay(float seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
};

/// Something with a `glm::vec4 Color` field: sprite, line and text renderers, UI graphics, materials.
template <class T>
concept HasColor = std::derived_from<T, Object> && requires(T& t) {
    { t.Color } -> std::convertible_to<glm::vec4>;
};

/// Makes tweens and steps them; a static facility of the main thread.
class Tweens {
public:
    /// The local position to `to`.
    static Tween LocalMove(Transform& target, glm::vec3 to, float duration);
    /// The local y only.
    static Tween LocalMoveY(Transform& target, float to, float duration);
    /// The world position to `to`.
    static Tween Move(Transform& target, glm::vec3 to, float duration);
    /// The local scale to `to`.
    static Tween Scale(Transform& target, glm::vec3 to, float duration);
    /// Shakes the local scale by up to `punch` (added to the scale) and back: `vibrato` swings, each
    /// smaller than the one before, ending exactly where it began. `elasticity` from 0 (never below
    /// the start) to 1 (swings as far below as above).
    static Tween PunchScale(Transform& target, glm::vec3 punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);

    /// The color (all four channels) to `to`.
    template <HasColor T>
    static Tween Color(T& target, glm::vec4 to, float duration) {
        T* t = &target;
        return Value<glm::vec4>(
            target, [t] { return glm::vec4(t->Color); },
            [t](const glm::vec4& c) { t->Color = glm::clamp(c, 0.0f, 1.0f); }, to, duration, true);
    }
    /// The color's alpha to `to`.
    template <HasColor T>
    static Tween Fade(T& target, float to, float duration) {
        T* t = &target;
        return Value<float>(
            target, [t] { return t->Color.a; },
            [t](const float& a) { t->Color.a = glm::clamp(a, 0.0f, 1.0f); }, to, duration, true);
    }

    /// Any value of `target` read by `get` and written by `set` (they are called only while the target
    /// lives). `additive` as described for colors at the top of this file.
    template <class T>
    static Tween Value(Object& target, std::function<T()> get, std::function<void(const T&)> set, T to,
                       float duration, bool additive = false) {
        auto state = std::make_shared<detail::ValueTween<T>>();
        state->Get = std::move(get);
        state->Set = std::move(set);
        state->To = to;
        state->Additive = additive;
        state->Duration = duration;
        detail::Track(state, &target);
        return Tween(std::move(state));
    }

    /// An empty sequence to fill with Join / Append.
    static Sequence NewSequence();

    /// Kills every tween (and sequence) driving `target`, or any component of it when it is a
    /// GameObject. With `complete` they take their end values and run their callbacks first.
    /// Returns how many were killed.
    static int Kill(const Object& target, bool complete = false);

    /// Frame step 6: moves every tween by `delta` seconds and runs the completion callbacks, in the
    /// order the tweens were made. Tweens made during the step start moving in the next frame.
    static void Advance(float delta);
    /// Tweens and sequences running now (pieces of a sequence count as part of it).
    static size_t Count();
    /// Drops every tween without callbacks. For tests and shutdown.
    static void Reset();
};

}  // namespace engine
