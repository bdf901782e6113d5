#pragma once

#include <utility>
#include <vector>

#include "engine/scene/template.h"

namespace content {

/// Builders of the runners and what goes with them: the character skins ("CharacterRed",
/// "CharacterBlue", ... in skin order, each with its CharacterView, Animator and booster flames), the
/// name tag "YouLabel", the finishing place "PlaceLabel", the pooled "BoostEffect" burst and the
/// skin screen's "Preview" marker.
std::vector<std::pair<const char*, engine::Template::Builder>> CharacterBuilders();

}  // namespace content
