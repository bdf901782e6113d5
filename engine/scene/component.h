#pragma once

#include <memory>

#include "engine/core/object.h"

namespace engine {

class Behaviour;
class GameObject;
class Transform;

/// A piece of a GameObject: the Transform, behaviours, colliders, renderers. Owned by its GameObject
/// and destroyed with it; keep a Ref<T> to one you do not own.
class Component : public Object {
public:
    Component() = default;
    /// A copy belongs to no object until it is attached (Clone of a GameObject does that).
    Component(const Component& other) : Object(other) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    /// True between Destroy (of it or its object) and the end of the frame.
    bool IsPendingDestroy() const { return _pendingDestroy; }

    /// Shortcuts to the same calls on the object (defined in game_object.h).
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    /// A copy of this component with its values, for copying a live object. Components that cannot
    /// be copied return null and are left out of the copy; derive from Cloneable to opt in.
    virtual std::unique_ptr<Component> CloneComponent() const { return nullptr; }

    /// This component as a behaviour, or null: cheaper than a cast, which the scene makes often.
    virtual Behaviour* AsBehaviour() { return nullptr; }

protected:
    /// Called right after the component is attached to its object (it may not be awake yet).
    virtual void OnAttached() {}
    /// Called right before the component is freed (after OnDestroy for behaviours).
    virtual void OnDetaching() {}

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Behaviour;

    GameObject* _gameObject = nullptr;
    bool _pendingDestroy = false;
};

/// Opts a component into copying: `class Label : public Cloneable<Label, Behaviour> { ... };`.
/// The copy is made with the copy constructor, so Refs to other objects keep pointing at the same
/// objects; a component that must adjust them overrides CloneComponent itself.
template <class Derived, class Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> CloneComponent() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace engine
