#pragma once

// How a world stores its components and the members of its filters. Internal to engine/ecs: game
// code goes through World, Entity and Filter.

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine::ecs {
class Entity;
class World;
}  // namespace engine::ecs

namespace engine::ecs::detail {

inline constexpr uint32_t Npos = 0xFFFFFFFFu;

/// Stops the program with a message on stderr and in the log: for programmer errors that must not
/// run on in any build (a dead handle used, a missing injection).
[[noreturn]] void Fail(std::string_view message);

/// A readable name of a C++ type, for messages and the state dump.
std::string Demangle(const char* mangledName);

uint32_t NextComponentTypeId();

/// Every world ever made, by slot; a destroyed world leaves a null behind and its slot is never
/// reused, so a handle into it keeps reading as dead. One pointer per world made (one per level).
/// Kept in the header: every component access of a handle looks its world up here.
inline std::vector<World*> WorldTable;

/// The live world in a slot of the table of worlds, or null once it is destroyed.
inline World* WorldInSlot(uint32_t slot) {
    return slot < WorldTable.size() ? WorldTable[slot] : nullptr;
}

/// Process-wide id of a component type; ids are small and dense, so a world indexes its pools by them.
template <class T>
uint32_t ComponentTypeId() {
    static const uint32_t id = NextComponentTypeId();
    return id;
}

template <class T>
constexpr void CheckComponentType() {
    static_assert(std::is_object_v<T> && !std::is_const_v<T> && !std::is_volatile_v<T>,
                  "a component is a plain, non-const struct type");
    static_assert(std::is_default_constructible_v<T>,
                  "a component needs a default constructor (it is added zeroed)");
    static_assert(std::is_move_assignable_v<T>,
                  "a component must be assignable (its slot is reset on delete)");
}

template <class... T>
constexpr bool AllDistinct() {
    if constexpr (sizeof...(T) < 2) {
        return true;
    } else {
        return []<class Head, class... Tail>(std::type_identity<Head>, std::type_identity<Tail>...) {
            return (!std::is_same_v<Head, Tail> && ...) && AllDistinct<Tail...>();
        }(std::type_identity<T>()...);
    }
}

class FilterData;

/// The components of one type in one world: a sparse array from entity id to slot, and the slots
/// in fixed-size pages. Slots never move, so a reference to a component stays valid while the
/// component exists, whatever else is added or deleted; freed slots are reused first, which keeps
/// the pages dense.
class PoolBase {
public:
    PoolBase(uint32_t typeId, std::string typeName, bool isTag)
        : TypeId(typeId), TypeName(std::move(typeName)), IsTag(isTag) {}
    virtual ~PoolBase() = default;
    PoolBase(const PoolBase&) = delete;
    PoolBase& operator=(const PoolBase&) = delete;

    bool Has(uint32_t id) const { return id < _sparse.size() && _sparse[id] != Npos; }
    /// Where the entity's component lies among this pool's slots, or Npos when it has none. Every
    /// component of a tag type shares slot 0.
    uint32_t SlotOf(uint32_t id) const { return id < _sparse.size() ? _sparse[id] : Npos; }
    uint32_t Size() const { return _size; }
    /// The component of an entity that has one, type-erased (state dump).
    virtual const void* Raw(uint32_t id) const = 0;
    /// Deletes the component of an entity that has one; the slot is reset to a fresh value.
    virtual void Remove(uint32_t id) = 0;

    const uint32_t TypeId;
    const std::string TypeName;
    const bool IsTag;
    /// Filters whose membership depends on this type.
    std::vector<FilterData*> IncludedBy;
    std::vector<FilterData*> ExcludedBy;

protected:
    std::vector<uint32_t> _sparse;
    uint32_t _size = 0;
};

template <class T>
class Pool final : public PoolBase {
public:
    explicit Pool(uint32_t typeId) : PoolBase(typeId, Demangle(typeid(T).name()), std::is_empty_v<T>) {}

    T& At(uint32_t id) {
        if constexpr (std::is_empty_v<T>) {
            return _tag;
        } else {
            const uint32_t slot = _sparse[id];
            return _pages[slot >> PageShift][slot & PageMask];
        }
    }
    const T& At(uint32_t id) const { return const_cast<Pool*>(this)->At(id); }

    /// Adds a fresh component for an entity that has none.
    T& Add(uint32_t id) {
        if (id >= _sparse.size()) {
            _sparse.resize(id + 1, Npos);
        }
        ++_size;
        if constexpr (std::is_empty_v<T>) {
            _sparse[id] = 0;
            return _tag;
        } else {
            uint32_t slot;
            if (!_free.empty()) {
                slot = _free.back();
                _free.pop_back();
            } else {
                slot = _next++;
                if ((slot >> PageShift) >= _pages.size()) {
                    _pages.push_back(std::make_unique<T[]>(PageSize));
                }
            }
            _sparse[id] = slot;
            T& component = _pages[slot >> PageShift][slot & PageMask];
            // Reset again on add: a write through a reference kept past a delete must not leak
            // into the next entity that gets this slot.
            component = T{};
            return component;
        }
    }

