/*
 * Times two tween costs: advancing a running set of 10, 100 or 1000 tweens, and building then
 * killing one three-part sequence. Both benchmarks reset the engine before and after, so the
 * objects of one run do not reach the next, and both pause the timer around upkeep that is not
 * being measured.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/time.h"
#include "engine/platform/frame_loop.h"
#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {

/// Frame step 6 with `count` tweens running: half moves, half fades, restarted as they end.
void BM_TweensAdvance(benchmark::State& state) {
    FrameLoop::ResetEngine();
    const int count = static_cast<int>(state.range(0));
    std::vector<GameObject*> objects;
    for (int i = 0; i < count; ++i) {
        auto& o = GameObject::Create("tweened");
        o.AddComponent<TextMesh>();
        objects.push_back(&o);
    }
    auto start = [&](int i) {
        GameObject& o = *objects[static_cast<size_t>(i)];
        // Even indexes move and odd ones fade, so a count of 10 gives five of each. The move aims
        // one unit above the current height, so a restarted object has a fresh unit to climb
        // rather than a target it has already reached.
        if (i % 2 == 0) {
            Tweens::LocalMoveY(o.GetTransform(), o.GetTransform().LocalPosition.y + 1.0f, 1.0f);
        } else {
            Tweens::Fade(*o.GetComponent<TextMesh>(), 0.0f, 1.0f);
        }
    };
    for (int i = 0; i < count; ++i) {
        start(i);
    }
    FrameLoop loop;
    loop.RunFrame();  // the tweens' clocks start
    for (auto _ : state) {
        Tweens::Advance(Time::DeltaTime());
        // Refills the whole set at once and untimed, so the next timed call has tweens to advance
        // again.
        if (Tweens::Count() == 0) {
            state.PauseTiming();
            for (int i = 0; i < count; ++i) {
                start(i);
            }
            loop.RunFrame();
            state.ResumeTiming();
        }
    }
    FrameLoop::ResetEngine();
}
BENCHMARK(BM_TweensAdvance)->Arg(10)->Arg(100)->Arg(1000);

/// Making the word animation: a copy's three tweens in one sequence.
void BM_WordAnimationSequence(benchmark::State& state) {
    FrameLoop::ResetEngine();
    auto& o = GameObject::Create("word");
    auto& text = o.AddComponent<TextMesh>();
    for (auto _ : state) {
        Sequence s = Tweens::NewSequence();
        s.Join(Tweens::LocalMoveY(o.GetTransform(), 1.0f, 1.0f))
            .Join(Tweens::Color(text, {1, 0, 0, 1}, 0.5f))
            .Join(Tweens::Fade(text, 0.0f, 0.3f));
        s.Kill();
        state.PauseTiming();
        Tweens::Advance(0.0f);  // drops the killed ones
        state.ResumeTiming();
    }
    FrameLoop::ResetEngine();
}
BENCHMARK(BM_WordAnimationSequence);

}  // namespace
