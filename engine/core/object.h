#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

namespace detail {
/// Shared between an object and every Ref to it; outlives the object so that a Ref can tell.
struct Life {
    bool Alive = true;
};
}  // namespace detail

/// Base of every scene object, behaviour and asset: an identity and a destroyed flag.
/// Copying an object gives the copy a new identity (templates copy live objects).
class Object {
public:
    Object();
    Object(const Object& other);
    Object& operator=(const Object& other);
    virtual ~Object();

    /// Unique for the whole process, never reused.
    uint64_t InstanceId() const { return _id; }
    /// True once the object has been destroyed (for scene objects: at the end of the frame of the Destroy).
    bool IsDestroyed() const { return !_life->Alive; }

    std::string Name;

    /// Marks the object dead for every Ref. Called by whoever owns the object when it is destroyed.
    void MarkDestroyed() { _life->Alive = false; }

private:
    template <class T>
    friend class Ref;

    uint64_t _id;
    std::shared_ptr<detail::Life> _life;
};

/// A non-owning handle to an Object that reads as null once the object is destroyed, even after its
/// memory is gone. Keep a Ref whenever you keep an object you do not own.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) {
        if (obj != nullptr) {
            const Object* base = obj;
            _life = base->_life;
            _ptr = obj;
        }
    }
    Ref(T& obj) : Ref(&obj) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The object, or null when it was never set or has been destroyed.
    T* Get() const { return _life && _life->Alive ? _ptr : nullptr; }
    bool Alive() const { return Get() != nullptr; }
    explicit operator bool() const { return Alive(); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    void Reset() {
        _life.reset();
        _ptr = nullptr;
    }

    /// Identity comparison; two dead refs to different objects are still different.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return _life == other._life;
    }
    bool operator==(std::nullptr_t) const { return !Alive(); }

private:
    template <class U>
    friend class Ref;

    std::shared_ptr<detail::Life> _life;
    T* _ptr = nullptr;
};

/// A Ref to an object that may be of a derived type; null when it is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.Get()));
}

}  // namespace engine
