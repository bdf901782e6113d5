#pragma once

#include "engine/scene/behaviour.h"

namespace game {

/// A gem beside a route; the player's runner takes it by running through it.
class Gem : public engine::Behaviour {};

}  // namespace game
