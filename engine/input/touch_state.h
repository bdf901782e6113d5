#pragma once

namespace engine::detail {

/// Forgets which finger is the primary pointer (part of Input::Reset).
void ResetTouchState();

}  // namespace engine::detail
