#pragma once

#include <optional>

namespace engine {

/// The engine's clocks. The frame loop advances them once per frame (step 2 of the frame order).
/// Headless runs use a fixed step for both the game clock and the real clock, so runs repeat exactly.
class Time {
public:
    /// Scaled seconds since the previous frame.
    static float DeltaTime();
    /// Unscaled seconds since the previous frame.
    static float UnscaledDeltaTime();
    /// Scaled seconds since start-up (the game clock).
    static double GameTime();
    /// Unscaled seconds since start-up (the real clock; ad pacing and bot boost timers use it).
    static double RealtimeSinceStartup();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static long FrameCount();

    /// Fixed step in seconds for both clocks, or none to follow the wall clock.
    static void SetFixedStep(std::optional<float> step);
    static std::optional<float> FixedStep();

    /// Starts a frame: advances both clocks by the fixed step, or by `wallDelta` seconds when no fixed
    /// step is set. Large wall gaps (a dragged window) are clamped so motion never jumps.
    static void Advance(float wallDelta);
    /// Back to start-up values (tests, and each run of the loop).
    static void Reset();
};

namespace detail {
/// The clocks themselves, kept in the header so that reading one is a load: behaviours read them
/// every frame, many times over.
struct Clocks {
    float delta = 0;
    float unscaledDelta = 0;
    double gameTime = 0;
    double realTime = 0;
    float scale = 1;
    long frame = 0;
    std::optional<float> fixedStep;
};
inline Clocks TheClocks;
}  // namespace detail

inline float Time::DeltaTime() {
    return detail::TheClocks.delta;
}
inline float Time::UnscaledDeltaTime() {
    return detail::TheClocks.unscaledDelta;
}
inline double Time::GameTime() {
    return detail::TheClocks.gameTime;
}
inline double Time::RealtimeSinceStartup() {
    return detail::TheClocks.realTime;
}
inline float Time::TimeScale() {
    return detail::TheClocks.scale;
}
inline long Time::FrameCount() {
    return detail::TheClocks.frame;
}

}  // namespace engine
