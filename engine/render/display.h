#pragma once

#include <glm/glm.hpp>

namespace engine {

/// How far each edge of the window is covered by the device (a notch, rounded corners, the system's
/// gesture bar), in window units. Zero on a desktop.
struct SafeAreaInsets {
    float Top = 0.0f;
    float Right = 0.0f;
    float Bottom = 0.0f;
    float Left = 0.0f;
    bool operator==(const SafeAreaInsets&) const = default;
};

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
    /// The part of the window the device leaves free; layouts keep what is read or tapped inside it.
    static SafeAreaInsets SafeArea();
    /// Sets the insets (the web page from the browser's safe-area insets, a desktop run for testing).
    /// Negative and non-finite values count as 0; the insets keep at least a third of each side free.
    static void SetSafeArea(const SafeAreaInsets& insets);
    /// Back to the headless 540 x 960 with no insets.
    static void Reset();
};

}  // namespace engine
