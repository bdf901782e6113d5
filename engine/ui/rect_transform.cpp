/*
 * Turns a parent rectangle and five stored layout values into a child rectangle; Place and Stretch
 * only fill in those values, so their effect shows when Compute next runs.
 */
#include "engine/ui/rect_transform.h"

namespace engine {

UiRect RectTransform::Compute(const UiRect& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                              glm::vec2 anchoredPosition, glm::vec2 sizeDelta) {
    const glm::vec2 size = parent.Size();
    const glm::vec2 regionMin = parent.Min + size * anchorMin;
    const glm::vec2 regionMax = parent.Min + size * anchorMax;
    const glm::vec2 rectSize = (regionMax - regionMin) + sizeDelta;
    const glm::vec2 pivotPoint = regionMin + (regionMax - regionMin) * pivot + anchoredPosition;
    UiRect rect;
    rect.Min = pivotPoint - rectSize * pivot;
    rect.Max = rect.Min + rectSize;
    return rect;
}

UiRect RectTransform::Compute(const UiRect& parent) const {
    return Compute(parent, AnchorMin, AnchorMax, Pivot, AnchoredPosition, SizeDelta);
}

void RectTransform::Place(glm::vec2 anchor, glm::vec2 size, glm::vec2 position, glm::vec2 pivot) {
    AnchorMin = AnchorMax = anchor;
    SizeDelta = size;
    AnchoredPosition = position;
    Pivot = pivot;
}

void RectTransform::Stretch(float left, float top, float right, float bottom) {
    AnchorMin = glm::vec2(0.0f);
    AnchorMax = glm::vec2(1.0f);
    Pivot = glm::vec2(0.5f);
    // In a parent 200 wide, insets of 10 left and 30 right give a SizeDelta of -40 and a shift of
    // -10: the width is 160, its centre 90, so it runs from 10 to 170.
    SizeDelta = glm::vec2(-(left + right), -(top + bottom));
    AnchoredPosition = glm::vec2((left - right) * 0.5f, (top - bottom) * 0.5f);
}

}  // namespace engine
