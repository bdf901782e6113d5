#pragma once

#include <string>

#include "engine/render/render_device.h"

namespace engine {

/// Writes the device's last frame to a PNG. False with `error` set when the backend has no pixels
/// (headless) or the file can't be written.
bool SaveScreenshot(RenderDevice& device, const std::string& path, std::string* error);

}  // namespace engine
