#pragma once

#include <map>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"

namespace game {

/// Hands out copies of effect templates and takes them back when they switch themselves off, so
/// boosts and gem pickups do not make and destroy objects during a race. A static facility; the Game
/// host empties it when its level scene goes away.
class ObjectPool {
public:
    /// Idle copies of one template, the one that went idle earliest first.
    using CopyList = std::vector<engine::Ref<engine::GameObject>>;

    /// Attached to every copy the pool makes: returns the copy to its template's list when the copy's
    /// object is switched off.
    class CacheOnDisable : public engine::Behaviour {
    public:
        std::shared_ptr<CopyList> Cached;

    protected:
        void OnDisable() override;
    };

    /// A switched-on copy of `original` at `position` and `rotation`, with no parent: the earliest idle
    /// copy when there is one, otherwise a new copy.
    static engine::GameObject& SpawnCached(const engine::Template& original, const glm::vec3& position,
                                           const glm::quat& rotation);

    /// Idle copies by template. The lists are shared with the copies' CacheOnDisable.
    static std::map<const engine::Template*, std::shared_ptr<CopyList>>& Cached();
};

}  // namespace game
