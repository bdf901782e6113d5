/*
 * Keeps entity slots, component pools and filters in step. A handle is an id and a generation
 * checked against _slots, in a world found through the table of worlds. When a component comes or
 * goes, the pool changes first and then Added or Removed tells the filters registered on that
 * pool, so their matching sees the new state. FilterFor does that registering and fills a new
 * filter from the entities already there.
 */
#include "engine/ecs/world.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/ecs/filter.h"

#if defined(__GNUG__)
#include <cxxabi.h>
#endif

namespace engine::ecs {

namespace detail {

void Fail(std::string_view message) {
    Log::Error(fmt::format("ecs: {}", message));
    std::fflush(stderr);
    std::abort();
}

std::string Demangle(const char* mangledName) {
#if defined(__GNUG__)
    int status = 0;
    // The demangler returns a malloc'd buffer, hence free as the deleter; the returned string is a
    // copy.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangledName, nullptr, nullptr, &status),
                                                std::free);
    if (status == 0 && name) {
        return name.get();
    }
#endif
    return mangledName;
}

uint32_t NextComponentTypeId() {
    // Ids follow the order in which types are first asked for, so they can differ between runs.
    static uint32_t next = 0;
    return next++;
}

}  // namespace detail

bool Entity::IsAlive() const {
    const World* world = detail::WorldInSlot(_world);
    return world != nullptr && world->IsAlive(*this);
}

World* Entity::GetWorld() const {
    return detail::WorldInSlot(_world);
}

void Entity::FailNoWorld(const char* operation) const {
    detail::Fail(fmt::format("{} on entity {}:{} whose world is {}", operation, _id, _generation,
                             _world == detail::NoWorld ? "none (a null handle)" : "destroyed"));
}

void Entity::Destroy() const {
    WorldFor("Destroy").Destroy(*this);
}

World::World() : _worldSlot(uint32_t(detail::WorldTable.size())) {
    detail::WorldTable.push_back(this);
}

World::~World() {
    for (const auto& filter : _filters) {
        // A walk holds a reference to its filter and unlocks it at the end, so the filter must
        // outlive it.
        if (filter->IsLocked()) {
            detail::Fail("world destroyed while one of its filters is being walked");
        }
    }
    // Cleared before the members are destroyed, so a component whose destructor consults a handle
    // already finds no world.
    detail::WorldTable[_worldSlot] = nullptr;
}

Entity World::NewEntity() {
    uint32_t id;
    if (!_freeIds.empty()) {
        id = _freeIds.back();
        _freeIds.pop_back();
    } else {
        id = uint32_t(_slots.size());
        _slots.emplace_back();
    }
    _slots[id].Alive = true;
    ++_aliveCount;
    return Entity(id, _slots[id].Generation, _worldSlot);
}

void World::FailDead(Entity e, const char* operation) const {
    if (e._world != _worldSlot) {
        detail::Fail(fmt::format("{} on entity {}:{} of another world", operation, e._id, e._generation));
    }
    detail::Fail(
        fmt::format("{} on dead entity {}:{} (destroyed; check IsAlive() before using a kept handle)",
                    operation, e._id, e._generation));
}

void World::Destroy(Entity e) {
    RequireAlive(e, "Destroy");
    // Visiting IncludedBy alone reaches every filter the entity is in, since a filter includes at
    // least one type and a member has them all. Repeated excludes do nothing.
    for (const auto& pool : _pools) {
        if (pool && pool->Has(e._id)) {
            pool->Remove(e._id);
            // A dying entity only leaves filters: it must not pass through one that excluded a
            // component it is losing.
            for (detail::FilterData* filter : pool->IncludedBy) {
                filter->Exclude(e._id);
            }
        }
    }
    Slot& slot = _slots[e._id];
    slot.Alive = false;
    // Makes old handles stale: after 5:0 is destroyed, the next entity to get id 5 is 5:1, and 5:0
    // no longer matches.
    ++slot.Generation;
    _freeIds.push_back(e._id);
    --_aliveCount;
}

std::vector<Entity> World::Entities() const {
    std::vector<Entity> entities;
    entities.reserve(size_t(_aliveCount));
    for (uint32_t id = 0; id < _slots.size(); ++id) {
        if (_slots[id].Alive) {
            entities.push_back(Entity(id, _slots[id].Generation, _worldSlot));
        }
    }
    return entities;
}

std::vector<ComponentRecord> World::ComponentsOf(Entity e) const {
    RequireAlive(e, "ComponentsOf");
    std::vector<ComponentRecord> records;
    for (const auto& pool : _pools) {
        // Pools are indexed by process-wide type id, so a null entry is a type this world has not
        // used.
        if (pool && pool->Has(e._id)) {
            records.push_back({pool->TypeId, pool->TypeName, pool->IsTag, pool->Raw(e._id)});
        }
    }
    return records;
}

void World::Added(detail::PoolBase& pool, uint32_t id) {
    const uint32_t generation = _slots[id].Generation;
    for (detail::FilterData* filter : pool.IncludedBy) {
        if (filter->Matches(id)) {
            filter->Include(id, generation);
        }
    }
    // A filter including Moving and excluding Stopped loses its entity here when Stopped is added.
    for (detail::FilterData* filter : pool.ExcludedBy) {
        filter->Exclude(id);
    }
}

void World::Removed(detail::PoolBase& pool, uint32_t id) {
    const uint32_t generation = _slots[id].Generation;
    for (detail::FilterData* filter : pool.IncludedBy) {
        filter->Exclude(id);
    }
    // Losing an excluded type can admit an entity: with Stopped deleted, one that still has Moving
    // now matches.
    for (detail::FilterData* filter : pool.ExcludedBy) {
        if (filter->Matches(id)) {
            filter->Include(id, generation);
        }
    }
}

detail::FilterData& World::FilterFor(std::vector<detail::PoolBase*> included,
                                     std::vector<detail::PoolBase*> excluded) {
    const auto byType = [](const detail::PoolBase* a, const detail::PoolBase* b) {
        return a->TypeId < b->TypeId;
    };
    // Sorted so that the same types named in another order find the same filter. Comparing
    // pointers is enough, as a world has one pool per type.
    std::sort(included.begin(), included.end(), byType);
    std::sort(excluded.begin(), excluded.end(), byType);
    for (const auto& filter : _filters) {
        if (filter->Included == included && filter->Excluded == excluded) {
            return *filter;
        }
    }
    auto& filter =
        *_filters.emplace_back(std::make_unique<detail::FilterData>(_worldSlot, included, excluded));
    for (detail::PoolBase* pool : included) {
        pool->IncludedBy.push_back(&filter);
    }
    for (detail::PoolBase* pool : excluded) {
        pool->ExcludedBy.push_back(&filter);
    }
    // Entities made earlier raise no further Added call for components they already have, so they
    // are collected here once.
    for (uint32_t id = 0; id < _slots.size(); ++id) {
        if (_slots[id].Alive && filter.Matches(id)) {
            filter.Include(id, _slots[id].Generation);
        }
    }
    return filter;
}

}  // namespace engine::ecs
