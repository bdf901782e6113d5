/*
 * Starts and stops routines for game objects and behaviours, and drives a behaviour's Awake,
 * OnEnable and OnDisable. Both kinds of start share one helper, which ties the routine to its
 * object staying active. Refresh compares the state a behaviour should be in with the one it last
 * took, so a callback runs only on a change, until DisableForDestroy ends that for good.
 */
#include "engine/scene/behaviour.h"

#include <cassert>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

namespace {

RoutineHandle Start(GameObject& owner, Behaviour* startedBy, Routine routine) {
    assert(routine.Valid() && "StartRoutine needs a routine (the result of calling a coroutine function)");
    if (owner.IsDestroyed() || !owner.ActiveInHierarchy()) {
        Log::Error(fmt::format("StartRoutine: '{}' is not active, so the routine does not run", owner.Name));
        return {};
    }
    detail::RoutineOwner who;
    who.Owner = Ref<Object>(owner);
    who.Id = owner.InstanceId();
    if (startedBy != nullptr) {
        who.StartedBy = Ref<Object>(startedBy);
        who.HasStarter = true;
    }
    // The routine ends for good the first time its object stops being active, even if it is
    // active again by the next frame.
    who.StillRuns = [object = Ref<GameObject>(owner), deactivations = owner.Deactivations()] {
        // With a count of 3 at the start, the routine ends once the object's count reads 4,
        // whatever its state then.
        return object && object->Deactivations() == deactivations;
    };
    return detail::StartOwnedRoutine(std::move(who), std::move(routine));
}

}  // namespace

RoutineHandle StartRoutine(GameObject& owner, Routine routine) {
    return Start(owner, nullptr, std::move(routine));
}

RoutineHandle StartRoutine(Behaviour& owner, Routine routine) {
    return Start(owner.GetGameObject(), &owner, std::move(routine));
}

void StopAllRoutines(const GameObject& owner) {
    // Start records this id whether or not a behaviour started the routine, so the object's id
    // covers both kinds.
    detail::StopRoutinesOwnedBy(owner.InstanceId());
}

void StopAllRoutines(const Behaviour& owner) {
    detail::StopRoutinesStartedBy(owner);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    // Without engine:: the name would find this method instead of the free function.
    return engine::StartRoutine(*this, std::move(routine));
}

void Behaviour::StopAllRoutines() {
    engine::StopAllRoutines(*this);
}

void Behaviour::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    if (_gameObject != nullptr) {
        Refresh();
    }
}

void Behaviour::Refresh() {
    GameObject& object = GetGameObject();
    if (_dying || !object._lifecycleReady || IsDestroyed()) {
        return;
    }
    bool objectActive = object.ActiveInHierarchy();
    if (objectActive && !_awoken) {
        // Set before the call, so that a Refresh from inside Awake doesn't run Awake again.
        _awoken = true;
        SceneManager::Guard("Awake", [this] { Awake(); });
        if (_dying) {
            return;
        }
        // Awake may have switched the object off, so the earlier answer is stale.
        objectActive = object.ActiveInHierarchy();
    }
    bool on = objectActive && _enabled && _awoken;
    if (on && !_on) {
        // Set before the callback: if OnEnable calls SetEnabled(false), the nested Refresh sees
        // the behaviour as on and runs OnDisable.
        _on = true;
        ++s_turnedOn;
        SceneManager::Guard("OnEnable", [this] { OnEnable(); });
    } else if (!on && _on) {
        _on = false;
        SceneManager::Guard("OnDisable", [this] { OnDisable(); });
    }
}

void Behaviour::DisableForDestroy() {
    // Comes first so that OnDisable can't turn the behaviour on again: Refresh returns early from
    // here on.
    _dying = true;
    if (_on) {
        _on = false;
        SceneManager::Guard("OnDisable", [this] { OnDisable(); });
    }
}

}  // namespace engine
