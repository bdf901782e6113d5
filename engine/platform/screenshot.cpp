/*
 * Copies the device's pixels into memory and encodes them as a PNG; failure of either step becomes
 * false plus an optional message.
 */
#include "engine/platform/screenshot.h"

#include <stb_image_write.h>

namespace engine {

bool SaveScreenshot(RenderDevice& device, const std::string& path, std::string* error) {
    std::vector<uint8_t> rgba;
    glm::ivec2 size{0};
    if (!device.ReadPixels(rgba, size)) {
        if (error != nullptr) {
            *error = std::string("no pixels to save from the ") + device.Name() + " renderer";
        }
        return false;
    }
    // Rows are tightly packed RGBA, so a 540-pixel row has a stride of 2160 bytes.
    if (stbi_write_png(path.c_str(), size.x, size.y, 4, rgba.data(), size.x * 4) == 0) {
        if (error != nullptr) {
            *error = "can't write screenshot '" + path + "'";
        }
        return false;
    }
    return true;
}

}  // namespace engine
