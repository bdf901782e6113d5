#include "game/model/object_pool.h"

#include <cassert>

namespace game {

std::map<const engine::Template*, std::shared_ptr<ObjectPool::CopyList>>& ObjectPool::Cached() {
    static std::map<const engine::Template*, std::shared_ptr<CopyList>> cached;
    return cached;
}

void ObjectPool::CacheOnDisable::OnDisable() {
    // Destroying a copy also switches it off; a dying copy must not be handed out again.
    if (Cached && !GetGameObject().IsPendingDestroy()) {
        Cached->push_back(engine::Ref<engine::GameObject>(&GetGameObject()));
    }
}

engine::GameObject& ObjectPool::SpawnCached(const engine::Template& original, const glm::vec3& position,
                                            const glm::quat& rotation) {
    auto& list = Cached()[&original];
    if (!list) {
        list = std::make_shared<CopyList>();
    }
    while (!list->empty()) {
        engine::Ref<engine::GameObject> copy = list->front();
        list->erase(list->begin());
        // A copy destroyed while idle (its scene went away) is skipped.
        if (copy) {
            copy->SetActive(true);
            copy->GetTransform().SetPositionAndRotation(position, rotation);
            return *copy;
        }
    }
    engine::GameObject& copy = engine::Instantiate(original, position, rotation);
    copy.AddComponent<CacheOnDisable>().Cached = list;
    return copy;
}

}  // namespace game
