#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/ecs/entity.h"
#include "engine/ecs/storage.h"

namespace engine::ecs {

template <class IncList, class ExcList>
class Filter;

/// One component of an entity, type-erased, as the state dump sees it.
struct ComponentRecord {
    uint32_t TypeId;
    /// The C++ name of the type (the dump prefers a registered name).
    std::string_view TypeName;
    bool IsTag;
    const void* Data;
};

/// Holds entities and their components, and keeps every filter made on it up to date.
/// Entities and components live until deleted or until the world is destroyed; destroying the
/// world destroys all its entities (their handles read as dead) and all its filters.
/// Main thread only. The world is an Object, so it can be registered in Services.
class World : public Object {
public:
    World();
    ~World() override;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Entity NewEntity();
    bool IsAlive(Entity e) const;

    /// Get-or-add: see Entity::Get.
    template <class T>
    T& Get(Entity e);
    template <class T>
    bool Has(Entity e) const;
    /// No effect when the entity has no T.
    template <class T>
    void Del(Entity e);
    /// Removes every component and frees the id; the handle and its copies go stale.
    void Destroy(Entity e);

    /// Number of live entities.
    int EntityCount() const { return _aliveCount; }
    /// Every live entity, in id order.
    std::vector<Entity> Entities() const;
    /// Every component of a live entity, in component type order.
    std::vector<ComponentRecord> ComponentsOf(Entity e) const;

private:
    template <class IncList, class ExcList>
    friend class Filter;
    friend class Entity;

    struct Slot {
        uint32_t Generation = 0;
        bool Alive = false;
    };

    /// Stops the program when `e` is not a live entity of this world; the check is inline, as every
    /// component access makes it.
    void RequireAlive(Entity e, const char* operation) const {
        if (!IsAlive(e)) [[unlikely]] {
            FailDead(e, operation);
        }
    }
    [[noreturn]] void FailDead(Entity e, const char* operation) const;
    bool IsCurrent(const detail::FilterMember& m) const {
        return m.Id < _slots.size() && _slots[m.Id].Alive && _slots[m.Id].Generation == m.Generation;
    }

    template <class T>
    detail::Pool<T>& PoolOf() {
        const uint32_t type = detail::ComponentTypeId<T>();
        if (type >= _pools.size()) {
            _pools.resize(type + 1);
        }
        if (!_pools[type]) {
            _pools[type] = std::make_unique<detail::Pool<T>>(type);
        }
        return static_cast<detail::Pool<T>&>(*_pools[type]);
    }
    template <class T>
    const detail::Pool<T>* FindPool() const {
        const uint32_t type = detail::ComponentTypeId<T>();
        return type < _pools.size() ? static_cast<const detail::Pool<T>*>(_pools[type].get()) : nullptr;
    }

    void Added(detail::PoolBase& pool, uint32_t id);
    void Removed(detail::PoolBase& pool, uint32_t id);
    /// The shared filter data for these pools, made and filled on first request.
    detail::FilterData& FilterFor(std::vector<detail::PoolBase*> included,
                                  std::vector<detail::PoolBase*> excluded);

    uint32_t _worldSlot;
    std::vector<Slot> _slots;
    std::vector<uint32_t> _freeIds;
    int _aliveCount = 0;
    std::vector<std::unique_ptr<detail::PoolBase>> _pools;
    std::vector<std::unique_ptr<detail::FilterData>> _filters;
};

inline bool World::IsAlive(Entity e) const {
    return e._world == _worldSlot && e._id < _slots.size() && _slots[e._id].Alive &&
           _slots[e._id].Generation == e._generation;
}

inline World& Entity::WorldFor(const char* operation) const {
    World* world = detail::WorldInSlot(_world);
    if (world == nullptr) [[unlikely]] {
        FailNoWorld(operation);
    }
    return *world;
}

template <class T>
T& World::Get(Entity e) {
    detail::CheckComponentType<T>();
    RequireAlive(e, "Get");
    detail::Pool<T>& pool = PoolOf<T>();
    if (pool.Has(e._id)) {
        return pool.At(e._id);
    }
    T& component = pool.Add(e._id);
    Added(pool, e._id);
    return component;
}

template <class T>
bool World::Has(Entity e) const {
    detail::CheckComponentType<T>();
    RequireAlive(e, "Has");
    const detail::Pool<T>* pool = FindPool<T>();
    return pool != nullptr && pool->Has(e._id);
}

template <class T>
void World::Del(Entity e) {
    detail::CheckComponentType<T>();
    RequireAlive(e, "Del");
    const uint32_t type = detail::ComponentTypeId<T>();
    if (type >= _pools.size() || !_pools[type] || !_pools[type]->Has(e._id)) {
        return;
    }
    _pools[type]->Remove(e._id);
    Removed(*_pools[type], e._id);
}

template <class T>
T& Entity::Get() const {
    return WorldFor("Get").Get<T>(*this);
}

template <class T>
bool Entity::Has() const {
    return WorldFor("Has").Has<T>(*this);
}

template <class T>
void Entity::Del() const {
    WorldFor("Del").Del<T>(*this);
}

}  // namespace engine::ecs
