#pragma once

namespace engine {

/// Frame step 5 as one call: routines resume, then timers and frame delays run, then the main-thread
/// queue is drained.
class Flow {
public:
    static void Step();
    /// Drops every routine, timer and queued job. For tests and shutdown.
    static void Reset();
};

}  // namespace engine
