#pragma once

#include <chrono>

namespace engine {

/// Our own frame-rate cap: VSync does nothing under Xvfb or with some drivers, and a phone-style game
/// should not spin the CPU at thousands of frames a second.
class FramePacer {
public:
    /// 0 means uncapped.
    explicit FramePacer(int maxFps);
    /// Sleeps until the next frame is due, then returns the seconds since the previous call.
    float Wait();

private:
    using Clock = std::chrono::steady_clock;
    Clock::duration _period{};
    Clock::time_point _next;
    Clock::time_point _last;
};

}  // namespace engine
