#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine::ecs {

class World;
namespace detail {
class FilterData;
inline constexpr uint32_t NoWorld = 0xFFFFFFFFu;
}  // namespace detail

/// A handle to an entity: its id, the generation of that id and its world. A plain value: copy it,
/// store it in components, compare it. It goes stale when the entity is destroyed or its world is
/// gone, and `IsAlive()` then answers false; any other operation on a stale handle is a programmer
/// error that stops the program with a message.
///
/// The world is kept as its slot in the table of live worlds rather than as a pointer, so that a
/// handle that outlives its world reads as dead instead of pointing at freed memory.
class Entity {
public:
    /// The null handle; never alive.
    Entity() = default;

    bool IsAlive() const;
    /// Get-or-add: the entity's T, added value-initialised (zeros, empty strings, null refs) when
    /// missing. The reference stays valid until that component is deleted or the world destroyed.
    template <class T>
    T& Get() const;
    template <class T>
    bool Has() const;
    /// Removes the entity's T; no effect when it has none.
    template <class T>
    void Del() const;
    /// Removes every component and frees the id; this handle and all its copies go stale.
    void Destroy() const;

    uint32_t Id() const { return _id; }
    uint32_t Generation() const { return _generation; }
    /// The entity's world, or null for the null handle or when that world has been destroyed.
    World* GetWorld() const;

    bool operator==(const Entity&) const = default;

private:
    friend class World;
    friend class detail::FilterData;

    Entity(uint32_t id, uint32_t generation, uint32_t world)
        : _id(id), _generation(generation), _world(world) {}
    /// The world, or a stop with a message naming the operation when the handle is null or its world gone.
    World& WorldFor(const char* operation) const;
    [[noreturn]] void FailNoWorld(const char* operation) const;

    uint32_t _id = 0;
    uint32_t _generation = 0;
    uint32_t _world = detail::NoWorld;
};

}  // namespace engine::ecs

template <>
struct std::hash<engine::ecs::Entity> {
    size_t operator()(const engine::ecs::Entity& e) const noexcept {
        return std::hash<uint64_t>()((uint64_t(e.Id()) << 32) ^ e.Generation());
    }
};

// The member templates above are defined with the world; pulling it in here means that a header
// which only stores handles can still call them.
#include "engine/ecs/world.h"
