#pragma once

#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "engine/core/object.h"

namespace engine {

/// The per-type service registry. `Get<T>()` returns the registered instance or null and never
/// creates one; `Set<T>(obj)` replaces what was there. An `Object` is held through a Ref, so a
/// registered scene object that has been destroyed reads as not registered. Plain records may be
/// handed over as a shared_ptr, which the registry then keeps alive. Main thread only.
class Services {
public:
    /// Registers a non-owned object; it stays registered while it is alive. Null unregisters.
    template <class T>
    static void Set(T* obj) {
        static_assert(std::is_base_of_v<Object, T>,
                      "Set(T*) needs an Object; hand plain records over as shared_ptr");
        if (obj == nullptr) {
            Clear<T>();
            return;
        }
        Entry entry;
        entry.ref = Ref<Object>(static_cast<Object*>(obj));
        entry.ptr = obj;
        entry.isObject = true;
        Table()[typeid(T)] = std::move(entry);
    }

    /// Registers and keeps alive `obj` (an Object registered this way still reads as null once destroyed).
    template <class T>
    static void Set(std::shared_ptr<T> obj) {
        if (!obj) {
            Clear<T>();
            return;
        }
        Entry entry;
        entry.ptr = obj.get();
        if constexpr (std::is_base_of_v<Object, T>) {
            entry.ref = Ref<Object>(static_cast<Object*>(obj.get()));
            entry.isObject = true;
        }
        entry.owner = std::move(obj);
        Table()[typeid(T)] = std::move(entry);
    }

    /// The registered and live instance of T, or null.
    template <class T>
    static T* Get() {
        auto& table = Table();
        auto it = table.find(typeid(T));
        if (it == table.end()) {
            return nullptr;
        }
        if (it->second.isObject && !it->second.ref.Alive()) {
            return nullptr;
        }
        return static_cast<T*>(it->second.ptr);
    }

    template <class T>
    static bool Has() {
        return Get<T>() != nullptr;
    }

    template <class T>
    static void Clear() {
        Table().erase(typeid(T));
    }

    /// Forgets every registration (tests, and the end of the process).
    static void ClearAll() { Table().clear(); }

private:
    struct Entry {
        std::shared_ptr<void> owner;
        Ref<Object> ref;
        void* ptr = nullptr;
        bool isObject = false;
    };

    static std::unordered_map<std::type_index, Entry>& Table() {
        static std::unordered_map<std::type_index, Entry> table;
        return table;
    }
};

}  // namespace engine
