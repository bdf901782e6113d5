#include "engine/render/display.h"

#include <algorithm>

namespace engine {

namespace {
struct DisplayState {
    glm::ivec2 size{540, 960};
    glm::ivec2 pixels{540, 960};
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
void Display::Reset() {
    State() = DisplayState{};
}

void Display::Set(glm::ivec2 size, glm::ivec2 pixelSize) {
    State().size = glm::max(size, glm::ivec2(1));
    State().pixels = glm::max(pixelSize, glm::ivec2(1));
}

}  // namespace engine
