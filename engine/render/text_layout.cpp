/*
 * Turns marked-up text into positioned quads by passing over one list of placed items. Each parsed
 * item first gets an advance, then the list is cut into index ranges, one for each line, and last
 * each line is aligned and its quads are emitted. The placed entries point into the parsed items,
 * so that vector must not change until the last pass ends. The quads carry plain sprite pointers,
 * which do not keep the icons alive.
 */
#include "engine/render/text_layout.h"

#include <algorithm>

#include "engine/render/text_markup.h"

namespace engine {

namespace {

// Glyph and Icon both null mark a '\n' or '\r', which has no width and draws nothing.
struct Placed {
    const TextItem* Item;
    const engine::Glyph* Glyph;
    const Sprite* Icon;
    float Advance;
};

struct Line {
    size_t Begin = 0, End = 0;  // range in the placed list
    float Width = 0.0f;
};

bool IsSpace(const Placed& p) {
    return p.Glyph != nullptr && (p.Item->Codepoint == U' ' || p.Item->Codepoint == U'\t');
}

float WidthOf(const std::vector<Placed>& placed, size_t begin, size_t end) {
    // Trailing spaces do not count towards alignment.
    while (end > begin && IsSpace(placed[end - 1])) {
        --end;
    }
    float w = 0.0f;
    for (size_t i = begin; i < end; ++i) {
        w += placed[i].Advance;
    }
    return w;
}

// Share of the text size added to an icon's advance: at size 50 it is 4 units, 2 on each side of
// the icon.
constexpr float IconGap = 0.08f;

}  // namespace

TextLayout LayoutText(const Font& font, const IconSheet& icons, std::string_view text, const TextStyle& style,
                      glm::vec2 box) {
    TextLayout out;
    const float size = style.Size;
    const std::vector<TextItem> items = ParseTextMarkup(text);

    // Advances, with kerning folded into the previous glyph.
    std::vector<Placed> placed;
    placed.reserve(items.size());
    for (const auto& item : items) {
        if (item.IsSprite) {
            const Sprite* icon =
                item.SpriteIndex >= 0 ? icons.Get(item.SpriteIndex).get() : icons.Get(item.SpriteName).get();
            placed.push_back({&item, nullptr, icon, size * (icon->Aspect() + IconGap)});
            continue;
        }
        if (item.Codepoint == U'\n' || item.Codepoint == U'\r') {
            placed.push_back({&item, nullptr, nullptr, 0.0f});
            continue;
        }
        const Glyph& g = font.Get(item.Codepoint == U'\t' ? U' ' : item.Codepoint);
        // Kerning shifts this glyph by changing the advance before it; an icon or a line break in
        // between has no glyph, so no pair forms across it.
        if (!placed.empty() && placed.back().Glyph != nullptr) {
            placed.back().Advance += font.Kerning(*placed.back().Glyph, g) * size;
        }
        placed.push_back({&item, &g, nullptr, g.Advance * size});
    }

    // Lines: hard breaks, then greedy wrapping at spaces.
    std::vector<Line> lines;
    const bool wrap = style.Wrap && box.x > 0.0f;
    size_t begin = 0;
    size_t lastSpace = SIZE_MAX;
    float width = 0.0f;
    for (size_t i = 0; i < placed.size(); ++i) {
        const auto& p = placed[i];
        if (p.Glyph == nullptr && p.Icon == nullptr) {
            // A '\r' is only skipped, so "\r\n" breaks once.
            if (p.Item->Codepoint == U'\n') {
                lines.push_back({begin, i, 0.0f});
                begin = i + 1;
                lastSpace = SIZE_MAX;
                width = 0.0f;
            }
            continue;
        }
        if (IsSpace(p)) {
            lastSpace = i;
        }
        width += p.Advance;
        // A space may hang past the edge, and i > begin keeps a wrap from leaving an empty line,
        // however narrow the box.
        if (wrap && width > box.x && !IsSpace(p) && i > begin) {
            if (lastSpace != SIZE_MAX && lastSpace > begin) {
                // In "ab cd" with 10 units an item and a box of 35, the 'c' at index 3 makes 40:
                // this line takes items 0 and 1, the space at 2 is dropped and the next line
                // begins at 3.
                lines.push_back({begin, lastSpace, 0.0f});
                begin = lastSpace + 1;
            } else {
                lines.push_back({begin, i, 0.0f});
                begin = i;
            }
            lastSpace = SIZE_MAX;
            width = 0.0f;
            // Items from the new start up to i have been passed already, so their width is summed
            // again.
            for (size_t k = begin; k <= i; ++k) {
                width += placed[k].Advance;
            }
        }
    }
    // Runs even for empty text, so there is at least one line and lines.size() - 1 below can't
    // wrap round.
    lines.push_back({begin, placed.size(), 0.0f});

    const float lineHeight = font.LineHeight() * size * style.LineSpacing;
    const float textHeight =
        lineHeight * static_cast<float>(lines.size() - 1) + (font.Ascent() + font.Descent()) * size;
    float top = 0.0f;
    switch (style.VAlign) {
        case TextVAlign::Top:
            top = 0.0f;
            break;
        case TextVAlign::Middle:
            top = (box.y - textHeight) * 0.5f;
            break;
        case TextVAlign::Bottom:
            top = box.y - textHeight;
            break;
    }
    out.Min = glm::vec2(box.x, top);
    out.Max = glm::vec2(0.0f, top + textHeight);
    if (style.Align == TextAlign::Center) {
        out.Min.x = out.Max.x = box.x * 0.5f;
    } else if (style.Align == TextAlign::Right) {
        out.Min.x = out.Max.x = box.x;
    } else {
        out.Min.x = out.Max.x = 0.0f;
    }

    for (size_t li = 0; li < lines.size(); ++li) {
        auto& line = lines[li];
        line.Width = WidthOf(placed, line.Begin, line.End);
        out.LineWidths.push_back(line.Width);
        float x = 0.0f;
        if (style.Align == TextAlign::Center) {
            x = (box.x - line.Width) * 0.5f;
        } else if (style.Align == TextAlign::Right) {
            x = box.x - line.Width;
        }
        out.Min.x = std::min(out.Min.x, x);
        out.Max.x = std::max(out.Max.x, x + line.Width);
        const float baseline = top + font.Ascent() * size + lineHeight * static_cast<float>(li);
        for (size_t i = line.Begin; i < line.End; ++i) {
            const auto& p = placed[i];
            if (p.Icon != nullptr) {
                const float h = size;
                const float w = h * p.Icon->Aspect();
                // Centres the icon between ascent and descent: where these sum to 1.2, it starts
                // 0.1 of the size below the line's top.
                const float y0 =
                    baseline - font.Ascent() * size + (font.Ascent() + font.Descent() - 1.0f) * size * 0.5f;
                const float x0 = x + size * IconGap * 0.5f;
                out.Quads.push_back({{x0, y0}, {x0 + w, y0 + h}, p.Icon->Uv, p.Icon});
            } else if (p.Glyph != nullptr && p.Glyph->Max.x > p.Glyph->Min.x) {
                const Glyph& g = *p.Glyph;
                out.Quads.push_back({{x + g.Min.x * size, baseline + g.Min.y * size},
                                     {x + g.Max.x * size, baseline + g.Max.y * size},
                                     g.Uv,
                                     nullptr});
            }
            x += p.Advance;
        }
    }
    return out;
}

}  // namespace engine
