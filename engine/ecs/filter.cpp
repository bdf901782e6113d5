#include "engine/ecs/filter.h"

#include <algorithm>

namespace engine::ecs::detail {

FilterData::FilterData(uint32_t worldSlot, std::vector<PoolBase*> included, std::vector<PoolBase*> excluded)
    : WorldSlot(worldSlot), Included(std::move(included)), Excluded(std::move(excluded)) {
    for (const PoolBase* pool : Included) {
        if (!pool->IsTag) {
            _orderPool = pool;
            break;
        }
    }
}

Entity FilterData::EntityAt(int index) const {
    const FilterMember& m = Members[size_t(index)];
    return Entity(m.Id, m.Generation, WorldSlot);
}

void FilterData::Include(uint32_t id, uint32_t generation) {
    if (_locks > 0) {
        _queued.push_back({id, generation, true});
    } else {
        Insert(id, generation);
    }
}

void FilterData::Exclude(uint32_t id) {
    if (_locks > 0) {
        _queued.push_back({id, 0, false});
    } else {
        Erase(id);
    }
}

void FilterData::ApplyQueued() {
    // Each queued change records whether the entity matched right after a change of one of our
    // component types, so applying them in order ends with exactly the entities that match now.
    for (const Change& change : _queued) {
        if (change.Add) {
            Insert(change.Id, change.Generation);
        } else {
            Erase(change.Id);
        }
    }
    _queued.clear();
}

void FilterData::Insert(uint32_t id, uint32_t generation) {
    if (id >= _position.size()) {
        _position.resize(id + 1, Npos);
    }
    if (_position[id] != Npos) {
        Members[_position[id]].Generation = generation;
        return;
    }
    _position[id] = uint32_t(Members.size());
    Members.push_back({id, generation});
}

void FilterData::Erase(uint32_t id) {
    if (id >= _position.size() || _position[id] == Npos) {
        return;
    }
    // Swap with the last member: O(1); members keep their joining order only until a removal.
    const uint32_t at = _position[id];
    const FilterMember last = Members.back();
    if (at + 1 != Members.size()) {
        ++_disordered;
    }
    Members[at] = last;
    _position[last.Id] = at;
    Members.pop_back();
    _position[id] = Npos;
    if (Members.empty()) {
        _disordered = 0;
    }
}

void FilterData::Reorder() {
    _disordered = 0;
    // Keys are distinct (one slot per component, one id per entity) and, in a pool that keeps its
    // pages dense, not many more than the members: one pass over a table indexed by key sorts them.
    uint32_t maxKey = 0;
    for (const FilterMember& m : Members) {
        maxKey = std::max(maxKey, OrderKey(m.Id));
    }
    std::vector<FilterMember> ordered;
    ordered.reserve(Members.size());
    if (maxKey / 4 < Members.size()) {
        std::vector<uint32_t> byKey(size_t(maxKey) + 1, Npos);
        for (uint32_t i = 0; i < Members.size(); ++i) {
            byKey[OrderKey(Members[i].Id)] = i;
        }
        for (uint32_t i : byKey) {
            if (i != Npos) {
                ordered.push_back(Members[i]);
            }
        }
    } else {
        ordered = Members;
        std::sort(ordered.begin(), ordered.end(), [this](const FilterMember& a, const FilterMember& b) {
            return OrderKey(a.Id) < OrderKey(b.Id);
        });
    }
    Members = std::move(ordered);
    for (uint32_t i = 0; i < Members.size(); ++i) {
        _position[Members[i].Id] = i;
    }
}

}  // namespace engine::ecs::detail
