#pragma once

#include <utility>
#include <vector>

#include "engine/scene/template.h"

namespace content {

/// Builders of the race's own objects, by the names the configuration and level files use: the gem
/// ("Gem") and its pickup burst ("CollectGemEffect"), the finish arch ("Flag"), and the standings board
/// ("Standings") with its line ("StandingLine").
std::vector<std::pair<const char*, engine::Template::Builder>> RaceBuilders();

}  // namespace content
