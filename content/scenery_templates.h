#pragma once

#include <utility>
#include <vector>

#include "engine/scene/template.h"

namespace content {

/// Builders of the levels' scenery, by the names level files use in `Decorations`: grounds
/// ("Ground", "SandGround", "SnowGround", "BeachGround", "DuskGround", "AutumnGround", "ForestGround",
/// "CanyonGround", "IceGround", "NightGround"), trees ("PineTree", "RoundTree", "AutumnTree",
/// "BlossomTree", "PalmTree"), "Bush", "Rock", "Cactus", "Crystal", "Mushroom", the theme's sun
/// ("DayLight", "WarmLight", "SunsetLight", "DuskLight", "ColdLight", "NightLight": a light shining
/// along the decoration's forward), gateways ("Arch", "StoneArch"), "Cloud",
/// "Balloon" and "BlueBalloon" (rocking with Wobble), "Birds" (flying a loop with MoveToLineRenderer),
/// the "StartLine" across the lanes, and the "Podium" block that stands under every route's final point.
std::vector<std::pair<const char*, engine::Template::Builder>> SceneryBuilders();

}  // namespace content
