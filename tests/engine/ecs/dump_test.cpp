/*
 * Builds a world with one destroyed and one live entity and checks that the dump lists just the
 * live one, its components keyed by name. A component registered with a writer shows its fields,
 * one registered without a writer an empty object, and an unregistered one null.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ecs/dump.h"
#include "engine/ecs/ecs.h"

using namespace engine::ecs;
using nlohmann::json;

namespace {
struct Speed {
    float value;
};
struct Label {
    std::string value;
};
struct Marker {};
}  // namespace

namespace dumped {
// Left unregistered on purpose, so its qualified type name has to serve as the key.
struct Unnamed {
    int value;
};
}  // namespace dumped

TEST(Dump, WritesEveryLiveEntityWithItsComponentsByName) {
    RegisterComponent<Speed>("Speed", [](const Speed& s) { return json{{"value", s.value}}; });
    RegisterComponent<Label>("Label", [](const Label& l) { return json{{"value", l.value}}; });
    RegisterComponent<Marker>("Marker");

    World world;
    Entity gone = world.NewEntity();
    Entity runner = world.NewEntity();
    runner.Get<Speed>().value = 2.5f;
    runner.Get<Label>().value = "you";
    runner.Get<Marker>();
    runner.Get<dumped::Unnamed>();
    gone.Destroy();

    // The names come sorted, not in the order the components were added.
    EXPECT_EQ(ComponentNames(runner),
              (std::vector<std::string>{"Label", "Marker", "Speed", "dumped::Unnamed"}));
    const json dump = DumpEntities(world);
    ASSERT_EQ(dump.size(), 1u);
    EXPECT_EQ(dump[0]["Id"], runner.Id());
    const json& components = dump[0]["Components"];
    EXPECT_EQ(components["Speed"]["value"], 2.5);
    EXPECT_EQ(components["Label"]["value"], "you");
    EXPECT_EQ(components["Marker"], json::object());
    EXPECT_TRUE(components["dumped::Unnamed"].is_null());
}
