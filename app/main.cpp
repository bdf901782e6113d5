#include <cstdio>

#include "app/game_session.h"
#include "app/options.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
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

}  // namespace

int main(int argc, char** argv) {
    int exitCode = 0;
    auto options = app::ParseOptions(argc, argv, exitCode);
    if (!options) {
        return exitCode;
    }
    const app::RunOptions run = RunOptionsFrom(*options);
    // Nothing of the game reads a texture's pixels back: the window's one device keeps its own copy
    // once uploaded, and a run without a window draws nothing.
    engine::Texture::SetPixelKeeping(options->Headless ? engine::PixelKeeping::Never
                                                       : engine::PixelKeeping::UntilUploaded);
    // A run that draws makes its generated meshes (a level's road) on a worker while the level's first
    // frames run; a run without a window makes none.
    engine::Mesh::SetMakingAhead(!options->Headless);
    const int code = options->Demo ? app::RunScene(run, "Demo", [] { engine::DemoScene::Build(); })
                                   : app::RunGame(options->Game, run);
#ifdef __EMSCRIPTEN__
    // Only a run under node gets here (a page's frame loop never returns): end the process with the
    // run's exit code.
    emscripten_force_exit(code);
#endif
    return code;
}
