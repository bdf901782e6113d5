#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/render_device.h"

namespace engine {

struct WindowOptions {
    int Width = 540;
    int Height = 960;
    bool Fullscreen = false;
    bool VSync = true;
    /// Not shown on screen (tests under the offscreen driver still get real pixels).
    bool Hidden = false;
    std::string Title = "Spelldash";
};

/// The SDL window with its OpenGL context (3.3 core on desktop, ES 3.0 on phones or where desktop GL
/// is missing) and the render device drawing into it.
class Window {
public:
    /// Opens the window. On failure returns null and sets `error` to one line saying what failed and
    /// how to run without a window.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
    /// Brings the window system up ahead of Open: the display connection and the libraries SDL loads
    /// for it. Loading them takes longer while another thread of the process is busy, so a caller
    /// that starts work beside the window's opening calls this first. The next Open takes the
    /// prepared video over (its window's close takes it down). False, with nothing kept up, when
    /// there is no display; Open then says why.
    static bool Prepare();
    /// Closes the window as the destructor does, first running `alongside` on a worker thread while the
    /// render device, the GL context and the window go; it is joined before SDL's video quits, so it
    /// may use SDL's other subsystems (the host closes the sound device in it). In line, before
    /// anything closes, where no thread can be had (the web build). Once; the window is unusable after.
    void Close(const std::function<void()>& alongside = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Handles every pending SDL event: pointer and keys go to Input, size changes to Display.
    /// Returns false once the player closed the window.
    bool PumpEvents();
    void Swap();

    glm::ivec2 Size() const;
    glm::ivec2 PixelSize() const;
    bool IsGles() const { return _gles; }
    RenderDevice& Device() { return *_device; }
    /// SDL's id of the window (for tests that look for it).
    uint32_t Id() const;

    struct Token {};
    explicit Window(Token);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    std::unique_ptr<RenderDevice> _device;
    bool _gles = false;
};

}  // namespace engine
