// Frame time of the renderer's test scene in a real 540 x 960 window: four runners, a road of four
// lanes, 40 props, gems, a sprite, a line, 3D text and a full UI (top bar, settings button, standings
// board, play button). Without a display it draws through SDL's offscreen driver, which renders the
// same pixels on the same (software) GL.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "engine/core/log.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/host.h"
#include "tools/render_demo/demo_scene.h"

namespace {

std::unique_ptr<engine::Host> OpenHost() {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    }
    engine::HostOptions options;
    options.MaxFps = 0;
    options.Window.VSync = false;
    std::string error;
    auto host = engine::Host::Create(options, &error);
    if (!host) {
        engine::Log::Error("frame_bench: " + error);
    }
    return host;
}

// One whole frame: input, behaviours (the runners jog, gems spin), drawing, and the GPU finishing it.
void BM_DemoFrame(benchmark::State& state) {
    engine::Log::SetEcho(false);
    auto host = OpenHost();
    if (!host) {
        state.SkipWithError("no window could be opened");
        return;
    }
    engine::FrameLoop loop(engine::FrameLoop::DefaultStep);
    host->Attach(loop);
    host->AfterDraw = [&host] { host->Device().Finish(); };
    engine::DemoScene::Build();
    for (int i = 0; i < 10; ++i) {
        loop.RunFrame();  // uploads and the font atlas happen here, not in the timing
    }
    int draws = 0, triangles = 0;
    for (auto _ : state) {
        loop.RunFrame();
        draws = host->Device().FrameStats().DrawCalls;
        triangles = host->Device().FrameStats().Triangles;
    }
    state.counters["draw_calls"] = draws;
    state.counters["triangles"] = triangles;
    state.SetLabel(host->Device().Name());
    engine::FrameLoop::ResetEngine();
}
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Repetitions(3)->UseRealTime();

}  // namespace
