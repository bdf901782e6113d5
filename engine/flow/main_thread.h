#pragma once

#include <functional>

namespace engine {

/// Hands work from any thread to the main thread. Post is thread-safe; the queue is drained once per
/// frame in step 5 (after routines and timers), in posting order. Work posted while draining runs in
/// the next frame. An exception escaping a job is logged as an exception.
class MainThread {
public:
    static void Post(std::function<void()> job);
    /// Frame step 5 (last part): runs the jobs posted before this call.
    static void Drain();
    static size_t PendingCount();
    /// Drops every queued job. For tests and shutdown.
    static void Reset();
};

}  // namespace engine
