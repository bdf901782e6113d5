#pragma once

#include <cassert>
#include <cstddef>
#include <tuple>

#include "engine/ecs/world.h"

namespace engine::ecs {

/// The included component types of a filter (one to four).
template <class... T>
struct Inc {};
/// The excluded component types of a filter (none to two).
template <class... T>
struct Exc {};

/// Holds a filter locked for as long as it lives and counts from 0 to the member count taken
/// when it was made: `for (int i : filter.Walk()) { ... }`. While any walk of a filter is under
/// way, changes that would add entities to it or take entities out of it wait and are applied in
/// the order they happened when the last walk ends, so a walk never skips nor repeats an entity.
/// Other filters change at once.
class FilterWalk {
public:
    struct Iterator {
        int Index;
        int operator*() const { return Index; }
        Iterator& operator++() {
            ++Index;
            return *this;
        }
        bool operator==(const Iterator&) const = default;
    };

    explicit FilterWalk(detail::FilterData& data) : _data(data), _count(int(data.Members.size())) {
        _data.Lock();
    }
    ~FilterWalk() { _data.Unlock(); }
    FilterWalk(const FilterWalk&) = delete;
    FilterWalk& operator=(const FilterWalk&) = delete;

    /// The member count when the walk started.
    int Count() const { return _count; }
    Iterator begin() const { return {0}; }
    Iterator end() const { return {_count}; }

private:
    detail::FilterData& _data;
    int _count;
};

template <class IncList, class ExcList = Exc<>>
class Filter;

/// The entities of a world that have every included and none of the excluded components, e.g.
/// `Filter<Inc<SplineRef, SplinePosition, Moving>, Exc<Stopped>>`. A filter is a light handle:
/// copies share the same members, and two filters of the same types on one world are the same
/// filter. Systems declare filters as fields and get them bound by injection; elsewhere construct
/// one from the world. Membership is kept up to date as components come and go, never rebuilt.
template <class... I, class... X>
class Filter<Inc<I...>, Exc<X...>> {
    static_assert(sizeof...(I) >= 1 && sizeof...(I) <= 4, "a filter includes one to four component types");
    static_assert(sizeof...(X) <= 2, "a filter excludes at most two component types");
    static_assert(detail::AllDistinct<I..., X...>(),
                  "a component type appears twice in a filter (included twice, or included and excluded)");

public:
    /// Unbound; bound by the systems' injection or by assigning a filter made from a world.
    Filter() = default;
    explicit Filter(World& world)
        : _world(&world), _worldSlot(world._worldSlot), _pools(&world.PoolOf<I>()...) {
        (detail::CheckComponentType<I>(), ...);
        (detail::CheckComponentType<X>(), ...);
        _data = &world.FilterFor({&world.PoolOf<I>()...}, {&world.PoolOf<X>()...});
    }

    bool IsBound() const { return _data != nullptr; }

    /// Number of members; inside a walk, the count when the walk started.
    int Count() const { return int(Data().Members.size()); }
    bool IsEmpty() const { return Count() == 0; }

    /// Locks the filter for a walk over its members by index: `for (int i : filter.Walk())`.
    FilterWalk Walk() const { return FilterWalk(Data()); }

    /// The member at an index. During a walk it may be an entity destroyed by that walk: check IsAlive().
    Entity EntityAt(int index) const {
        assert(index >= 0 && index < Count() && "filter index out of range");
        return _data->EntityAt(index);
    }

    /// The first to fourth included component of the member at an index. A walk that deletes a
    /// component from, or destroys, another member must check `EntityAt(i).Has<T>()` before
    /// reading that member: it stays in the walk but its component is gone.
    auto& Get1(int index) const { return Component<0>(index); }
    auto& Get2(int index) const requires(sizeof...(I) >= 2) { return Component<1>(index); }
    auto& Get3(int index) const requires(sizeof...(I) >= 3) { return Component<2>(index); }
    auto& Get4(int index) const requires(sizeof...(I) >= 4) { return Component<3>(index); }

private:
    detail::FilterData& Data() const {
        if (_data == nullptr) {
            detail::Fail(
                "filter used before it was bound: name it in the system's Inject, or make it from a world");
        }
        if (WorldSlotIsGone()) {
            detail::Fail("filter used after its world was destroyed");
        }
        return *_data;
    }
    bool WorldSlotIsGone() const { return detail::WorldInSlot(_worldSlot) != _world; }

    template <size_t N>
    auto& Component(int index) const {
        assert(_data != nullptr && "filter used before it was bound");
        assert(index >= 0 && size_t(index) < _data->Members.size() && "filter index out of range");
        const detail::FilterMember& member = _data->Members[size_t(index)];
        auto* pool = std::get<N>(_pools);
        // A member can only have lost a component when this filter has changes waiting.
        assert((!_data->HasQueuedChanges() || (pool->Has(member.Id) && _world->IsCurrent(member))) &&
               "component read through a filter after this walk deleted it or destroyed its entity");
        return pool->At(member.Id);
    }

    detail::FilterData* _data = nullptr;
    World* _world = nullptr;
    uint32_t _worldSlot = detail::NoWorld;
    std::tuple<detail::Pool<I>*...> _pools{};
};

}  // namespace engine::ecs
