/*
 * Draws one frame on the render device, from BeginFrame to EndFrame. Light, ambient and fog are
 * worked out once and shared by all cameras. Each camera then clears what it needs, sets its view,
 * gathers draws from the renderers it can see and submits them before the next one starts.
 * Overlays come last, whether or not a camera drew.
 */
#include "engine/render/scene_renderer.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"

namespace engine {

void SceneRenderer::Render(glm::ivec2 framebufferSize) {
    _device.BeginFrame(framebufferSize);
    _cameras = CameraDrawOrder(Camera::All());
    // An emptied camera list takes the same path as a scene without cameras: one full clear, then
    // the overlays.
    if (SceneCovered && SceneCovered()) {
        _cameras.clear();
    }
    if (_cameras.empty()) {
        const glm::vec4 nothing(0.08f, 0.09f, 0.12f, 1.0f);
        _device.Clear(&nothing, true);
    }
    const RenderSettings& settings = RenderSettings::Current();
    ViewState view;
    // Used when no light is active, so that lit materials still show their shape.
    view.LightDirection = glm::normalize(glm::vec3(0.3f, -1.0f, 0.45f));
    view.LightColor = glm::vec3(0.85f);
    for (Light* light : Light::All()) {
        if (light->IsActive()) {
            view.LightDirection = glm::normalize(light->GetTransform().Forward());
            view.LightColor = light->Color * light->Intensity;
            // Only the first active light counts; later ones have no effect.
            break;
        }
    }
    view.Ambient = settings.AmbientColor;
    view.FogEnabled = settings.FogEnabled;
    view.FogColor = settings.FogColor;
    view.FogStart = settings.FogStart;
    view.FogEnd = settings.FogEnd;
    // A framebuffer of zero height would otherwise divide by zero.
    const float aspect = framebufferSize.y > 0
                             ? static_cast<float>(framebufferSize.x) / static_cast<float>(framebufferSize.y)
                             : 1.0f;

    for (size_t i = 0; i < _cameras.size(); ++i) {
        const Camera& camera = *_cameras[i];
        // Only the first camera may clear colour, as its flags say. Later ones clear depth alone,
        // so they draw over the earlier picture without being hidden by its geometry, and their
        // own ClearFlags are not consulted.
        if (i == 0) {
            if (camera.ClearFlags == CameraClear::SolidColor) {
                _device.Clear(&camera.BackgroundColor, true);
            } else if (camera.ClearFlags == CameraClear::DepthOnly) {
                _device.Clear(nullptr, true);
            }
        } else {
            _device.Clear(nullptr, true);
        }
        view.View = camera.ViewMatrix();
        view.Projection = camera.ProjectionMatrix(aspect);
        view.CameraPosition = camera.GetTransform().Position();
        _device.SetView(view);

        CameraView cv;
        cv.Source = &camera;
        cv.Position = view.CameraPosition;
        cv.Forward = camera.GetTransform().Forward();
        cv.ViewProjection = view.Projection * view.View;
        if (camera.Projection == Projection::Perspective) {
            // One unit ahead, the view is 2 * tan(fov / 2) units high. At 1080 pixels and 90
            // degrees that is 1080 / 2 = 540 pixels per unit. Orthographic cameras keep 0, which
            // turns off the switch to coarse meshes.
            cv.PixelsPerUnit = static_cast<float>(framebufferSize.y) /
                               (2.0f * std::tan(glm::radians(camera.FieldOfView) * 0.5f));
        }
        // Culling, coarse meshes and line strips depend on the camera, so draws cannot carry over
        // from the previous pass.
        _list.Clear();
        for (Renderer* renderer : Renderer::All()) {
            if (renderer->IsVisible() && camera.SeesLayer(renderer->GetGameObject().Layer())) {
                renderer->Collect(_list, cv);
            }
        }
        _list.Submit(_device, cv.Position, cv.Forward);
    }
    // The overlays are drawn over the scene and test nothing against it: with the depth buffer
    // cleared the device can draw them with the scene's own blended state (see GlDevice::Apply).
    if (!_cameras.empty() && !Overlays.empty()) {
        _device.Clear(nullptr, true);
    }
    for (auto& overlay : Overlays) {
        overlay(_device, framebufferSize);
    }
    _device.EndFrame();
}

}  // namespace engine
