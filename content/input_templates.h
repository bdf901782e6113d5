#pragma once

#include <utility>
#include <vector>

#include "engine/scene/template.h"

namespace content {

/// The builders of the two input methods and their tiles: "InputCircle" with its tile "Symbol", and
/// "InputKeyboard" with its tile "KeyboardSymbol".
std::vector<std::pair<const char*, engine::Template::Builder>> InputBuilders();

}  // namespace content
