#include "engine/scene/behaviour.h"

#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

RoutineHandle Behaviour::StartRoutine(Routine routine) {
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
        _awoken = true;
        SceneManager::Guard("Awake", [this] { Awake(); });
        if (_dying) {
            return;
        }
        objectActive = object.ActiveInHierarchy();
    }
    bool on = objectActive && _enabled && _awoken;
    if (on && !_on) {
        _on = true;
        SceneManager::Guard("OnEnable", [this] { OnEnable(); });
    } else if (!on && _on) {
        _on = false;
        SceneManager::Guard("OnDisable", [this] { OnDisable(); });
    }
}

void Behaviour::DisableForDestroy() {
    _dying = true;
    if (_on) {
        _on = false;
        SceneManager::Guard("OnDisable", [this] { OnDisable(); });
    }
}

}  // namespace engine
