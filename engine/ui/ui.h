#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/render_device.h"
#include "engine/ui/widgets.h"

namespace engine {

class GameObject;

/// Collects the UI's quads in framebuffer pixels and draws runs of the same texture and shading in
/// one call.
class UiBatch {
public:
    explicit UiBatch(RenderDevice& device) : _device(device) {}
    ~UiBatch() { Flush(); }

    /// (u0, v0) at the top-left corner, (u1, v1) at the bottom-right.
    void Quad(glm::vec2 min, glm::vec2 max, glm::vec4 uv, glm::vec4 color, const Texture* texture,
              ShadeMode mode = ShadeMode::Unlit, glm::vec4 outlineColor = glm::vec4(0.0f),
              float outlineWidth = 0.0f);
    /// A rectangle with rounded corners (radius in pixels), smooth edged.
    void RoundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color, bool soft = false);
    void Flush();

private:
    RenderDevice& _device;
    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;
    DrawState _state;
    bool _open = false;
};

/// Where a named button or toggle is on screen.
struct UiTarget {
    Clickable* Widget = nullptr;
    /// Centre of its rectangle in window units.
    glm::vec2 ScreenPosition{0.0f};
};

/// The UI's per-frame work: layout, pointer presses and clicks, drawing, and lookups by name.
class Ui {
public:
    /// Frame step 1, after Input::BeginFrame: lays the canvases out, notes whether the pointer is over
    /// the UI, and turns a press and release over the same clickable into a click (handlers run here,
    /// before any behaviour's Update).
    static void Process();
    /// True when the pointer is over a raycast target of a shown canvas (as of this frame's Process on
    /// a press or release; otherwise as of the first ask in the frame), or the press being held (or
    /// released this frame) began on one. Game taps check it so that a tap on
    /// a button is not also a tap on the game.
    static bool PointerOverUI();
    /// Whether a window point is over a raycast target right now.
    static bool IsOverUI(glm::vec2 screen);

    /// Draws every shown canvas over the frame, from the topmost shown Opaque one up when there is one.
    static void Draw(RenderDevice& device, glm::ivec2 framebufferSize);
    /// True when a shown canvas is Opaque: nothing beneath the UI would show, so the scene need not be
    /// drawn.
    static bool ScreenCovered();

    /// The first shown (active in hierarchy) button or toggle whose object has this name, with the
    /// centre of its rectangle on screen.
    static std::optional<UiTarget> FindClickable(std::string_view name);
    /// The first shown label on an object of this name.
    static Label* FindLabel(std::string_view name);
    /// The window-unit rectangle an object of a canvas covers after layout and scale (none when it is
    /// not under a shown canvas).
    static std::optional<UiRect> ScreenRect(const GameObject& object);

    /// Runs `handler` for every click of the pointer on an interactable widget, just before the
    /// widget's own handlers (the game plays its click sound here). Null removes it.
    static void SetClickHandler(std::function<void(Clickable&)> handler);

    /// Forgets the pointer state (tests, each run of the loop).
    static void Reset();
};

}  // namespace engine
