#pragma once

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/host.h"
#include "engine/platform/window.h"
#include "engine/render/render_device.h"
#include "tests/fresh_process.h"

namespace engine::testing {

/// An Xvfb server of our own on a display it picks itself, for as long as the object lives.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) {
            return;
        }
        _pid = fork();
        if (_pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, STDERR_FILENO);
            dup2(devnull, STDOUT_FILENO);
            // -noreset: by default the server resets when its last client goes, and refuses connections
            // meanwhile, so a test that closes its window and opens another could find no display.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1080x1920x24", "-noreset",
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (_pid < 0) {
            close(fds[0]);
            return;
        }
        // Xvfb writes its display number once it takes connections; EOF means it could not start, and
        // a server that says nothing for half a minute is given up rather than waited for.
        std::string number;
        char c = 0;
        pollfd ready{fds[0], POLLIN, 0};
        while (poll(&ready, 1, 30000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            Stop();
            return;
        }
        Name = ":" + number;
    }
    ~VirtualDisplay() { Stop(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool Running() const { return !Name.empty(); }
    /// ":N", empty when Xvfb could not be started.
    std::string Name;

    static bool Installed() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

private:
    void Stop() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
            _pid = -1;
        }
        Name.clear();
    }
    pid_t _pid = -1;
};

/// The real window on a private Xvfb display, running the engine's frame loop at the fixed step.
class WindowTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        if (!VirtualDisplay::Installed()) {
            GTEST_SKIP()
                << "Xvfb is not installed: apt-get install xvfb xauth libgl1-mesa-dri xdotool (./test "
                   "does it)";
        }
        display = std::make_unique<VirtualDisplay>();
        ASSERT_TRUE(display->Running()) << "Xvfb did not start";
        setenv("DISPLAY", display->Name.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        Log::SetEcho(false);
        HostOptions options;
        options.MaxFps = 0;
        options.Window.VSync = false;
        std::string error;
        host = Host::Create(options, &error);
        ASSERT_TRUE(host) << error;
        host->Attach(loop);
    }
    void TearDown() override {
        // The objects go while the window and its context still stand; the full reset needs the host
        // closed.
        FrameLoop::ResetEngine();
        host.reset();
        display.reset();
        FreshProcess::TearDown();
    }

    /// A shell command running xdotool's `actions` on the test's window (`%1` in them), which is open by
    /// then: it is looked up once, not waited for, and the command is given up after a minute, so that a
    /// stuck xdotool fails the test with the command instead of holding it until the suite's timeout.
    std::string Xdotool(const std::string& actions) const {
        return "DISPLAY=" + display->Name + " timeout -k 5 60 xdotool search --name '^Spelldash$' " +
               actions + " >/dev/null";
    }

    /// Runs a frame and returns what the window shows (RGBA rows, top first).
    std::vector<uint8_t> Capture() {
        std::vector<uint8_t> pixels;
        host->AfterDraw = [&] {
            glm::ivec2 size{0};
            EXPECT_TRUE(host->Device().ReadPixels(pixels, size));
            EXPECT_EQ(size, glm::ivec2(540, 960));
        };
        loop.RunFrame();
        host->AfterDraw = nullptr;
        return pixels;
    }

    /// Ends a frame drawn straight on the device and returns what it shows (RGBA rows, top first).
    static std::vector<uint8_t> EndFrameAndRead(RenderDevice& device) {
        device.EndFrame();
        std::vector<uint8_t> pixels;
        glm::ivec2 size{0};
        EXPECT_TRUE(device.ReadPixels(pixels, size));
        return pixels;
    }

    /// A window a test opened itself draws: a frame cleared red reads back red.
    static void ExpectDrawsRed(Window& window) {
        window.Device().BeginFrame(window.PixelSize());
        const glm::vec4 red(1, 0, 0, 1);
        window.Device().Clear(&red, true);
        std::vector<uint8_t> pixels = EndFrameAndRead(window.Device());
        ASSERT_FALSE(pixels.empty());
        EXPECT_EQ(Pixel(pixels, {270, 480}), glm::ivec3(255, 0, 0));
    }

    static glm::ivec3 Pixel(const std::vector<uint8_t>& image, glm::vec2 at) {
        const size_t i = (static_cast<size_t>(at.y) * 540 + static_cast<size_t>(at.x)) * 4;
        return {image[i], image[i + 1], image[i + 2]};
    }

    /// Pixels inside the window-unit box around `center` that differ between two captures.
    static int Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, glm::vec2 center,
                       float halfSize) {
        int changed = 0;
        for (int y = static_cast<int>(center.y - halfSize); y <= static_cast<int>(center.y + halfSize); ++y) {
            for (int x = static_cast<int>(center.x - halfSize); x <= static_cast<int>(center.x + halfSize);
                 ++x) {
                if (x < 0 || y < 0 || x >= 540 || y >= 960) {
                    continue;
                }
                glm::ivec3 d = glm::abs(Pixel(a, {x, y}) - Pixel(b, {x, y}));
                changed += (d.x + d.y + d.z) > 24 ? 1 : 0;
            }
        }
        return changed;
    }

    FrameLoop loop{FrameLoop::DefaultStep};
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<Host> host;
};

}  // namespace engine::testing
