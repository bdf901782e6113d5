#pragma once

#include <nlohmann/json.hpp>

namespace app {

/// What a player sees of the interface now, for the state dump's "Shown" section: every shown label
/// by object name with its text, and every shown button or switch by object name with the centre of
/// its rectangle in window units and whether it can be pressed. Scripts and window tests find their
/// targets here.
nlohmann::json DumpShownUi();

}  // namespace app
