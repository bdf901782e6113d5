#include "engine/platform/host.h"

#include "engine/audio/audio.h"
#include "engine/core/presentation.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/screenshot.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/ui/ui.h"

namespace engine {

std::unique_ptr<Host> Host::Create(const HostOptions& options, std::string* error) {
    auto host = std::make_unique<Host>(Token{});
    Presentation::SetFramesDrawn(!options.Headless);
    if (options.Headless) {
        host->_nullDevice = CreateNullDevice();
        host->_deviceRef = host->_nullDevice.get();
        Display::Set({options.Window.Width, options.Window.Height},
                     {options.Window.Width, options.Window.Height});
    } else {
        host->_window = Window::Open(options.Window, error);
        if (!host->_window) {
            return nullptr;
        }
        host->_deviceRef = &host->_window->Device();
    }
    host->_renderer = std::make_unique<SceneRenderer>(*host->_deviceRef);
    host->_renderer->Overlays.push_back(
        [](RenderDevice& device, glm::ivec2 size) { Ui::Draw(device, size); });
    host->_renderer->SceneCovered = [] { return Ui::ScreenCovered(); };
#ifdef __EMSCRIPTEN__
    // The browser calls each frame at the display's rate; sleeping would only block the page.
    const int maxFps = 0;
#else
    const int maxFps = options.Headless ? 0 : options.MaxFps;
#endif
    host->_pacer = std::make_unique<FramePacer>(maxFps);
    Audio::Init(options.Headless);
    Input::Reset();
    Ui::Reset();
    return host;
}

Host::~Host() {
    _renderer.reset();
    if (_window) {
        // Closing the sound device waits for its thread to finish a buffer (about 5 ms): the GL
        // context and the window close meanwhile. Nothing else touches the sound by now.
        _window->Close([] { Audio::Shutdown(); });
        _window.reset();
    } else {
        Audio::Shutdown();
    }
}

void Host::Attach(FrameLoop& loop) {
    loop.Hooks.Input = [this, &loop] {
        if (_window && !_window->PumpEvents()) {
            loop.Quit();
        }
        Input::BeginFrame();
        Ui::Process();
    };
    loop.Hooks.WallDelta = [this] { return _pacer->Wait(); };
    loop.Hooks.Render = [this] {
        Camera::UpdateVirtualCameras(Time::DeltaTime());
        if (!_window) {
            return;  // headless: nothing to draw on
        }
        _renderer->Render(_window->PixelSize());
        if (AfterDraw) {
            AfterDraw();
        }
        _window->Swap();
    };
}

bool Host::SaveScreenshot(const std::string& path, std::string* error) {
    return engine::SaveScreenshot(*_deviceRef, path, error);
}

}  // namespace engine
