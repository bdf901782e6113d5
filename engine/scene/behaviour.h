#pragma once

#include <cstdint>

#include "engine/flow/routine.h"
#include "engine/scene/component.h"

namespace engine {

class Collider;
class GameObject;

/// A component with a lifecycle, called by the engine in the frame order:
/// Awake (when its object first becomes active after creation or template copy), OnEnable (each
/// time it becomes active and enabled), Start (once, just before its first Update), Update (every
/// frame while active and enabled, step 4), OnDisable (when it stops being active or enabled, also
/// before destruction), OnDestroy (when destroyed, if it was awake).
/// An exception escaping one of these is written to the log and the frame goes on.
class Behaviour : public Component {
public:
    Behaviour() = default;
    /// A copy starts a fresh lifecycle: not awake, not started.
    Behaviour(const Behaviour& other)
        : Component(other), _enabled(other._enabled), _updateOnlyWhenDrawn(other._updateOnlyWhenDrawn) {}

    Behaviour* AsBehaviour() final { return this; }

    bool Enabled() const { return _enabled; }
    /// Switches the behaviour on or off; OnEnable / OnDisable run at once when that changes its state.
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy (and awake): it gets Update.
    bool IsActiveAndEnabled() const { return _on; }
    bool HasStarted() const { return _started; }

    /// Starts a routine owned by this behaviour's object (see engine/flow/routine.h); it also stops
    /// when this behaviour is destroyed.
    RoutineHandle StartRoutine(Routine routine);
    /// Stops the routines this behaviour started.
    void StopAllRoutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    /// Every frame while on. The base does nothing and tells the scene so, which then stops calling
    /// it: overrides never call it.
    virtual void Update() { _updateIsEmpty = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// Frame step 3, on the behaviours of a trigger collider's object: `other` started to overlap the
    /// trigger's volume (OnTriggerEnter) or stopped overlapping it (OnTriggerExit). See
    /// engine/physics/physics.h.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }

    /// For a behaviour whose Update only changes what is drawn (a decoration's turn, a label turned to
    /// the camera), called from its constructor: while frames are not drawn (engine::Presentation) the
    /// scene passes over its Update. Start and the rest of the lifecycle run as usual.
    void UpdateOnlyWhenDrawn() { _updateOnlyWhenDrawn = true; }

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Physics;

    /// Brings the lifecycle in line with the object's state: Awake, OnEnable or OnDisable as due.
    void Refresh();
    /// Runs OnDisable (when on) and marks the behaviour as going away, so nothing re-enables it.
    void DisableForDestroy();

    /// Counts every time a behaviour turns on: while it stands still, no behaviour that was off is on.
    static inline uint64_t s_turnedOn = 0;

    bool _enabled = true;
    bool _awoken = false;
    bool _on = false;
    bool _started = false;
    bool _dying = false;
    bool _updateIsEmpty = false;
    bool _updateOnlyWhenDrawn = false;
    /// Place in creation order, given when the behaviour joins the scene: the order of Update.
    uint64_t _order = 0;
};

/// Starts `routine` on `owner` (which must be active in the hierarchy; otherwise an error is logged and
/// nothing runs). Starting the same routine function twice gives two independent routines. It stops
/// for good when its object is deactivated or destroyed.
RoutineHandle StartRoutine(GameObject& owner, Routine routine);
/// As above, owned by the behaviour's object and also stopped when the behaviour is destroyed.
RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
void StopAllRoutines(const GameObject& owner);
void StopAllRoutines(const Behaviour& owner);

}  // namespace engine
