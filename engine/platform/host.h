#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/frame_loop.h"
#include "engine/platform/frame_pacer.h"
#include "engine/platform/window.h"
#include "engine/render/scene_renderer.h"

namespace engine {

struct HostOptions {
    /// No window, no sound, nothing drawn; the UI still takes (injected) pointer input.
    bool Headless = false;
    WindowOptions Window;
    /// Frame-rate cap in the window; 0 for uncapped.
    int MaxFps = 60;
};

/// What the game runs on: the window with its renderer, pointer, UI and sound, or the headless
/// stand-ins. Attach plugs it into a frame loop:
///     auto host = Host::Create(options, &error);
///     FrameLoop loop(options.Headless ? std::optional<float>(FrameLoop::DefaultStep) : std::nullopt);
///     host->Attach(loop);
///     loop.Run();
class Host {
public:
    /// Opens the window (or not, when headless) and the audio device. On failure returns null and
    /// sets `error` to one line for the player.
    static std::unique_ptr<Host> Create(const HostOptions& options, std::string* error);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    /// Step 1: events, the pointer and the UI's clicks; step 2: the frame cap; step 7: the scene and
    /// the UI, then AfterDraw, then the frame is shown. Closing the window ends the loop.
    void Attach(FrameLoop& loop);

    /// Runs after a frame is drawn and before it is shown (screenshots read the frame here).
    std::function<void()> AfterDraw;

    bool IsHeadless() const { return _window == nullptr; }
    RenderDevice& Device() { return *_deviceRef; }
    SceneRenderer& Renderer() { return *_renderer; }
    /// Null when headless.
    engine::Window* GetWindow() { return _window.get(); }
    /// Saves the last drawn frame as a PNG.
    bool SaveScreenshot(const std::string& path, std::string* error);

    struct Token {};
    explicit Host(Token) {}

private:
    std::unique_ptr<engine::Window> _window;
    std::unique_ptr<RenderDevice> _nullDevice;
    RenderDevice* _deviceRef = nullptr;
    std::unique_ptr<SceneRenderer> _renderer;
    std::unique_ptr<FramePacer> _pacer;
};

}  // namespace engine
