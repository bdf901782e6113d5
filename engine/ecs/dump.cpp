/*
 * Turns entities into JSON by asking the world for an entity's component records and matching
 * their type ids against a process-wide table of names and writers. RegisterComponent fills that
 * table and the dump functions only read it, so a type has to be registered before the dump that
 * should use its name. Types without an entry fall back to the name carried by the record.
 */
#include "engine/ecs/dump.h"

#include <algorithm>

namespace engine::ecs {

namespace {
struct ComponentInfo {
    std::string Name;
    std::function<nlohmann::json(const void*)> ToJson;
};

std::vector<ComponentInfo>& Registry() {
    static std::vector<ComponentInfo> registry;
    return registry;
}

// An empty name marks a gap left by the resize in RegisterComponent and reads as unregistered. The
// pointer is into the vector, so a registration that grows the table can invalidate it.
const ComponentInfo* InfoOf(uint32_t typeId) {
    const auto& registry = Registry();
    return typeId < registry.size() && !registry[typeId].Name.empty() ? &registry[typeId] : nullptr;
}

std::string NameOf(const ComponentRecord& record) {
    const ComponentInfo* info = InfoOf(record.TypeId);
    return info != nullptr ? info->Name : std::string(record.TypeName);
}
}  // namespace

namespace detail {
void RegisterComponent(uint32_t typeId, std::string name, std::function<nlohmann::json(const void*)> toJson) {
    if (name.empty()) {
        Fail("RegisterComponent needs a name");
    }
    auto& registry = Registry();
    if (typeId >= registry.size()) {
        // On an empty table, type id 5 makes six entries, with 0 to 4 nameless until their own
        // types register.
        registry.resize(typeId + 1);
    }
    registry[typeId] = {std::move(name), std::move(toJson)};
}
}  // namespace detail

std::vector<std::string> ComponentNames(Entity e) {
    const World* world = e.GetWorld();
    if (world == nullptr) {
        detail::Fail("ComponentNames on an entity whose world is gone");
    }
    std::vector<std::string> names;
    for (const ComponentRecord& record : world->ComponentsOf(e)) {
        names.push_back(NameOf(record));
    }
    std::sort(names.begin(), names.end());
    return names;
}

nlohmann::json DumpEntity(Entity e) {
    const World* world = e.GetWorld();
    if (world == nullptr) {
        detail::Fail("DumpEntity on an entity whose world is gone");
    }
    nlohmann::json components = nlohmann::json::object();
    for (const ComponentRecord& record : world->ComponentsOf(e)) {
        const ComponentInfo* info = InfoOf(record.TypeId);
        // Stays null for a data component without a writer; a registered writer takes precedence
        // even for a tag.
        nlohmann::json value;
        if (info != nullptr && info->ToJson) {
            value = info->ToJson(record.Data);
        } else if (record.IsTag) {
            value = nlohmann::json::object();
        }
        components[NameOf(record)] = std::move(value);
    }
    return {{"Id", e.Id()}, {"Generation", e.Generation()}, {"Components", std::move(components)}};
}

nlohmann::json DumpEntities(const World& world) {
    nlohmann::json entities = nlohmann::json::array();
    for (Entity e : world.Entities()) {
        entities.push_back(DumpEntity(e));
    }
    return entities;
}

}  // namespace engine::ecs
