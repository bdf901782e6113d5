#pragma once

// Small utilities shared across the game's modules. Helper is a namespace that several headers add
// to, each beside what it is about: the state request in state.h, start-up in game/level/startup.h,
// level loading in game/screens/level_loading.h.

#include <cassert>
#include <cstdint>
#include <iterator>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/random.h"
#include "engine/math/spline.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game::Helper {

/// The sample's location moved sideways by `offset`: positive to the left of the direction of
/// travel, negative to the right.
glm::vec3 WithOffset(const engine::SplineSample& sample, float offset);

/// Destroys every child of `transform` (deferred to the end of the frame, last child first).
void DestroyAllChildren(engine::Transform& transform);

/// A uniformly drawn element of a non-empty sequence.
template <class Sequence>
auto Random(const Sequence& sequence) -> decltype(*std::begin(sequence)) {
    auto count = std::distance(std::begin(sequence), std::end(sequence));
    assert(count > 0 && "Helper::Random needs a non-empty sequence");
    auto it = std::begin(sequence);
    std::advance(it, engine::Random::Range(0, static_cast<int>(count)));
    return *it;
}

bool GetFree(int32_t count, const std::vector<int32_t>& received, int32_t& i);

/// A random index of `collection` that `received` does not hold: true and `i` set to it, or false
/// and `i` = -1 when every index is taken. Only the collection's length matters.
template <class Sequence>
bool GetFree(const Sequence& collection, const std::vector<int32_t>& received, int32_t& i) {
    auto count = std::distance(std::begin(collection), std::end(collection));
    return GetFree(static_cast<int32_t>(count), received, i);
}

/// Sets the layer of `go` and of every object below it, inactive ones included.
void SetLayerRecursively(engine::GameObject& go, int32_t layer);

}  // namespace game::Helper
