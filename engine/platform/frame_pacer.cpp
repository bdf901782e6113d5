#include "engine/platform/frame_pacer.h"

#include <thread>

namespace engine {

FramePacer::FramePacer(int maxFps) : _next(Clock::now()), _last(Clock::now()) {
    if (maxFps > 0) {
        _period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / maxFps));
    }
}

float FramePacer::Wait() {
    if (_period.count() > 0) {
        _next += _period;
        auto now = Clock::now();
        if (_next < now) {
            // Fell behind (a slow frame): start counting again from now instead of rushing to catch up.
            _next = now;
        } else {
            std::this_thread::sleep_until(_next);
        }
    }
    auto now = Clock::now();
    float delta = std::chrono::duration<float>(now - _last).count();
    _last = now;
    return delta;
}

}  // namespace engine
