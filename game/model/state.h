#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::ecs {
class World;
}

namespace game {

/// The game's state within a level; only ChangeStateSystem changes it, on a ChangeStateEvent.
enum class State : int32_t {
    /// Before the first state event of the level has been handled. Never requested.
    None = 0,
    /// The level is shown with the menu; the game waits for the first tap.
    Before = 1,
    /// The bots are joining, one by one.
    Waiting = 2,
    /// The race is on.
    Run = 3,
    /// The player has crossed the finish, whatever the place.
    Win = 4,
    /// 3, 2, 1, "GO!".
    Countdown = 5,
};

/// "None", "Before", ...; "State(7)" for a value outside the enumeration.
std::string ToString(State state);
std::optional<State> StateFromName(std::string_view name);

namespace Helper {
/// Raises a request for `state`: a new entity in `world` with a ChangeStateEvent. ChangeStateSystem
/// handles it in its next run (this frame when the caller runs before it in the pipeline).
void ChangeState(engine::ecs::World& world, State state);
}  // namespace Helper

}  // namespace game
