#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>

#include "app/options.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/screenshot.h"
#include "engine/platform/window.h"
#include "engine/render/draw_list.h"
#include "engine/render/primitives.h"

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = app::ParseOptions(argc, argv, exitCode);
    if (!options) {
        return exitCode;
    }
    if (options->Headless) {
        return app::RunHeadless(options->Game, options->Frames);
    }
    std::string error;
    engine::WindowOptions wo;
    wo.Width = options->WindowWidth;
    wo.Height = options->WindowHeight;
    wo.Fullscreen = options->Fullscreen;
    wo.VSync = options->VSync;
    auto window = engine::Window::Open(wo, &error);
    if (!window) {
        std::fprintf(stderr, "spelldash: %s\n", error.c_str());
        return 1;
    }
    engine::FramePacer pacer(options->MaxFps);
    auto box = engine::Primitives::Box();
    auto sphere = engine::Primitives::Sphere();
    auto capsule = engine::Primitives::Capsule(0.4f, 1.6f);
    auto gem = engine::Primitives::Octahedron(0.4f, 0.9f);
    auto cone = engine::Primitives::Cone();
    auto cyl = engine::Primitives::Cylinder();
    engine::DrawList list;
    for (long frame = 1; options->Frames == 0 || frame <= options->Frames; ++frame) {
        if (!window->PumpEvents()) {
            break;
        }
        auto& device = window->Device();
        device.BeginFrame(window->PixelSize());
        glm::vec4 sky(0.55f, 0.8f, 1.0f, 1.0f);
        device.Clear(&sky, true);
        engine::ViewState view;
        glm::vec2 px = window->PixelSize();
        view.Projection = glm::perspective(glm::radians(50.0f), px.x / px.y, 0.1f, 100.0f);
        view.CameraPosition = {0, 3, 8};
        view.View = glm::lookAt(view.CameraPosition, glm::vec3(0, 0, 0), glm::vec3(0, 1, 0));
        view.LightDirection = glm::normalize(glm::vec3(-0.4f, -1.0f, -0.5f));
        view.Ambient = glm::vec3(0.55f, 0.6f, 0.7f);
        view.LightColor = glm::vec3(0.8f);
        view.FogEnabled = true;
        view.FogColor = sky;
        view.FogStart = 8;
        view.FogEnd = 30;
        device.SetView(view);
        list.Clear();
        engine::Mesh* meshes[] = {box.get(), sphere.get(), capsule.get(), gem.get(), cone.get(), cyl.get()};
        glm::vec4 colors[] = {{1, 0.4f, 0.3f, 1}, {0.3f, 0.7f, 1, 1},    {1, 0.8f, 0.2f, 1},
                              {0.6f, 0.3f, 1, 1}, {0.3f, 0.9f, 0.4f, 1}, {1, 0.5f, 0.8f, 1}};
        float t = static_cast<float>(frame) * 0.02f;
        for (int i = 0; i < 6; ++i) {
            engine::DrawState s;
            glm::vec3 pos((i % 3 - 1) * 2.0f, (i / 3) * -1.8f + 1.0f, 0);
            s.Model = glm::rotate(glm::translate(glm::mat4(1), pos), t + i, glm::vec3(0, 1, 0.3f));
            s.Color = colors[i];
            list.AddMesh(*meshes[i], 0, s, pos);
        }
        list.Submit(device, view.CameraPosition, glm::vec3(0, 0, -1));
        device.EndFrame();
        if (!options->Screenshot.empty() &&
            (frame == options->ScreenshotAt || (options->ScreenshotAt == 0 && frame == options->Frames))) {
            if (!engine::SaveScreenshot(device, options->Screenshot, &error)) {
                engine::Log::Error(error);
            }
        }
        window->Swap();
        engine::Time::Advance(pacer.Wait());
    }
    return 0;
}
