/*
 * Stateless helpers that place points beside a spline, clear or relayer object trees, and draw an
 * unused index.
 */
#include "game/model/helper.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace game::Helper {

glm::vec3 WithOffset(const engine::SplineSample& sample, float offset) {
    // The rotated x axis points right of travel, so subtracting it sends a positive offset left:
    // with no rotation, offset 2 lowers x by 2.
    return sample.Location - (sample.Rotation * glm::vec3(1.0f, 0.0f, 0.0f)) * offset;
}

void DestroyAllChildren(engine::Transform& transform) {
    // Destroy is deferred to the end of the frame, so the child count holds during the walk.
    for (int i = transform.ChildCount() - 1; i >= 0; --i) {
        engine::Destroy(transform.GetChild(i).GetGameObject());
    }
}

bool GetFree(int32_t count, const std::vector<int32_t>& received, int32_t& i) {
    // Listing the free indices first keeps the draw uniform without retries: count 4 with received
    // {1, 3} leaves {0, 2}. Duplicates or out-of-range entries in received change nothing.
    std::vector<int32_t> free;
    for (int32_t n = 0; n < count; ++n) {
        if (std::find(received.begin(), received.end(), n) == received.end()) {
            free.push_back(n);
        }
    }
    if (free.empty()) {
        i = -1;
        return false;
    }
    i = Random(free);
    return true;
}

void SetLayerRecursively(engine::GameObject& go, int32_t layer) {
    go.SetLayer(layer);
    for (engine::Transform* child : go.GetTransform().Children()) {
        SetLayerRecursively(child->GetGameObject(), layer);
    }
}

}  // namespace game::Helper
