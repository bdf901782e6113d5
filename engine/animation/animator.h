#pragma once

// A small animation controller: states that each play a clip, transitions between them gated by
// boolean parameters, triggers and exit times, and an Animator behaviour that runs a controller on
// the bones of its object.
//
//     auto controller = std::make_shared<AnimatorController>();
//     int idle = controller->AddState("Idle", HumanoidClips::Idle());
//     int run = controller->AddState("Run", HumanoidClips::Run());
//     controller->AddBool("Running");
//     controller->AddTransition(idle, run, {{Condition::If, "Running"}});
//     controller->AddTransition(run, idle, {{Condition::IfNot, "Running"}});
//     animator.Controller = controller;
//     animator.SetBool("Running", true);   // next Update cross-fades from Idle to Run
//
// A trigger is a boolean that a transition consumes: it stays set until a transition that asks for it
// fires. Parameters are named by text or by the hash of the name (Animator::StringToHash).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/pose.h"
#include "engine/core/object.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/transform.h"

namespace engine {

enum class ParameterKind { Bool, Trigger };

/// One test of a transition: a boolean parameter on (If) or off (IfNot), or a trigger set (If).
struct TransitionCondition {
    enum Kind { If, IfNot };
    Kind Test = If;
    std::string Parameter;
    /// Animator::StringToHash(Parameter), filled in by AddTransition.
    int32_t ParameterHash = 0;
    /// The parameter's index in the controller, filled in by AddTransition when the controller has it
    /// by then (-1: looked up by hash when tested).
    int ParameterIndex = -1;
};

struct AnimatorTransition {
    /// The state it leaves, or AnimatorController::AnyState.
    int From = 0;
    int To = 0;
    /// All must hold.
    std::vector<TransitionCondition> Conditions;
    /// Cross-fade time in seconds.
    float Duration = 0.15f;
    /// When set, the transition waits until the state has played this share of its clip's length
    /// (1 = the clip's end).
    std::optional<float> ExitTime;
};

struct AnimatorState {
    std::string Name;
    AnimationClip Clip;
    /// Playback rate; 2 plays the clip twice as fast.
    float Speed = 1.0f;
};

/// States, parameters and transitions, shared by every animator that plays it.
class AnimatorController {
public:
    static constexpr int AnyState = -1;

    /// Returns the state's index; the first state added is the one an animator starts in.
    int AddState(std::string name, AnimationClip clip, float speed = 1.0f);
    void AddBool(std::string name);
    void AddTrigger(std::string name);
    /// Transitions are tried in the order added, those from AnyState before the current state's own.
    void AddTransition(int from, int to, std::vector<TransitionCondition> conditions, float duration = 0.15f,
                       std::optional<float> exitTime = std::nullopt);

    const std::vector<AnimatorState>& States() const { return _states; }
    const std::vector<AnimatorTransition>& Transitions() const { return _transitions; }
    /// The state of that name, or -1.
    int FindState(std::string_view name) const;

    struct Parameter {
        std::string Name;
        int32_t Hash;
        ParameterKind Kind;
    };
    const std::vector<Parameter>& Parameters() const { return _parameters; }
    /// Index into Parameters() of the parameter with that hash, or -1.
    int FindParameter(int32_t hash) const;
    /// Indices into Transitions() of those an animator in `state` tries, in the order it tries them:
    /// the ones from AnyState, then the state's own, each in the order added.
    const std::vector<int>& TransitionsTried(int state) const { return _tried[static_cast<size_t>(state)]; }

private:
    /// Makes _tried again, for every state.
    void ListTransitionsTried();

    std::vector<AnimatorState> _states;
    std::vector<Parameter> _parameters;
    std::vector<AnimatorTransition> _transitions;
    std::vector<std::vector<int>> _tried;
};

/// Plays a controller on the bones found below its object: each Bone is the first descendant
/// named BoneName(bone), found when the animator first runs (so a copied figure drives its own
/// bones). Bones that are missing are left alone. Advances with the scaled frame time in Update.
class Animator : public Cloneable<Animator, Behaviour> {
public:
    Animator() = default;
    /// A copy keeps the controller and the parameter values but finds its own bones.
    Animator(const Animator& other);

    std::shared_ptr<const AnimatorController> Controller;

    /// A stable hash of a parameter name (32-bit FNV-1a), the same in every run.
    static int32_t StringToHash(std::string_view name);

    /// Setting an unknown parameter, or one of the other kind, is logged as a warning and ignored.
    void SetBool(std::string_view name, bool value);
    void SetBool(int32_t hash, bool value);
    bool GetBool(std::string_view name) const;
    bool GetBool(int32_t hash) const;
    void SetTrigger(std::string_view name);
    void SetTrigger(int32_t hash);
    void ResetTrigger(int32_t hash);
    /// Whether the trigger is set and waiting for a transition.
    bool IsTriggerSet(int32_t hash) const;

    /// The state playing (the one faded to, during a cross-fade); -1 without a controller.
    int CurrentState() const { return _current; }
    /// Its name, or empty.
    std::string_view CurrentStateName() const;
    /// Seconds since the current state began.
    float StateTime() const { return _time; }
    bool InTransition() const { return _fadeDuration > 0.0f && _fadeTime < _fadeDuration; }
    /// The pose of the animation where it stands: the one last put on the bones, or, while frames are
    /// not drawn, the one that would have been.
    const Pose& CurrentPose() const;

    /// Moves the animation on by `seconds`: takes a transition that holds, then poses the bones. While
    /// frames are not drawn (engine::Presentation) the bones are left alone and the pose is only
    /// worked out when asked for; the states, parameters and times move on all the same.
    void Advance(float seconds);

protected:
    void Update() override;

private:
    void Bind();
    void EnterState(int state);
    /// Index of the condition's parameter in the controller, or -1.
    int ParameterOf(const TransitionCondition& condition) const;
    bool Holds(const AnimatorTransition& transition) const;
    void Take(const AnimatorTransition& transition);
    float ClipTime(const AnimatorController& controller, int state, float time) const;
    int ParameterIndex(int32_t hash, ParameterKind kind, std::string_view operation) const;
    /// Samples the playing clips of `controller`, blended during a cross-fade, into _pose.
    void SamplePose(const AnimatorController& controller) const;
    void ApplyPose();

    struct BoneBinding {
        Ref<Transform> Target;
        glm::vec3 RestPosition{0.0f};
        glm::quat RestRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 RestScale{1.0f};
    };

    std::vector<uint8_t> _values;
    const AnimatorController* _bound = nullptr;
    bool _bonesBound = false;
    std::array<BoneBinding, BoneCount> _bones{};
    int _current = -1;
    float _time = 0.0f;
    int _previous = -1;
    float _previousTime = 0.0f;
    float _fadeTime = 0.0f;
    float _fadeDuration = 0.0f;
    /// Worked out lazily while frames are not drawn: _poseStale says it is behind the times, and
    /// _poseController holds the controller its states belong to (Controller may be changed meanwhile).
    mutable Pose _pose;
    mutable bool _poseStale = false;
    std::shared_ptr<const AnimatorController> _poseController;
};

}  // namespace engine
