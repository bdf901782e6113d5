/*
 * Steps values over time from one list of shared states. The factories fill a state and Track adds
 * it; Advance then seeks each live entry to its new time, where the first step past the delay
 * calls Begin before Apply, and the last one calls Settle and Complete. A sequence is itself a
 * state that seeks its pieces, so a placed piece leaves the list and lives on in the sequence.
 * Stepping, killing and awaiting routines all go by the shared Ended flag, which is never cleared
 * once set.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "engine/core/time.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

// Elapsed time is summed frame by frame; without a little slack a 0.5 s tween at 1/60 s could end one
// frame late because thirty float steps add up to a hair under 0.5.
constexpr float EndTolerance = 1e-5f;

// In the order of making, which is also the order of stepping. Ended tweens and placed pieces may
// linger here until the next Advance, so readers must filter them out.
std::vector<std::shared_ptr<detail::TweenState>>& Running() {
    static std::vector<std::shared_ptr<detail::TweenState>> running;
    return running;
}

/// Shakes a transform's local scale; see Tweens::PunchScale.
struct PunchTween final : detail::TweenState {
    Transform* Scaled = nullptr;
    glm::vec3 Punch{0.0f};
    int Vibrato = 10;
    float Elasticity = 1.0f;
    // The part of the current scale that this tween has added so far; Apply replaces just that
    // part.
    glm::vec3 Applied{0.0f};

    // A sine that fades out linearly, with Elasticity shrinking its negative half. With Vibrato
    // 10, e = 0.025 is the first peak: sin(pi / 2) = 1, times 0.975, so 97.5% of Punch.
    glm::vec3 Offset(float e) const {
        if (e <= 0.0f || e >= 1.0f) {
            return glm::vec3(0.0f);
        }
        float swing = std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(Vibrato) * e);
        if (swing < 0.0f) {
            swing *= Elasticity;
        }
        return Punch * swing * (1.0f - e);
    }
    glm::vec3 Start{1.0f};

    void Begin() override {
        Applied = glm::vec3(0.0f);
        Start = Scaled->LocalScale;
    }
    void Settle() override {
        // Snaps back only when the scale is within rounding of Start; a larger difference means
        // something else changed the scale too, and that change must survive.
        if (glm::all(glm::lessThanEqual(glm::abs(Scaled->LocalScale - Start), glm::vec3(1e-4f)))) {
            Scaled->LocalScale = Start;
        }
    }
    void Apply(float e) override {
        const glm::vec3 now = Offset(e);
        Scaled->LocalScale += now - Applied;
        Applied = now;
    }
};

/// A sequence: pieces placed on one linear timeline.
struct SequenceState final : detail::TweenState {
    struct Piece {
        std::shared_ptr<detail::TweenState> Tween;
        float At = 0.0f;
    };
    std::vector<Piece> Pieces;
    /// Where the last piece was placed (Join places the next one there too).
    float LastAt = 0.0f;
    /// The end of the intervals appended so far.
    float IntervalEnd = 0.0f;

    // Measured on the pieces' own timeline, without this sequence's Delay, because At values do
    // not include it either.
    float TimelineEnd() const {
        float end = IntervalEnd;
        for (const Piece& p : Pieces) {
            end = std::max(end, p.At + p.Tween->Length());
        }
        return end;
    }
    float Length() const override { return Delay + TimelineEnd(); }

    bool TargetsAlive() const override {
        // An ended piece no longer touches its object, so destroying that object must not kill the
        // rest of the sequence.
        return std::all_of(Pieces.begin(), Pieces.end(),
                           [](const Piece& p) { return *p.Tween->Ended || p.Tween->TargetsAlive(); });
    }
    bool Drives(uint64_t objectId) const override {
        return std::any_of(Pieces.begin(), Pieces.end(),
                           [&](const Piece& p) { return p.Tween->Drives(objectId); });
    }

    // Hands each piece its time on its own clock rather than a delta: at t = 0.7 a piece placed at
    // 0.5 seeks to 0.2. Pieces run in the order they were added, not by their At.
    void Seek(float local) override {
        Elapsed = local;
        const float t = local - Delay;
        if (t < 0.0f) {
            return;
        }
        Started = true;
        // By index: a piece's callback may append to this sequence.
        for (size_t i = 0; i < Pieces.size() && !*Ended; ++i) {
            // A copy of the pointer, since an append from a callback may reallocate Pieces while
            // this piece is still running.
            const auto piece = Pieces[i].Tween;
            const float pieceTime = t - Pieces[i].At;
            if (*piece->Ended || pieceTime < 0.0f) {
                continue;
            }
            piece->Seek(pieceTime);
        }
        // A piece's callback may have killed the whole sequence.
        if (*Ended) {
            return;
        }
        const bool allEnded =
            std::all_of(Pieces.begin(), Pieces.end(), [](const Piece& p) { return *p.Tween->Ended; });
        // The time check keeps the sequence open through a trailing interval after the pieces have
        // ended. With no pieces and no interval it completes at its first step.
        if (allEnded && t + EndTolerance >= TimelineEnd()) {
            Complete();
        }
    }
    void Finish() override {
        if (*Ended) {
            return;
        }
        Started = true;
        // Each unfinished piece takes its end value and runs its callback, in the order added;
        // Finish does nothing for one that has ended.
        for (size_t i = 0; i < Pieces.size() && !*Ended; ++i) {
            const auto piece = Pieces[i].Tween;
            piece->Finish();
        }
        Complete();
    }
    void Abort() override {
        if (*Ended) {
            return;
        }
        // Ends the sequence first, then its pieces, so routines awaiting a single piece are
        // released as well.
        detail::TweenState::Abort();
        for (const Piece& p : Pieces) {
            p.Tween->Abort();
        }
    }

    void Place(float at, Tween piece) {
        assert(piece.Valid() && "Sequence: the piece is an empty Tween handle");
        auto& state = piece.State();
        assert(!state->InSequence && "Sequence: the piece already belongs to a sequence");
        assert(!state->Started && "Sequence: the piece has already started on its own");
        assert(state.get() != this && "Sequence: a sequence cannot contain itself");
        // Makes Advance skip the piece and drop it from the running list; from here on the
        // sequence's pointer keeps it alive.
        state->InSequence = true;
        Pieces.push_back({state, at});
        LastAt = at;
    }
};

SequenceState& SequenceOf(const Tween& t) {
    assert(t.Valid() && "Sequence: empty handle; make one with Tweens::NewSequence");
    return static_cast<SequenceState&>(*t.State());
}

}  // namespace

namespace detail {

float TweenState::Eased(float t) const {
    return Curve ? Curve->Evaluate(t) : Evaluate(EaseKind, t);
}

void TweenState::Seek(float local) {
    Elapsed = local;
    const float t = local - Delay;
    if (t < 0.0f) {
        return;
    }
    if (!Started) {
        Started = true;
        SceneManager::Guard("tween start", [this] { Begin(); });
    }
    // Testing for a zero duration here also protects the division further down.
    if (Duration <= 0.0f || t + EndTolerance >= Duration) {
        SceneManager::Guard("tween", [this] {
            Apply(Eased(1.0f));
            Settle();
        });
        Complete();
        return;
    }
    SceneManager::Guard("tween", [this, t] { Apply(Eased(t / Duration)); });
}

void TweenState::Finish() {
    if (*Ended) {
        return;
    }
    if (!TargetsAlive()) {
        Abort();
        return;
    }
    // Even a tween still in its delay must read its start value before the end value can be
    // applied.
    if (!Started) {
        Started = true;
        SceneManager::Guard("tween start", [this] { Begin(); });
    }
    SceneManager::Guard("tween", [this] {
        Apply(Eased(1.0f));
        Settle();
    });
    Complete();
}

void TweenState::Abort() {
    *Ended = true;
    Completed = nullptr;
}

void TweenState::Complete() {
    if (*Ended) {
        return;
    }
    *Ended = true;
    WasCompleted = true;
    // Moved to a local first, so the callback can kill this tween or replace handles to it without
    // destroying the function being run. Ended is already set, so it cannot complete twice.
    if (auto callback = std::move(Completed)) {
        Completed = nullptr;
        SceneManager::Guard("tween completion", callback);
    }
}

void Track(std::shared_ptr<TweenState> state, Object* target) {
    state->MadeInFrame = Time::FrameCount();
    if (target != nullptr) {
        state->HasTarget = true;
        state->Target = Ref<Object>(target);
        state->TargetId = target->InstanceId();
        // Remembers the owning GameObject, so that Kill on the GameObject also finds tweens of its
        // components.
        if (auto* component = dynamic_cast<Component*>(target)) {
            state->TargetObjectId = component->GetGameObject().InstanceId();
        }
    }
    Running().push_back(std::move(state));
}

}  // namespace detail

Tween& Tween::SetEase(Ease ease) {
    if (_state) {
        _state->EaseKind = ease;
        // Eased prefers a curve over EaseKind, so an old curve would hide the new ease.
        _state->Curve.reset();
    }
    return *this;
}

Tween& Tween::SetEase(AnimationCurve curve) {
    if (_state && !curve.Empty()) {
        _state->Curve = std::make_shared<const AnimationCurve>(std::move(curve));
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (_state) {
        _state->Delay = std::max(0.0f, seconds);
    }
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    // Begin has already turned a relative end value into an absolute one, so a later change could
    // have no effect.
    if (_state && !_state->Started) {
        _state->Relative = relative;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (_state && !*_state->Ended) {
        _state->Completed = std::move(callback);
    }
    return *this;
}

void Tween::Kill(bool complete) {
    if (!_state || *_state->Ended) {
        return;
    }
    if (complete) {
        _state->Finish();
    } else {
        _state->Abort();
    }
}

bool Tween::IsActive() const {
    return _state && !*_state->Ended;
}

bool Tween::IsComplete() const {
    return _state && _state->WasCompleted;
}

float Tween::Length() const {
    return _state ? _state->Length() : 0.0f;
}

void Tween::Awaiter::await_suspend(detail::RoutineCoroutine h) noexcept {
    detail::Wait& wait = h.promise().Root->CurrentWait;
    // Clears what an earlier wait left, then shares the Ended flag itself, which outlives the
    // tween's state and is set by completion and kill alike.
    wait = {};
    wait.Type = detail::Wait::Kind::Signal;
    wait.Signalled = Ended;
}

Sequence& Sequence::Join(Tween piece) {
    SequenceState& s = SequenceOf(*this);
    s.Place(s.LastAt, std::move(piece));
    return *this;
}

Sequence& Sequence::Append(Tween piece) {
    SequenceState& s = SequenceOf(*this);
    // The end is computed now: a delay set on an earlier piece afterwards does not shift this one.
    s.Place(s.TimelineEnd(), std::move(piece));
    return *this;
}

Sequence& Sequence::Insert(float time, Tween piece) {
    SequenceOf(*this).Place(std::max(0.0f, time), std::move(piece));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    auto call = std::make_shared<detail::TweenState>();
    call->Completed = std::move(callback);
    // A bare state with no duration or target completes at its first Seek, which runs the
    // callback. It is never given to Track, so it is marked as a piece by hand.
    call->InSequence = true;
    SequenceState& s = SequenceOf(*this);
    const float at = s.TimelineEnd();
    s.Pieces.push_back({std::move(call), at});
    s.LastAt = at;
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    SequenceState& s = SequenceOf(*this);
    // Moves the end but not LastAt: after a 0.3 s piece at 0 and an interval of 0.2, Append places
    // at 0.5 while Join still places at 0.
    s.IntervalEnd = s.TimelineEnd() + std::max(0.0f, seconds);
    return *this;
}

Tween Tweens::LocalMove(Transform& target, glm::vec3 to, float duration) {
    // The lambdas keep a raw pointer; they rely on the target being checked with TargetsAlive
    // before a step.
    Transform* t = &target;
    return Value<glm::vec3>(
        target, [t] { return t->LocalPosition; }, [t](const glm::vec3& p) { t->LocalPosition = p; }, to,
        duration);
}

Tween Tweens::LocalMoveY(Transform& target, float to, float duration) {
    Transform* t = &target;
    return Value<float>(
        target, [t] { return t->LocalPosition.y; }, [t](const float& y) { t->LocalPosition.y = y; }, to,
        duration);
}

Tween Tweens::Move(Transform& target, glm::vec3 to, float duration) {
    Transform* t = &target;
    return Value<glm::vec3>(
        target, [t] { return t->Position(); }, [t](const glm::vec3& p) { t->SetPosition(p); }, to, duration);
}

Tween Tweens::Scale(Transform& target, glm::vec3 to, float duration) {
    Transform* t = &target;
    return Value<glm::vec3>(
        target, [t] { return t->LocalScale; }, [t](const glm::vec3& s) { t->LocalScale = s; }, to, duration);
}

Tween Tweens::PunchScale(Transform& target, glm::vec3 punch, float duration, int vibrato, float elasticity) {
    auto state = std::make_shared<PunchTween>();
    state->Scaled = &target;
    state->Punch = punch;
    // Zero swings would make the sine 0 throughout, so at least one is kept.
    state->Vibrato = std::max(1, vibrato);
    state->Elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    state->Duration = duration;
    detail::Track(state, &target);
    return Tween(std::move(state));
}

Sequence Tweens::NewSequence() {
    auto state = std::make_shared<SequenceState>();
    detail::Track(state, nullptr);
    return Sequence(std::move(state));
}

int Tweens::Kill(const Object& target, bool complete) {
    const uint64_t id = target.InstanceId();
    // A copy: completion callbacks may make or kill tweens.
    const auto running = Running();
    int killed = 0;
    for (const auto& state : running) {
        // Ended is tested again for each entry because an earlier callback may have ended it. A
        // sequence is killed whole, and counted once, even when just one piece drives the target.
        if (*state->Ended || state->InSequence || !state->Drives(id)) {
            continue;
        }
        if (complete) {
            state->Finish();
        } else {
            state->Abort();
        }
        ++killed;
    }
    return killed;
}

void Tweens::Advance(float delta) {
    auto& running = Running();
    const long frame = Time::FrameCount();
    const size_t count = running.size();
    // The count is taken before the loop so tweens made by callbacks wait; the second test covers
    // a callback that shrinks the list through Reset.
    for (size_t i = 0; i < count && i < running.size(); ++i) {
        // Holds the state itself, since a tween made in a callback may reallocate the list.
        const auto state = running[i];
        if (*state->Ended || state->InSequence) {
            continue;
        }
        if (!state->TargetsAlive()) {
            state->Abort();
            continue;
        }
        if (state->MadeInFrame == frame) {
            continue;  // its clock starts now; it first moves in the next frame
        }
        state->Seek(state->Elapsed + delta);
    }
    // Removal waits until after the loop, so the indices above stay valid.
    std::erase_if(running, [](const auto& state) { return *state->Ended || state->InSequence; });
}

size_t Tweens::Count() {
    const auto& running = Running();
    return static_cast<size_t>(std::count_if(running.begin(), running.end(), [](const auto& state) {
        return !*state->Ended && !state->InSequence;
    }));
}

void Tweens::Reset() {
    // Empties the list before aborting, since dropping a callback destroys whatever it captured,
    // and that may reach back into the list.
    auto running = std::move(Running());
    Running().clear();
    for (const auto& state : running) {
        state->Abort();
    }
}

}  // namespace engine
