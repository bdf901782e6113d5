#pragma once

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/draw_list.h"
#include "engine/render/render_device.h"

namespace engine {

class Camera;

/// Draws the world for a frame: the camera stack in order, each pass with the renderers its culling
/// mask lets through, lit by the first active Light and RenderSettings' ambient and fog. Overlays (the
/// UI) draw after the cameras.
class SceneRenderer {
public:
    explicit SceneRenderer(RenderDevice& device) : _device(device) {}

    /// Drawn after the cameras, in order, into the same frame (the UI canvases).
    std::vector<std::function<void(RenderDevice&, glm::ivec2 framebufferSize)>> Overlays;
    /// Asked at the start of each frame: true when the overlays will paint over every pixel with
    /// opaque colour, so the cameras are left out (the frame is cleared for the overlays instead).
    std::function<bool()> SceneCovered;

    /// The whole frame: cameras, then overlays.
    void Render(glm::ivec2 framebufferSize);

    RenderDevice& Device() { return _device; }
    /// The cameras the last frame drew, in order.
    const std::vector<Camera*>& LastCameras() const { return _cameras; }

private:
    RenderDevice& _device;
    DrawList _list;
    std::vector<Camera*> _cameras;
};

}  // namespace engine
