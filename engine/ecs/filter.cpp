#include "engine/ecs/filter.h"

namespace engine::ecs::detail {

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

void FilterData::Unlock() {
    --_locks;
    if (_locks > 0 || _queued.empty()) {
        return;
    }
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
    Members[at] = last;
    _position[last.Id] = at;
    Members.pop_back();
    _position[id] = Npos;
}

}  // namespace engine::ecs::detail
