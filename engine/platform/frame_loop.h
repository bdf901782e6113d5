#pragma once

#include <functional>
#include <optional>

namespace engine {

/// What the platform plugs into the frame loop. Every hook may be empty (the headless run).
struct FrameHooks {
    /// Step 1: pump events and fill the primary pointer.
    std::function<void()> Input;
    /// Step 2: seconds of wall time since the previous frame; it may also sleep to pace the frame
    /// rate. Ignored while Time has a fixed step; empty means 0.
    std::function<float()> WallDelta;
    /// Step 7: draw the frame.
    std::function<void()> Render;
    /// After step 8: the app flushes the settings store here.
    std::function<void()> EndOfFrame;
};

/// Runs the engine one frame at a time, always in the same order. Headless runs (tests, benchmarks,
/// --headless) use a fixed step, 1/60 s by default, for both clocks:
///     engine::FrameLoop loop;
///     loop.RunFrame();
class FrameLoop {
public:
    static constexpr float DefaultStep = 1.0f / 60.0f;

    /// Sets Time's fixed step (none: follow the wall clock through Hooks.WallDelta).
    explicit FrameLoop(std::optional<float> fixedStep = DefaultStep);

    FrameHooks Hooks;

    /// One frame, in the order listed in frame_loop.cpp.
    void RunFrame();
    /// Runs frames until `frameLimit` frames have run (none: no limit) or Quit is asked for.
    /// Returns the number of frames run.
    ///
    /// In a web page a loop that follows the wall clock cannot block: Run hands the frames to the
    /// browser, one per animation frame, and never returns (the stack it was called from stays
    /// alive, so what the caller set up keeps working); the page simply stops calling at the end.
    long Run(std::optional<long> frameLimit = std::nullopt);
    /// Asks Run to stop after the current frame.
    void Quit() { _quit = true; }
    bool QuitRequested() const { return _quit; }

    /// Puts the running game's engine state back to its start-up state: destroys all objects, drops
    /// routines, timers, queued main-thread jobs, tweens and colliders, resets the clocks (the fixed
    /// step stays). Scene and template registrations, services and settings are kept.
    static void ResetEngine();
    /// ResetEngine, and every other process-wide engine facility back to its start-up state too:
    /// input and the UI pointer and click handler, scene and template registrations, services, the
    /// settings store (flushed and closed), the log, audio volume and pause, render settings, the
    /// display size, the assets folder and the random seed. For tests and tools that run one session
    /// after another in a process, with no Host open. Kept: the audio device, the fixed step of the
    /// clocks (a FrameLoop set it), the read-only caches of the default font and icon sheet, and the
    /// component types described for the state dump.
    static void ResetAllFacilities();

private:
    bool _quit = false;
    bool _fixedStep = false;
    long _frames = 0;
    std::optional<long> _frameLimit;
};

}  // namespace engine