    const void* Raw(uint32_t id) const override { return &At(id); }

    void Remove(uint32_t id) override {
        if constexpr (!std::is_empty_v<T>) {
            // Release strings, vectors and refs now rather than when the slot is reused.
            At(id) = T{};
            _free.push_back(_sparse[id]);
        }
        _sparse[id] = Npos;
        --_size;
    }

private:
    // About 16 KiB a page, a power of two of elements so that a slot splits with a shift and a mask.
    static constexpr uint32_t PageSize =
        sizeof(T) >= 16384 ? 1u : std::bit_floor(uint32_t(16384 / (sizeof(T) == 0 ? 1 : sizeof(T))));
    static constexpr uint32_t PageShift = std::countr_zero(PageSize);
    static constexpr uint32_t PageMask = PageSize - 1;

    std::vector<std::unique_ptr<T[]>> _pages;
    std::vector<uint32_t> _free;
    uint32_t _next = 0;
    [[no_unique_address]] T _tag{};
};

struct FilterMember {
    uint32_t Id;
    uint32_t Generation;
};

/// The entities of one filter of a world, kept up to date as components come and go. While it is
/// locked by walks, changes are queued and applied in order when the last walk ends.
///
/// Adding and removing members is O(1) and leaves them out of order (a removal moves the last
/// member into the gap; a re-added entity joins at the end, often with a slot freed earlier). A walk
/// reads the members' components through their slots, so members in slot order read memory front to
/// back, and a walk after heavy churn jumps about instead. Removals from the middle are counted (an
/// entity that comes back has left first, so adds need no count); when enough have happened, the
/// next walk that starts with no other walk under way first puts the members back in the slot order
/// of the first included component that has data (entity order when all are tags). Members that
/// only joined, as events do, stay as they joined.
class FilterData {
public:
    FilterData(uint32_t worldSlot, std::vector<PoolBase*> included, std::vector<PoolBase*> excluded);

    /// Whether the entity has every included and none of the excluded components right now.
    bool Matches(uint32_t id) const {
        for (const PoolBase* pool : Included) {
            if (!pool->Has(id)) {
                return false;
            }
        }
        for (const PoolBase* pool : Excluded) {
            if (pool->Has(id)) {
                return false;
            }
        }
        return true;
    }

    /// Makes the entity a member (no effect when it is one), now or when the walk ends.
    void Include(uint32_t id, uint32_t generation);
    /// Makes the entity not a member (no effect when it is none), now or when the walk ends.
    void Exclude(uint32_t id);

    /// Starts a walk: puts the members back in order first when churn disordered them and no other
    /// walk is under way.
    void Lock() {
        if (_locks == 0 && _disordered > 0 && _disordered * ReorderShare >= Members.size()) {
            Reorder();
        }
        ++_locks;
    }
    /// The walk's end: queued changes apply once the last walk ends (the check is inline, as every
    /// system's walk makes it and nearly all queue nothing).
    void Unlock() {
        if (--_locks <= 0 && !_queued.empty()) {
            ApplyQueued();
        }
    }
    bool IsLocked() const { return _locks > 0; }
    bool HasQueuedChanges() const { return !_queued.empty(); }

    Entity EntityAt(int index) const;

    const uint32_t WorldSlot;
    const std::vector<PoolBase*> Included;
    const std::vector<PoolBase*> Excluded;
    std::vector<FilterMember> Members;

private:
    struct Change {
        uint32_t Id;
        uint32_t Generation;
        bool Add;
    };
    void Insert(uint32_t id, uint32_t generation);
    void Erase(uint32_t id);
    /// Applies the changes queued while the filter was walked, in order.
    void ApplyQueued();
    /// The member's place in walk order: its slot in the ordering pool, or its id.
    uint32_t OrderKey(uint32_t id) const { return _orderPool != nullptr ? _orderPool->SlotOf(id) : id; }
    void Reorder();

    /// Members are put back in order once one in this many of them has been moved by a removal: a
    /// few strays cost a walk little, and the reordering's cost is spread over that many changes.
    static constexpr size_t ReorderShare = 8;

    /// Entity id to index in Members, or Npos.
    std::vector<uint32_t> _position;
    std::vector<Change> _queued;
    int _locks = 0;
    const PoolBase* _orderPool = nullptr;
    /// Removals from the middle since the last reordering, or since the filter was last empty.
    size_t _disordered = 0;
};

}  // namespace engine::ecs::detail
