#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/font.h"
#include "engine/render/icon_sheet.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
    /// Height of a line's letters (ascent plus descent), in the caller's units (canvas units for the UI,
    /// world units for 3D text).
    float Size = 36.0f;
    TextAlign Align = TextAlign::Center;
    TextVAlign VAlign = TextVAlign::Middle;
    /// Break lines at spaces (and inside words that are wider than the box) to fit the box width.
    bool Wrap = false;
    float LineSpacing = 1.0f;
};

/// One quad of laid-out text: a glyph of the font atlas, or an inline icon when Icon is set.
struct TextQuad {
    glm::vec2 Min{0.0f};
    glm::vec2 Max{0.0f};
    glm::vec4 Uv{0.0f};
    const Sprite* Icon = nullptr;
};

struct TextLayout {
    std::vector<TextQuad> Quads;
    /// Width of each line, in the style's units.
    std::vector<float> LineWidths;
    /// The lines' box (top of the first line to the bottom of the last), in box space.
    glm::vec2 Min{0.0f};
    glm::vec2 Max{0.0f};
};

/// Lays a marked-up text out in a box whose top-left corner is the origin, y pointing down. A box of
/// size 0 aligns around its origin (3D text). Icons come from `icons` and stand as tall as the text.
TextLayout LayoutText(const Font& font, const IconSheet& icons, std::string_view text, const TextStyle& style,
                      glm::vec2 box = glm::vec2(0.0f));

}  // namespace engine
