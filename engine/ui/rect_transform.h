#pragma once

#include <glm/glm.hpp>

#include "engine/scene/component.h"

namespace engine {

/// An axis-aligned rectangle in canvas units (origin top-left, y down).
struct UiRect {
    glm::vec2 Min{0.0f};
    glm::vec2 Max{0.0f};
    glm::vec2 Size() const { return Max - Min; }
    glm::vec2 Center() const { return (Min + Max) * 0.5f; }
    bool Contains(glm::vec2 p) const { return p.x >= Min.x && p.x <= Max.x && p.y >= Min.y && p.y <= Max.y; }
    bool operator==(const UiRect&) const = default;
};

/// Places a UI object inside its parent's rectangle. Canvas units, origin top-left, y down: anchor
/// (0, 0) is the parent's top-left corner, (1, 1) its bottom-right.
/// The anchors mark a region of the parent; SizeDelta is how much bigger than that region the
/// rectangle is (with both anchors at one point it is simply the size); the rectangle's Pivot sits at
/// the pivot-weighted point of the region, moved by AnchoredPosition. The object's Transform scale
/// scales the drawn rectangle and what is below it about the pivot (layout is unchanged).
class RectTransform : public Cloneable<RectTransform> {
public:
    glm::vec2 AnchorMin{0.5f};
    glm::vec2 AnchorMax{0.5f};
    glm::vec2 Pivot{0.5f};
    glm::vec2 AnchoredPosition{0.0f};
    glm::vec2 SizeDelta{100.0f};

    /// The rectangle inside a parent rectangle.
    UiRect Compute(const UiRect& parent) const;
    static UiRect Compute(const UiRect& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                          glm::vec2 anchoredPosition, glm::vec2 sizeDelta);

    /// Anchored at one point of the parent with a fixed size.
    void Place(glm::vec2 anchor, glm::vec2 size, glm::vec2 position = glm::vec2(0.0f),
               glm::vec2 pivot = glm::vec2(0.5f));
    /// Stretched over the parent with the given insets from its edges (left, top, right, bottom).
    void Stretch(float left = 0.0f, float top = 0.0f, float right = 0.0f, float bottom = 0.0f);

    /// The rectangle of the last layout pass, in canvas units before any scale.
    const UiRect& LastRect() const { return _rect; }
    /// Set by the UI's layout pass.
    void SetLastRect(const UiRect& rect) { _rect = rect; }

private:
    UiRect _rect;
};

}  // namespace engine
