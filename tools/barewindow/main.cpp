// spelldash-barewindow: opens the game's window with its OpenGL context and render device, draws a
// clear screen and one colored triangle for a number of frames, and quits. Nothing of the game is
// loaded, so its peak memory is what the window system and the GL driver cost on their own: bench/run
// sets it beside the race's peak to tell the game's share from the driver's. With TIME_FILE it writes
// the steady clock's reading in nanoseconds there once its first frame is shown, as the game's
// --menu-shown-time does for its menu, so that the two launches are timed to the same moment.
//   spelldash-barewindow [FRAMES] [TIME_FILE]   (default 60 frames, no file)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/platform/window.h"

int main(int argc, char** argv) {
    const long frames = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 60;
    const char* timeFile = argc > 2 ? argv[2] : nullptr;
    engine::WindowOptions options;
    options.VSync = false;
    std::string error;
    auto window = engine::Window::Open(options, &error);
    if (!window) {
        std::fprintf(stderr, "spelldash-barewindow: %s\n", error.c_str());
        return 1;
    }
    engine::RenderDevice& device = window->Device();
    const glm::vec4 sky(0.55f, 0.78f, 0.95f, 1.0f);
    const engine::Vertex triangle[] = {{{-0.5f, -0.5f, 0.0f}, {0, 0, 1}, {0, 0}, {1, 0, 0, 1}},
                                       {{0.5f, -0.5f, 0.0f}, {0, 0, 1}, {1, 0}, {0, 1, 0, 1}},
                                       {{0.0f, 0.5f, 0.0f}, {0, 0, 1}, {0.5f, 1}, {0, 0, 1, 1}}};
    const uint32_t indices[] = {0, 1, 2};
    engine::DrawState state;
    state.Mode = engine::ShadeMode::Unlit;
    state.DepthTest = false;
    state.CullBack = false;
    state.Fog = false;
    for (long frame = 0; frame < frames && window->PumpEvents(); ++frame) {
        device.BeginFrame(window->PixelSize());
        device.Clear(&sky, true);
        device.SetView(engine::ViewState{});
        device.DrawVertices(triangle, 3, indices, 3, state);
        device.EndFrame();
        window->Swap();
        if (frame == 0 && timeFile != nullptr) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::ofstream file(timeFile, std::ios::trunc);
            file << std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() << '\n';
            if (!file.flush()) {
                std::fprintf(stderr, "spelldash-barewindow: could not write %s\n", timeFile);
                return 1;
            }
        }
    }
    return 0;
}
