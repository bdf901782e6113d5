#pragma once

#include <cassert>
#include <cstdint>
#include <iterator>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/random.h"
#include "engine/ecs/world.h"
#include "engine/math/spline.h"
#include "game/core/state.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class UI;

/// The game's shared static operations: state requests, start-up and level loading, and small
/// utilities used across the game.
class Helper {
public:
    // --- State requests -------------------------------------------------------------------------

    /// Raises a request for `state`: a new entity in `world` with a ChangeStateEvent. ChangeStateSystem
    /// handles it in its next run (this frame when the caller runs before it in the pipeline).
    static void ChangeState(engine::ecs::World& world, State state);

    // --- Start-up and level loading -------------------------------------------------------------

    /// The start-up sequence: attribution, analytics, loading overlay, screen root and the ad wrapper;
    /// each step makes its service only when no live one is registered.
    static void FullInit();
    static void InitializeAttribution();
    static void InitializeAnalytics();
    static void InitializeLoadingScreen();
    static void InitializeAdMediation();
    /// The registered screen root when it is alive, otherwise a new copy of Configuration.UI
    /// (registered). Null when the configuration has no UI template.
    static UI* InitializeUi();

    /// Loads the level scene for the stored level number, showing the loading overlay first
    /// (and an interstitial when asked).
    static void LoadLevel(bool showInterstitial);
    /// Index into Configuration.Levels for stored level `level`, with `levelCount` levels of which the
    /// first `nonRepeatOffset` are played once only.
    static int LevelIndex(int level, int levelCount, int nonRepeatOffset);

    // --- Utilities ------------------------------------------------------------------------------

    /// The sample's location moved sideways by `offset`: positive to the left of the direction of
    /// travel, negative to the right.
    static glm::vec3 WithOffset(const engine::SplineSample& sample, float offset);

    /// Destroys every child of `transform` (deferred to the end of the frame, last child first).
    static void DestroyAllChildren(engine::Transform& transform);

    /// A uniformly drawn element of a non-empty sequence.
    template <class Sequence>
    static auto Random(const Sequence& sequence) -> decltype(*std::begin(sequence)) {
        auto count = std::distance(std::begin(sequence), std::end(sequence));
        assert(count > 0 && "Helper::Random needs a non-empty sequence");
        auto it = std::begin(sequence);
        std::advance(it, engine::Random::Range(0, static_cast<int>(count)));
        return *it;
    }

    /// A random index of `collection` that `received` does not hold: true and `i` set to it, or false
    /// and `i` = -1 when every index is taken. Only the collection's length matters.
    template <class Sequence>
    static bool GetFree(const Sequence& collection, const std::vector<int32_t>& received, int32_t& i) {
        auto count = std::distance(std::begin(collection), std::end(collection));
        return GetFree(static_cast<int32_t>(count), received, i);
    }
    static bool GetFree(int32_t count, const std::vector<int32_t>& received, int32_t& i);

    /// Sets the layer of `go` and of every object below it, inactive ones included.
    static void SetLayerRecursively(engine::GameObject& go, int32_t layer);
};

}  // namespace game
