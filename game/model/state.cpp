/*
 * Converts states to and from their names through one shared table, and raises state requests as
 * event entities.
 */
#include "game/model/state.h"

#include <array>
#include <string>
#include <utility>

#include "engine/ecs/world.h"
#include "game/model/components.h"

namespace game {

namespace {
// A new State needs an entry here and a larger array size; without the entry ToString falls back
// to the numeric form and StateFromName finds nothing.
constexpr std::array<std::pair<State, std::string_view>, 6> Names = {{{State::None, "None"},
                                                                      {State::Before, "Before"},
                                                                      {State::Waiting, "Waiting"},
                                                                      {State::Run, "Run"},
                                                                      {State::Win, "Win"},
                                                                      {State::Countdown, "Countdown"}}};
}

std::string ToString(State state) {
    for (const auto& [value, name] : Names) {
        if (value == state) {
            return std::string(name);
        }
    }
    // Only a programming error writes such a value; the dump still shows what it was.
    return "State(" + std::to_string(static_cast<int32_t>(state)) + ")";
}

// The match is exact and case-sensitive, and the "State(7)" form does not convert back.
std::optional<State> StateFromName(std::string_view name) {
    for (const auto& [value, name2] : Names) {
        if (name2 == name) {
            return value;
        }
    }
    return std::nullopt;
}

void Helper::ChangeState(engine::ecs::World& world, State state) {
    // The current state is untouched here. Each call makes its own entity, so two calls leave two
    // separate requests.
    world.NewEntity().Get<ChangeStateEvent>().NewState = state;
}

}  // namespace game
