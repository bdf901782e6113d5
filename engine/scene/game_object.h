#pragma once

#include <cassert>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene;

/// An object of a scene: a name, a layer, an active flag, a Transform and a list of components.
/// GameObjects are owned by the scene manager and made with GameObject::Create or by copying a
/// template; keep a Ref<GameObject> to one you do not own. Main thread only.
class GameObject : public Object {
    struct Key {};

public:
    /// Use Create; the key keeps construction inside the scene manager.
    GameObject(Key, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    /// A new object in the active scene, under `parent` when given (local values at their defaults).
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);

    Transform& GetTransform() const { return *_transform; }

    int Layer() const { return _layer; }
    /// 0 to 31.
    void SetLayer(int layer);

    bool ActiveSelf() const { return _activeSelf; }
    /// Its own flag and every parent's.
    bool ActiveInHierarchy() const;
    /// Switches the object on or off; its behaviours and those below it get OnEnable / OnDisable at
    /// once, and the routines of every object that stops being active end for good.
    void SetActive(bool active);

    /// The scene the object belongs to (the survivors' scene once marked DontDestroyOnLoad).
    Scene& GetScene() const { return *_scene; }
    /// Keeps the object's whole tree alive across scene loads (applies to its root).
    void DontDestroyOnLoad();
    /// Starts a routine owned by this object (see engine/flow/routine.h).
    RoutineHandle StartRoutine(Routine routine);
    /// Stops every routine owned by this object.
    void StopAllRoutines();

    /// True between Destroy and the end of the frame.
    bool IsPendingDestroy() const { return _pendingDestroy; }
    /// Counts the times the object stopped being active in the hierarchy (routines use it).
    uint64_t Deactivations() const { return _deactivations; }

    /// Adds a component built from `args`. Behaviours of an active object get Awake and OnEnable at
    /// once, unless the object is being built by a template or a scene loader (then at its end).
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        static_assert(!std::is_same_v<T, Transform>, "every GameObject already has its Transform");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        AddComponent(std::unique_ptr<Component>(std::move(component)));
        return ref;
    }

    /// Makes room for `count` components in all (the Transform counted), for a builder that knows how
    /// many it will add; never shrinks the list.
    void ReserveComponents(size_t count);

    /// Attaches a component made elsewhere (copies of live objects use it); lifecycle as AddComponent.
    Component& AddComponent(std::unique_ptr<Component> component);

    /// The first component of type T (or derived from it) on this object, or null.
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components) {
            if (auto* t = detail::ComponentAs<T>(c.get()); t != nullptr) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (auto& c : _components) {
            if (auto* t = detail::ComponentAs<T>(c.get()); t != nullptr) {
                found.push_back(t);
            }
        }
        return found;
    }
    /// On this object or the nearest parent that has one. Inactive objects are passed over unless
    /// `includeInactive`.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (Transform* t = _transform; t != nullptr; t = t->Parent()) {
            GameObject& go = t->GetGameObject();
            if (includeInactive || go.ActiveInHierarchy()) {
                if (T* found = go.GetComponent<T>()) {
                    return found;
                }
            }
        }
        return nullptr;
    }
    /// On this object or below it, depth first in child order. Inactive objects (and what is below
    /// them) are passed over unless `includeInactive`.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) {
            return nullptr;
        }
        if (T* found = GetComponent<T>()) {
            return found;
        }
        for (Transform* child : _transform->Children()) {
            if (T* found = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class SceneManager;
    friend class Transform;
    friend class Behaviour;

    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) {
            return;
        }
        for (auto& c : _components) {
            if (auto* t = detail::ComponentAs<T>(c.get()); t != nullptr) {
                found.push_back(t);
            }
        }
        for (Transform* child : _transform->Children()) {
            child->GetGameObject().CollectInChildren(found, includeInactive);
        }
    }

    std::vector<std::unique_ptr<Component>> _components;
    Transform* _transform = nullptr;
    Scene* _scene = nullptr;
    int _layer = 0;
    bool _activeSelf = true;
    /// Last known ActiveInHierarchy, to notice when it changes.
    bool _wasActive = false;
    /// False while a template or scene loader is still building the object.
    bool _lifecycleReady = true;
    bool _pendingDestroy = false;
    /// ActiveInHierarchy's last answer, good while _activeVersion is HierarchyVersion: the renderers
    /// ask it of every object every frame, and most hierarchies are several levels deep. (Beside the
    /// other flags, so the object takes no room for padding.)
    mutable bool _activeInHierarchy = false;
    uint64_t _deactivations = 0;
    /// Place in creation order (from 1), given by the scene manager: its list of objects is in this order.
    uint64_t _serial = 0;
    mutable uint64_t _activeVersion = 0;
    /// Moves on whenever any object is switched on or off or gets another parent.
    static inline uint64_t HierarchyVersion = 1;
};

/// Destroys the object (and everything below it) or the component at the end of the frame: it stays
/// readable until then; its behaviours get OnDisable and OnDestroy; Refs to it read null afterwards.
/// Destroying twice is harmless.
void Destroy(GameObject& object);
void Destroy(Component& component);

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return _gameObject->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject->GetComponentInChildren<T>(includeInactive);
}

}  // namespace engine
