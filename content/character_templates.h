#pragma once

#include <string>
#include <utility>
#include <vector>

#include "content/skins_file.h"
#include "engine/scene/template.h"

namespace content {

/// Builders of the runners and what goes with them: one character per skin of `skins` (named as the skin,
/// "CharacterRed", "CharacterBlue", ..., in skin order, each with its CharacterView, Animator and
/// booster flames), the
/// name tag "YouLabel", the finishing place "PlaceLabel", the pooled "BoostEffect" burst and the
/// skin screen's "Preview" marker.
std::vector<std::pair<std::string, engine::Template::Builder>> CharacterBuilders(std::vector<Skin> skins);

}  // namespace content
