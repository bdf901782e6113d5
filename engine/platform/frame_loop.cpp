#include "engine/platform/frame_loop.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/flow/flow.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/display.h"
#include "engine/render/light.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/settings/settings.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

FrameLoop::FrameLoop(std::optional<float> fixedStep) : _fixedStep(fixedStep.has_value()) {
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
    _frames = 0;
    _frameLimit = frameLimit;
    _quit = false;
#ifdef __EMSCRIPTEN__
    const bool inPage = EM_ASM_INT({ return typeof window == 'object' ? 1 : 0; }) != 0;
    if (inPage && !_fixedStep) {
        // 0 frames a second: the browser's own pace (requestAnimationFrame); the page calls us.
        emscripten_set_main_loop_arg(
            [](void* self) {
                auto& loop = *static_cast<FrameLoop*>(self);
                loop.RunFrame();
                ++loop._frames;
                if (loop._quit || (loop._frameLimit && loop._frames >= *loop._frameLimit)) {
                    emscripten_cancel_main_loop();
                }
            },
            this, 0, true);
    }
#endif
    while (!_quit && (!_frameLimit || _frames < *_frameLimit)) {
        RunFrame();
        ++_frames;
    }
    return _frames;
}

void FrameLoop::ResetEngine() {
    // Routines first: their frames may hold Refs and subscriptions, never the other way round.
    Flow::Reset();
    Tweens::Reset();
    SceneManager::Reset();
    Physics::Reset();
    Time::Reset();
}

void FrameLoop::ResetAllFacilities() {
    ResetEngine();
    // Objects are gone, so nothing holds a service, a template or a pointer target any more.
    Input::Reset();
    Ui::Reset();
    Ui::SetClickHandler({});
    SceneManager::UnregisterScenes();
    Templates::Clear();
    Services::ClearAll();
    Settings::Close();
    Audio::Reset();
    RenderSettings::Current() = RenderSettings{};
    Texture::SetPixelKeeping(PixelKeeping::Always);
    Display::Reset();
    ResetAssetsDir();
    Random::Seed(Random::StartSeed);
    // Last, so that whatever the steps above logged does not outlive the reset.
    Log::Reset();
}

}  // namespace engine
