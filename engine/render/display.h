#pragma once

#include <glm/glm.hpp>

namespace engine {

/// The size of what the game draws on: the window, or a virtual 540 x 960 screen when headless. Pointer
/// positions are in window units; the framebuffer may have more pixels on high-DPI screens.
class Display {
public:
    /// Window size in window units (pointer coordinates).
    static glm::ivec2 Size();
    /// Framebuffer size in pixels.
    static glm::ivec2 PixelSize();
    /// Framebuffer pixels per window unit.
    static float PixelRatio();
    static void Set(glm::ivec2 size, glm::ivec2 pixelSize);
    /// Back to the headless 540 x 960.
    static void Reset();
};

}  // namespace engine
