#include "engine/platform/frame_loop.h"

#include "engine/core/time.h"
#include "engine/flow/flow.h"
#include "engine/physics/physics.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"

namespace engine {

FrameLoop::FrameLoop(std::optional<float> fixedStep) {
    Time::SetFixedStep(fixedStep);
}

// The frame, in order:
//   1. Input: the platform pumps events and fills the primary pointer.
//   2. Time: scaled frame delta, game time, real time (fixed step when headless).
//   3. Physics step: trigger enter callbacks.
//   4. Start for behaviours that have not started, then Update of every active behaviour.
//   5. Routines resume; then timers, frame delays and the main-thread queue run.
//   6. Tweens advance; completion callbacks run.
//   7. Render (nothing when headless).
//   8. End of frame: deferred destroys, then a requested scene load.
//   Then the end-of-frame hook (the app flushes the settings store).
void FrameLoop::RunFrame() {
    if (Hooks.Input) {
        Hooks.Input();
    }
    Time::Advance(Hooks.WallDelta ? Hooks.WallDelta() : 0.0f);
    Physics::Step();
    SceneManager::UpdateBehaviours();
    Flow::Step();
    Tweens::Advance(Time::DeltaTime());
    if (Hooks.Render) {
        Hooks.Render();
    }
    SceneManager::EndOfFrame();
    if (Hooks.EndOfFrame) {
        Hooks.EndOfFrame();
    }
}

long FrameLoop::Run(std::optional<long> frameLimit) {
    long frames = 0;
    _quit = false;
    while (!_quit && (!frameLimit || frames < *frameLimit)) {
        RunFrame();
        ++frames;
    }
    return frames;
}

void FrameLoop::ResetEngine() {
    // Routines first: their frames may hold Refs and subscriptions, never the other way round.
    Flow::Reset();
    Tweens::Reset();
    SceneManager::Reset();
    Physics::Reset();
    Time::Reset();
}

}  // namespace engine
