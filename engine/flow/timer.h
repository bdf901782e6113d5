#pragma once

#include <functional>
#include <memory>

#include "engine/core/object.h"

namespace engine {

/// A scheduled callback; copyable. Cancelling after it ran (or twice) is harmless.
class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<bool> cancelled) : _cancelled(std::move(cancelled)) {}
    void Cancel() const {
        if (_cancelled) {
            *_cancelled = true;
        }
    }
    /// True until the callback has run or the timer was cancelled or dropped with its owner.
    bool Pending() const { return _cancelled && !*_cancelled; }

private:
    std::shared_ptr<bool> _cancelled;
};

/// One-shot timers and frame delays, run in frame step 5 after the routines, in the order they were
/// made. A timer with an owner is dropped without running once the owner is destroyed. Every wait
/// lasts at least until the next frame. An exception escaping a callback is logged as an exception.
/// Main thread only (other threads use MainThread::Post).
class Timer {
public:
    /// Runs `callback` once `seconds` of game time (scaled) have passed.
    static TimerHandle After(float seconds, std::function<void()> callback, const Object* owner = nullptr);
    /// Runs `callback` once `seconds` of real time (unscaled) have passed.
    static TimerHandle AfterRealtime(float seconds, std::function<void()> callback,
                                     const Object* owner = nullptr);
    /// Runs `callback` in step 5 of the frame `frames` frames after this one (at least 1).
    static TimerHandle AfterFrames(long frames, std::function<void()> callback,
                                   const Object* owner = nullptr);

    /// Frame step 5 (second part): runs the timers that are due.
    static void Tick();
    static size_t PendingCount();
    /// Drops every timer. For tests and shutdown.
    static void Reset();
};

}  // namespace engine
