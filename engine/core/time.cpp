#include "engine/core/time.h"

#include <algorithm>

namespace engine {

namespace {
detail::Clocks& State() {
    return detail::TheClocks;
}

// A frame longer than this (a stalled window, a debugger break) counts as this long.
constexpr float MaxFrameDelta = 0.1f;
}  // namespace

void Time::SetTimeScale(float scale) {
    State().scale = std::max(0.0f, scale);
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
    State() = detail::Clocks{};
    State().fixedStep = fixed;
}

}  // namespace engine
