#include "engine/platform/window.h"

#include <SDL.h>
#include "engine/render/gl.h"

#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/display.h"

namespace engine {

struct Window::Impl {
    SDL_Window* Handle = nullptr;
    SDL_GLContext Context = nullptr;
    /// The context and the window; SDL's video stays up.
    void Destroy() {
        if (Context != nullptr) {
            SDL_GL_DeleteContext(Context);
            Context = nullptr;
        }
        if (Handle != nullptr) {
            SDL_DestroyWindow(Handle);
            Handle = nullptr;
        }
    }
    ~Impl() {
        Destroy();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

namespace {

constexpr const char* HeadlessHint = "; run with --headless to play without a window";

/// SDL's video was brought up by Prepare for the next Open to take over.
bool videoPrepared = false;

void SetHints() {
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
}

/// Without a video driver asked for and without either variable there is no desktop to show a window on.
bool NoDisplay() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool driverAsked = asked != nullptr && *asked != '\0';
    return !driverAsked && SDL_getenv("DISPLAY") == nullptr && SDL_getenv("WAYLAND_DISPLAY") == nullptr;
#else
    return false;
#endif
}

SDL_GLContext CreateContext(SDL_Window* window, bool gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    return SDL_GL_CreateContext(window);
}

}  // namespace

bool Window::Prepare() {
    if (videoPrepared) {
        return true;
    }
    SetHints();
    if (NoDisplay()) {
        return false;
    }
    videoPrepared = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return videoPrepared;
}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string* error) {
    auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
        if (error != nullptr) {
            *error = what + HeadlessHint;
        }
        return nullptr;
    };
    SetHints();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool driverAsked = asked != nullptr && *asked != '\0';
    // Say so before SDL's backends print their own complaints.
    if (NoDisplay()) {
        return fail("can't open a window: no display found (DISPLAY and WAYLAND_DISPLAY are not set)");
    }
    // The video Prepare brought up is this window's now: closing it takes the video down again.
    const bool prepared = std::exchange(videoPrepared, false);
    if (!prepared && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail(std::string("can't open a window: no display (") + SDL_GetError() + ")");
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && !driverAsked &&
        (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
         SDL_strcmp(driver, "evdev") == 0)) {
        // SDL fell back to a driver that shows nothing: there is no display to play on.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("can't open a window: no display found (set DISPLAY or WAYLAND_DISPLAY)");
    }
    auto window = std::make_unique<Window>(Token{});
    window->_impl = std::make_unique<Impl>();
    auto& impl = *window->_impl;

    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.Hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    if (options.Fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
    // Phones and WebGL2 speak OpenGL ES 3.0.
    const bool preferGles = true;
#else
    const bool preferGles = false;
#endif
    // Profile attributes must be set before the window exists on some platforms.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        preferGles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    impl.Handle = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options.Width, options.Height, flags);
    if (impl.Handle == nullptr) {
        return fail(std::string("can't open a window (") + SDL_GetError() + ")");
    }
    window->_gles = preferGles;
    impl.Context = CreateContext(impl.Handle, preferGles);
    if (impl.Context == nullptr && !preferGles) {
        // Some desktops only offer OpenGL ES; the shaders build for both.
        window->_gles = true;
        impl.Context = CreateContext(impl.Handle, true);
    }
    if (impl.Context == nullptr) {
        return fail(std::string("can't create an OpenGL 3.3 or OpenGL ES 3.0 context (") + SDL_GetError() +
                    ")");
    }
    SDL_GL_MakeCurrent(impl.Handle, impl.Context);
    if (options.VSync && SDL_GL_SetSwapInterval(1) != 0) {
        Log::Info("window: vsync not available, the frame cap alone paces frames");
    } else if (!options.VSync) {
        SDL_GL_SetSwapInterval(0);
    }
    std::string deviceError;
    window->_device = CreateGlDevice(window->_gles, &deviceError);
    if (!window->_device) {
        return fail("can't build the shaders: " + deviceError);
    }
    Display::Set(window->Size(), window->PixelSize());
    return window;
}

Window::Window(Token) {}

void Window::Close(const std::function<void()>& alongside) {
    std::thread worker;
#ifndef __EMSCRIPTEN__
    if (alongside) {
        try {
            worker = std::thread(alongside);
        } catch (const std::system_error&) {
            // No thread to be had: in line, below.
        }
    }
#endif
    if (alongside && !worker.joinable()) {
        alongside();
    }
    // The device's GL objects go first, while the context still exists.
    _device.reset();
    if (_impl) {
        _impl->Destroy();
    }
    if (worker.joinable()) {
        worker.join();
    }
    // Quitting the video counts down what SDL's other subsystems share with it: never beside them.
    _impl.reset();
}

Window::~Window() {
    Close();
}

bool Window::PumpEvents() {
    bool open = true;
    SDL_Event event;
    const glm::ivec2 size = Size();
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            open = false;
        } else if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                                     event.window.event == SDL_WINDOWEVENT_RESIZED)) {
            Display::Set(Size(), PixelSize());
        } else {
            Input::HandleSdlEvent(event, size);
        }
    }
    return open;
}

void Window::Swap() {
    SDL_GL_SwapWindow(_impl->Handle);
}

glm::ivec2 Window::Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_impl->Handle, &w, &h);
    return {w, h};
}

glm::ivec2 Window::PixelSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_impl->Handle, &w, &h);
    return {w, h};
}

uint32_t Window::Id() const {
    return SDL_GetWindowID(_impl->Handle);
}

}  // namespace engine
