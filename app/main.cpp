#include <cstdio>

#include "app/game_session.h"
#include "app/options.h"
#include "engine/scene/scene.h"
#include "tools/render_demo/demo_scene.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

app::RunOptions RunOptionsFrom(const app::Options& options) {
    app::RunOptions run;
    run.Host.Headless = options.Headless;
    run.Host.Window.Width = options.WindowWidth;
    run.Host.Window.Height = options.WindowHeight;
    run.Host.Window.Fullscreen = options.Fullscreen;
    run.Host.Window.VSync = options.VSync;
    run.Host.MaxFps = options.MaxFps;
    run.Frames = options.Frames;
    run.Screenshot = options.Screenshot;
    run.ScreenshotAt = options.ScreenshotAt;
    return run;
}

// The renderer's test scene in the window, without the game.
int RunDemo(const app::RunOptions& run) {
    std::string error;
    auto host = engine::Host::Create(run.Host, &error);
    if (!host) {
        std::fprintf(stderr, "spelldash: %s\n", error.c_str());
        return 1;
    }
    engine::FrameLoop loop(run.Host.Headless ? std::optional<float>(engine::FrameLoop::DefaultStep)
                                             : std::nullopt);
    host->Attach(loop);
    engine::SceneManager::RegisterScene("Demo", [](engine::Scene&) { engine::DemoScene::Build(); });
    engine::SceneManager::LoadScene("Demo");
    engine::SceneManager::EndOfFrame();
    long drawn = 0;
    bool failed = false;
    const long shotAt = run.ScreenshotAt > 0 ? run.ScreenshotAt : run.Frames;
    if (!run.Screenshot.empty() && shotAt > 0) {
        host->AfterDraw = [&] {
            if (++drawn == shotAt && !host->SaveScreenshot(run.Screenshot, &error)) {
                std::fprintf(stderr, "spelldash: %s\n", error.c_str());
                failed = true;
            }
        };
    }
    loop.Run(run.Frames > 0 ? std::optional<long>(run.Frames) : std::nullopt);
    engine::FrameLoop::ResetEngine();
    return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = app::ParseOptions(argc, argv, exitCode);
    if (!options) {
        return exitCode;
    }
    const app::RunOptions run = RunOptionsFrom(*options);
    const int code = options->Demo ? RunDemo(run) : app::RunGame(options->Game, run);
#ifdef __EMSCRIPTEN__
    // Only a run under node gets here (a page's frame loop never returns): end the process with the
    // run's exit code.
    emscripten_force_exit(code);
#endif
    return code;
}
