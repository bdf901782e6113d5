#pragma once

#include <utility>
#include <vector>

#include "engine/scene/template.h"

namespace content {

/// Builders of the levels' scenery, by the names level files use in `Decorations`: grounds
/// ("Ground", "SandGround", "SnowGround"), trees ("PineTree", "RoundTree", "AutumnTree",
/// "BlossomTree"), "Bush", "Rock", "Cactus", "Crystal", gateways ("Arch", "StoneArch"), "Cloud",
/// "Balloon" and "BlueBalloon" (rocking with Wobble), "Birds" (flying a loop with MoveToLineRenderer),
/// the "StartLine" across the lanes, and the "Podium" block that stands under every route's final point.
std::vector<std::pair<const char*, engine::Template::Builder>> SceneryBuilders();

}  // namespace content
