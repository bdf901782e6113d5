#pragma once

// Entities and their components as JSON, for the state dump. Optional: a component type that is
// never registered still shows, under its C++ name, with a null value.
//
//     ecs::RegisterComponent<Moving>("Moving", [](const Moving& m) { return nlohmann::json{{"Speed",
//     m.Speed}}; }); ecs::RegisterComponent<Player>("Player");   // a tag dumps as {} dump["Entities"] =
//     ecs::DumpEntities(world);

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ecs/world.h"

namespace engine::ecs {

namespace detail {
void RegisterComponent(uint32_t typeId, std::string name, std::function<nlohmann::json(const void*)> toJson);
}

/// Gives a component type its name in dumps and, optionally, how to write its value. Process-wide;
/// registering a type again replaces its entry.
template <class T>
void RegisterComponent(std::string name, std::function<nlohmann::json(const T&)> toJson = {}) {
    std::function<nlohmann::json(const void*)> erased;
    if (toJson) {
        erased = [toJson = std::move(toJson)](const void* data) {
            return toJson(*static_cast<const T*>(data));
        };
    }
    detail::RegisterComponent(detail::ComponentTypeId<T>(), std::move(name), std::move(erased));
}

/// The names of the component types a live entity carries, sorted.
std::vector<std::string> ComponentNames(Entity e);

/// {"Id": 3, "Generation": 0, "Components": {"Moving": {"Speed": 2.5}, "Player": {}}}
nlohmann::json DumpEntity(Entity e);

/// Every live entity of the world, in id order.
nlohmann::json DumpEntities(const World& world);

}  // namespace engine::ecs
