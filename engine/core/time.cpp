#include "engine/core/time.h"

#include <algorithm>

namespace engine {

namespace {
struct Clocks {
    float delta = 0;
    float unscaledDelta = 0;
    double gameTime = 0;
    double realTime = 0;
    float scale = 1;
    long frame = 0;
    std::optional<float> fixedStep;
};

Clocks& State() {
    static Clocks clocks;
    return clocks;
}

// A frame longer than this (a stalled window, a debugger break) counts as this long.
constexpr float MaxFrameDelta = 0.1f;
}  // namespace

float Time::DeltaTime() {
    return State().delta;
}
float Time::UnscaledDeltaTime() {
    return State().unscaledDelta;
}
double Time::GameTime() {
    return State().gameTime;
}
double Time::RealtimeSinceStartup() {
    return State().realTime;
}
float Time::TimeScale() {
    return State().scale;
}
void Time::SetTimeScale(float scale) {
    State().scale = std::max(0.0f, scale);
}
long Time::FrameCount() {
    return State().frame;
}
void Time::SetFixedStep(std::optional<float> step) {
    State().fixedStep = step;
}
std::optional<float> Time::FixedStep() {
    return State().fixedStep;
}

void Time::Advance(float wallDelta) {
    auto& c = State();
    float step = c.fixedStep ? *c.fixedStep : std::clamp(wallDelta, 0.0f, MaxFrameDelta);
    c.unscaledDelta = step;
    c.delta = step * c.scale;
    c.realTime += step;
    c.gameTime += c.delta;
    ++c.frame;
}

void Time::Reset() {
    auto fixed = State().fixedStep;
    State() = Clocks{};
    State().fixedStep = fixed;
}

}  // namespace engine
