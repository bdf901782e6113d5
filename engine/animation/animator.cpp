/*
 * Runs animation state machines and writes the resulting poses to the bones. A controller holds
 * the states, parameters and transitions and can be shared, while each Animator keeps its own
 * parameter values, clocks and bone bindings. Update calls Advance, which binds the controller,
 * moves the clocks, takes at most one transition, then samples the clips and poses the bones.
 * While frames are not drawn it stops before sampling, and CurrentPose does that work on request.
 * A controller's parameters should all be added before an animator binds it, since the value array
 * is sized at that moment.
 */
#include "engine/animation/animator.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/presentation.h"
#include "engine/core/time.h"
#include "engine/math/functions.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {

// Looks at the direct children before going deeper, then searches one child's subtree after
// another. This is not a full breadth-first search: a match deep under the first child is found
// before a shallower one under the second. The root itself is not tested.
Transform* FindDescendant(Transform& root, std::string_view name) {
    for (Transform* child : root.Children()) {
        if (child->GetGameObject().Name == name) {
            return child;
        }
    }
    for (Transform* child : root.Children()) {
        if (Transform* found = FindDescendant(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

std::string_view BoneName(Bone bone) {
    switch (bone) {
        case Bone::Body:
            return "Body";
        case Bone::Head:
            return "Head";
        case Bone::LeftArm:
            return "LeftArm";
        case Bone::RightArm:
            return "RightArm";
        case Bone::LeftLeg:
            return "LeftLeg";
        case Bone::RightLeg:
            return "RightLeg";
    }
    return "";
}

// A weight of 0 or less gives `from`, 1 or more gives `to`. Rotations use slerp, which turns at an
// even rate and keeps them unit length, where a plain mix would not.
Pose Pose::Blend(const Pose& from, const Pose& to, float weight) {
    const float w = std::clamp(weight, 0.0f, 1.0f);
    Pose blended;
    for (size_t i = 0; i < from.Bones.size(); ++i) {
        const BonePose& a = from.Bones[i];
        const BonePose& b = to.Bones[i];
        blended.Bones[i].Offset = glm::mix(a.Offset, b.Offset, w);
        blended.Bones[i].Rotation = glm::slerp(a.Rotation, b.Rotation, w);
        blended.Bones[i].Scale = glm::mix(a.Scale, b.Scale, w);
    }
    return blended;
}

int AnimatorController::AddState(std::string name, AnimationClip clip, float speed) {
    _states.push_back({std::move(name), std::move(clip), speed});
    // TransitionsTried indexes _tried by state without a check, so a new state needs its row even
    // before it has transitions.
    ListTransitionsTried();
    return static_cast<int>(_states.size()) - 1;
}

// Two passes over the transitions put those from AnyState first and keep the order added within
// each group. With transitions 0: 0 to 1, 1: AnyState to 2 and 2: 0 to 2, state 0 gets {1, 0, 2}
// and state 1 gets {1}.
void AnimatorController::ListTransitionsTried() {
    _tried.assign(_states.size(), {});
    for (size_t state = 0; state < _states.size(); ++state) {
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t i = 0; i < _transitions.size(); ++i) {
                const int from = _transitions[i].From;
                if (pass == 0 ? from == AnyState : from == static_cast<int>(state)) {
                    _tried[state].push_back(static_cast<int>(i));
                }
            }
        }
    }
}

void AnimatorController::AddBool(std::string name) {
    // Hashed before the push because the name is moved from there.
    int32_t hash = Animator::StringToHash(name);
    _parameters.push_back({std::move(name), hash, ParameterKind::Bool});
}

void AnimatorController::AddTrigger(std::string name) {
    int32_t hash = Animator::StringToHash(name);
    _parameters.push_back({std::move(name), hash, ParameterKind::Trigger});
}

void AnimatorController::AddTransition(int from, int to, std::vector<TransitionCondition> conditions,
                                       float duration, std::optional<float> exitTime) {
    // Hashed and found once here: transitions are tested every frame. Parameters are only ever added,
    // so an index found now stays the first with that hash.
    for (TransitionCondition& condition : conditions) {
        condition.ParameterHash = Animator::StringToHash(condition.Parameter);
        condition.ParameterIndex = FindParameter(condition.ParameterHash);
    }
    // `to` is used as an index into the states once the transition is taken, so it must be one
    // that AddState returns.
    _transitions.push_back({from, to, std::move(conditions), duration, exitTime});
    ListTransitionsTried();
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < _states.size(); ++i) {
        if (_states[i].Name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The first match wins, so a parameter added twice under one name keeps using the earlier entry.
int AnimatorController::FindParameter(int32_t hash) const {
    for (size_t i = 0; i < _parameters.size(); ++i) {
        if (_parameters[i].Hash == hash) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

Animator::Animator(const Animator& other)
    : Cloneable(other), Controller(other.Controller), _values(other._values) {
    // Copying _bound stops the next Bind from taking the controller for a new one and clearing the
    // copied values. The cross-fade is not copied: a copy made during one plays the current state
    // alone.
    _bound = other._bound;
    _current = other._current;
    _time = other._time;
}

int32_t Animator::StringToHash(std::string_view name) {
    uint32_t hash = 2166136261u;
    for (char c : name) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would change the hash between platforms.
        hash ^= static_cast<uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int32_t>(hash);
}

// Setters and Advance call this first, so a changed Controller takes effect at the next of those
// calls; when nothing has changed it costs one pointer comparison.
void Animator::Bind() {
    if (_bound == Controller.get()) {
        return;
    }
    // A pose left to be worked out belongs to the states of the controller being left.
    if (_poseStale) {
        // Must run before the state indices are reset below, as sampling still needs them to point
        // into the old controller's states.
        CurrentPose();
    }
    _bound = Controller.get();
    // Bools start off and triggers unset; values from the previous controller are not carried
    // over.
    _values.assign(Controller ? Controller->Parameters().size() : 0, 0);
    _current = -1;
    _previous = -1;
    _fadeDuration = 0.0f;
    if (Controller && !Controller->States().empty()) {
        EnterState(0);
    }
}

void Animator::EnterState(int state) {
    _current = state;
    _time = 0.0f;
}

int Animator::ParameterIndex(int32_t hash, ParameterKind kind, std::string_view operation) const {
    const int index = Controller ? Controller->FindParameter(hash) : -1;
    if (index < 0 || Controller->Parameters()[static_cast<size_t>(index)].Kind != kind) {
        Log::Warning(fmt::format(
            "Animator on \"{}\": {} of a parameter that its controller has no {} of "
            "(hash {})",
            GetGameObject().Name, operation, kind == ParameterKind::Bool ? "bool" : "trigger", hash));
        return -1;
    }
    return index;
}

void Animator::SetBool(std::string_view name, bool value) {
    SetBool(StringToHash(name), value);
}

void Animator::SetBool(int32_t hash, bool value) {
    // Without binding first, a value set just after assigning Controller would be wiped by the
    // Bind in the next Advance.
    Bind();
    if (int i = ParameterIndex(hash, ParameterKind::Bool, "SetBool"); i >= 0) {
        _values[static_cast<size_t>(i)] = value ? 1 : 0;
    }
}

bool Animator::GetBool(std::string_view name) const {
    return GetBool(StringToHash(name));
}

bool Animator::GetBool(int32_t hash) const {
    // Being const, this cannot bind. Binding would set the values to 0 anyway, so false is already
    // the right answer for a controller not yet bound.
    if (_bound != Controller.get() || !Controller) {
        return false;
    }
    const int i = Controller->FindParameter(hash);
    // The kind is not checked and no warning is logged, which is what lets IsTriggerSet share this
    // lookup.
    return i >= 0 && _values[static_cast<size_t>(i)] != 0;
}

void Animator::SetTrigger(std::string_view name) {
    SetTrigger(StringToHash(name));
}

void Animator::SetTrigger(int32_t hash) {
    Bind();
    if (int i = ParameterIndex(hash, ParameterKind::Trigger, "SetTrigger"); i >= 0) {
        _values[static_cast<size_t>(i)] = 1;
    }
}

void Animator::ResetTrigger(int32_t hash) {
    Bind();
    if (int i = ParameterIndex(hash, ParameterKind::Trigger, "ResetTrigger"); i >= 0) {
        _values[static_cast<size_t>(i)] = 0;
    }
}

bool Animator::IsTriggerSet(int32_t hash) const {
    return GetBool(hash);
}

std::string_view Animator::CurrentStateName() const {
    // _current belongs to the bound controller and may be out of range in one assigned since.
    if (!Controller || _current < 0 || _bound != Controller.get()) {
        return {};
    }
    return Controller->States()[static_cast<size_t>(_current)].Name;
}

int Animator::ParameterOf(const TransitionCondition& condition) const {
    // The lookup by hash serves conditions whose parameter was added after the transition.
    return condition.ParameterIndex >= 0 ? condition.ParameterIndex
                                         : Controller->FindParameter(condition.ParameterHash);
}

bool Animator::Holds(const AnimatorTransition& transition) const {
    if (transition.From != AnimatorController::AnyState && transition.From != _current) {
        return false;
    }
    // A transition from any state does not restart the state it leads to.
    if (transition.From == AnimatorController::AnyState && transition.To == _current) {
        return false;
    }
    if (transition.ExitTime) {
        const AnimationClip& clip = Controller->States()[static_cast<size_t>(_current)].Clip;
        // _time is not wrapped for looping clips, so an exit time once reached stays reached. It
        // also runs at the state's speed: an exit time of 0.5 on a 2 second clip means 1 second of
        // clip time, or half a second at speed 2.
        if (_time < *transition.ExitTime * clip.Length) {
            return false;
        }
    }
    for (const TransitionCondition& condition : transition.Conditions) {
        const int i = ParameterOf(condition);
        // A condition on an unknown parameter blocks the transition, even when it tests IfNot.
        if (i < 0) {
            return false;
        }
        const bool on = _values[static_cast<size_t>(i)] != 0;
        if (on != (condition.Test == TransitionCondition::If)) {
            return false;
        }
    }
    // With no conditions a transition holds as soon as its exit time, if it has one, has passed.
    return true;
}

void Animator::Take(const AnimatorTransition& transition) {
    for (const TransitionCondition& condition : transition.Conditions) {
        const int i = ParameterOf(condition);
        // Only triggers are consumed; bools keep their value until SetBool changes them.
        if (i >= 0 && Controller->Parameters()[static_cast<size_t>(i)].Kind == ParameterKind::Trigger) {
            _values[static_cast<size_t>(i)] = 0;
        }
    }
    // Saved before EnterState sets the time back to 0. A transition taken during a cross-fade
    // drops the state that was fading out and fades from the current one.
    _previous = _current;
    _previousTime = _time;
    _fadeTime = 0.0f;
    // With a duration of 0 InTransition is false at once, so the new state shows without a blend.
    _fadeDuration = std::max(0.0f, transition.Duration);
    EnterState(transition.To);
}

float Animator::ClipTime(const AnimatorController& controller, int state, float time) const {
    const AnimationClip& clip = controller.States()[static_cast<size_t>(state)].Clip;
    if (clip.Length <= 0.0f) {
        return 0.0f;
    }
    // For a clip 2 seconds long, a time of 5 gives 1 when it loops and 2, its last pose, when it
    // does not.
    return clip.Loop ? Fmod(time, clip.Length) : std::min(time, clip.Length);
}

void Animator::Advance(float seconds) {
    Bind();
    if (!Controller || _current < 0) {
        return;
    }
    const auto& states = Controller->States();
    // Clips run at their state's speed, but the cross-fade below counts plain seconds, so its
    // length does not depend on how fast the states play. Moving the clocks before testing
    // transitions lets exit times see this step.
    _time += seconds * states[static_cast<size_t>(_current)].Speed;
    if (InTransition()) {
        _fadeTime += seconds;
        _previousTime += seconds * states[static_cast<size_t>(_previous)].Speed;
    }

    // One transition per step at most, AnyState ones first: the controller lists them by state.
    const AnimatorTransition* taken = nullptr;
    const auto& transitions = Controller->Transitions();
    for (const int i : Controller->TransitionsTried(_current)) {
        if (Holds(transitions[static_cast<size_t>(i)])) {
            taken = &transitions[static_cast<size_t>(i)];
            break;
        }
    }
    if (taken != nullptr) {
        Take(*taken);
    }

    // Nothing reads the bones when nothing is drawn: the pose waits until someone asks for it.
    if (!Presentation::FramesDrawn()) {
        _poseStale = true;
        // The shared pointer keeps the controller alive until the pose is worked out, even if
        // Controller is replaced meanwhile. The comparison spares a reference count update on
        // steps where it is unchanged.
        if (_poseController != Controller) {
            _poseController = Controller;
        }
        return;
    }
    _poseStale = false;
    SamplePose(*Controller);
    ApplyPose();
}

const Pose& Animator::CurrentPose() const {
    // Samples once and then returns the stored pose until the next Advance. The bones are not
    // touched.
    if (_poseStale) {
        _poseStale = false;
        SamplePose(*_poseController);
    }
    return _pose;
}

void Animator::SamplePose(const AnimatorController& controller) const {
    const auto& states = controller.States();
    // Each clip samples into a pose at rest; the current one straight into the animator's own.
    _pose = Pose{};
    const AnimatorState& state = states[static_cast<size_t>(_current)];
    // A clip without a sampler leaves the bones at rest.
    if (state.Clip.Sample) {
        state.Clip.Sample(ClipTime(controller, _current, _time), _pose);
    }
    // InTransition also guarantees a fade duration above 0, which the division below depends on.
    if (InTransition() && _previous >= 0) {
        Pose before;
        const AnimatorState& previous = states[static_cast<size_t>(_previous)];
        if (previous.Clip.Sample) {
            previous.Clip.Sample(ClipTime(controller, _previous, _previousTime), before);
        }
        // Smoothstep keeps the hand-over from snapping at either end.
        const float w = _fadeTime / _fadeDuration;
        // Halfway through the weight is 0.5, but a quarter of the way in it is only 0.0625 * 2.5 =
        // 0.156.
        _pose = Pose::Blend(before, _pose, w * w * (3.0f - 2.0f * w));
    }
}

void Animator::ApplyPose() {
    // The bones are searched once, at the first drawn step, and their local transforms at that
    // moment become the rest pose. Bones added or renamed afterwards are not picked up.
    if (!_bonesBound) {
        _bonesBound = true;
        for (int b = 0; b < BoneCount; ++b) {
            if (Transform* t = FindDescendant(GetTransform(), BoneName(static_cast<Bone>(b)))) {
                _bones[static_cast<size_t>(b)] = {Ref<Transform>(t), t->LocalPosition, t->LocalRotation,
                                                  t->LocalScale};
            }
        }
    }
    for (size_t b = 0; b < _bones.size(); ++b) {
        BoneBinding& binding = _bones[b];
        Transform* t = binding.Target.Get();
        if (t == nullptr) {
            continue;
        }
        const BonePose& bone = _pose.Bones[b];
        // Composed from the stored rest transform, not the current one, so offsets and rotations
        // do not pile up from frame to frame. Other changes made to these local values are
        // overwritten at the next drawn step.
        t->LocalPosition = binding.RestPosition + bone.Offset;
        t->LocalRotation = binding.RestRotation * bone.Rotation;
        t->LocalScale = binding.RestScale * bone.Scale;
    }
}

void Animator::Update() {
    // A frame time of 0 still tests transitions and poses the bones, so a parameter set while time
    // stands still can change the state.
    Advance(Time::DeltaTime());
}

}  // namespace engine
