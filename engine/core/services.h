#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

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
        // Swapped in, so the old entry is let go after the table is consistent again.
        std::swap(Slot<T>(), entry);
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
        // Swapped in, so the old entry is let go after the table is consistent again.
        std::swap(Slot<T>(), entry);
    }

    /// The registered and live instance of T, or null.
    template <class T>
    static T* Get() {
        const std::size_t id = IdOf<T>();
        auto& table = Table();
        if (id >= table.size()) {
            return nullptr;
        }
        const Entry& entry = table[id];
        if (entry.ptr == nullptr || (entry.isObject && !entry.ref.Alive())) {
            return nullptr;
        }
        return static_cast<T*>(entry.ptr);
    }

    template <class T>
    static bool Has() {
        return Get<T>() != nullptr;
    }

    template <class T>
    static void Clear() {
        const std::size_t id = IdOf<T>();
        auto& table = Table();
        if (id < table.size()) {
            Entry old = std::move(table[id]);
            table[id] = Entry{};
        }
    }

    /// Forgets every registration (tests, and the end of the process).
    static void ClearAll() {
        // Moved out first: an owner's destructor may itself look services up or clear them.
        auto old = std::move(Table());
        Table().clear();
    }

private:
    struct Entry {
        std::shared_ptr<void> owner;
        Ref<Object> ref;
        void* ptr = nullptr;
        bool isObject = false;
    };

    /// Entries by type id; a type's id is handed out the first time the type is used, so a lookup
    /// is an index rather than a hash of the type's name.
    static std::vector<Entry>& Table() {
        static std::vector<Entry> table;
        return table;
    }

    static std::size_t NextId() {
        static std::size_t next = 0;
        return next++;
    }

    template <class T>
    static std::size_t IdOf() {
        // const T and T share a registration, as they do for typeid.
        if constexpr (!std::is_same_v<T, std::remove_cv_t<T>>) {
            return IdOf<std::remove_cv_t<T>>();
        } else {
            static const std::size_t id = NextId();
            return id;
        }
    }

    template <class T>
    static Entry& Slot() {
        const std::size_t id = IdOf<T>();
        auto& table = Table();
        if (id >= table.size()) {
            table.resize(id + 1);
        }
        return table[id];
    }
};

}  // namespace engine
