#include "engine/render/display.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
struct DisplayState {
    glm::ivec2 size{540, 960};
    glm::ivec2 pixels{540, 960};
    SafeAreaInsets safeArea;
};
DisplayState& State() {
    static DisplayState state;
    return state;
}
}  // namespace

glm::ivec2 Display::Size() {
    return State().size;
}
glm::ivec2 Display::PixelSize() {
    return State().pixels;
}
float Display::PixelRatio() {
    const auto& s = State();
    return s.size.x > 0 ? static_cast<float>(s.pixels.x) / static_cast<float>(s.size.x) : 1.0f;
}
SafeAreaInsets Display::SafeArea() {
    const auto& s = State();
    // Kept within the current window, whatever size it has taken since the insets were set: two
    // opposite insets never cover more than two thirds of their side.
    const glm::vec2 size(s.size);
    auto fit = [](float inset, float side) { return std::min(inset, side / 3.0f); };
    return {fit(s.safeArea.Top, size.y), fit(s.safeArea.Right, size.x), fit(s.safeArea.Bottom, size.y),
            fit(s.safeArea.Left, size.x)};
}

void Display::SetSafeArea(const SafeAreaInsets& insets) {
    auto clean = [](float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; };
    State().safeArea = {clean(insets.Top), clean(insets.Right), clean(insets.Bottom), clean(insets.Left)};
}

void Display::Reset() {
    State() = DisplayState{};
}

void Display::Set(glm::ivec2 size, glm::ivec2 pixelSize) {
    State().size = glm::max(size, glm::ivec2(1));
    State().pixels = glm::max(pixelSize, glm::ivec2(1));
}

}  // namespace engine
