#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Transform;

namespace detail {

/// A small number for each dynamic type of component (from 1, in the order first asked), so that what
/// is known about a kind can sit in a plain array.
uint32_t KindNumber(const std::type_info& kind);

/// For one target type: which kinds of component are one. A failing dynamic_cast walks the
/// component's whole class chain comparing type names, and the scene and the UI ask every frame whether
/// each component of an object is a RectTransform, a Clickable and so on; the answer never changes for
/// a kind, so it is worked out once. Main thread only, as the scene.
class KindMemo {
public:
    /// Whether components of kind `kind` are a target; `isOne` answers for `sample` the first time.
    bool Is(uint32_t kind, const Component& sample, bool (*isOne)(const Component&)) {
        if (kind < _answers.size() && _answers[kind] != Unknown) {
            return _answers[kind] == Yes;
        }
        return Learn(kind, isOne(sample));
    }

private:
    enum Answer : uint8_t { Unknown, No, Yes };
    bool Learn(uint32_t kind, bool isOne);

    std::vector<Answer> _answers;
};

/// The memo for target type T. A class member rather than a function's static, so that the every-frame
/// path carries no first-use guard.
template <class T>
struct KindsOf {
    static inline KindMemo Memo;
};

/// `component` as a T (a component type or an interface a component implements), or null: what
/// dynamic_cast<T*> answers, remembered per kind of component.
template <class T>
T* ComponentAs(Component* component);

}  // namespace detail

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
    /// The object's transform, kept at attaching: nearly every behaviour asks for it every frame.
    Transform& GetTransform() const { return *_transform; }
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

    template <class T>
    friend T* detail::ComponentAs(Component* component);

    /// This component's kind number (see detail::KindNumber), looked up the first time it is asked.
    uint32_t Kind() const {
        if (_kind == 0) {
            _kind = detail::KindNumber(typeid(*this));
        }
        return _kind;
    }

    GameObject* _gameObject = nullptr;
    Transform* _transform = nullptr;
    bool _pendingDestroy = false;
    mutable uint32_t _kind = 0;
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

template <class T>
T* detail::ComponentAs(Component* component) {
    if constexpr (std::is_base_of_v<T, Component>) {
        return component;
    } else {
        const bool isOne = KindsOf<T>::Memo.Is(component->Kind(), *component, [](const Component& c) {
            return dynamic_cast<const T*>(&c) != nullptr;
        });
        if (!isOne) {
            return nullptr;
        }
        if constexpr (std::is_base_of_v<Component, T>) {
            // Its dynamic type is a T, and a component's class chain has no virtual bases.
            return static_cast<T*>(component);
        } else {
            return dynamic_cast<T*>(component);
        }
    }
}

}  // namespace engine
