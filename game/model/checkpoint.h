#pragma once

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/math/spline.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/model/word_asset.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

/// A checkpoint door along a route: the runner stops here until its word is made (the player) or
/// its thinking time is up (a bot). A descendant of its route's object.
class CheckPoint : public engine::Behaviour {
public:
    /// The letters offered here, one character per tile, in tile order.
    std::string Letters;
    /// The target word and its picture.
    std::shared_ptr<WordAsset> Word;
    /// The route's spline.
    std::shared_ptr<engine::Spline> Spline;
    /// Distance along Spline at which the checkpoint stands.
    float Position = 0.0f;
    /// Shows Word's picture; switched on at level set-up.
    engine::Ref<engine::SpriteRenderer> Image;
    /// The checkpoint's own view (a virtual camera of the rig's camera), on while the player stands here.
    engine::Ref<engine::GameObject> Camera;
    /// The door, lowered and switched off when the checkpoint is cleared.
    engine::Ref<engine::Transform> Door;

    /// How far below its frame the door sinks when it opens, and how long it takes (seconds).
    static constexpr float HiddenDoorY = -3.0f;
    static constexpr float HideDoorDuration = 0.5f;

    /// Opens the door: it slides down to a local y of -3 over half a second and is switched off when
    /// it gets there. Calling it again while the door is on its way changes nothing.
    void HideDoor();
    /// True from HideDoor on.
    bool IsDoorHiding() const { return _doorHiding; }

protected:
    /// Stands the checkpoint on its spline at Position, moved sideways by the route's Offset and turned
    /// to face along the route. Without a Spline it stays where it was put.
    void Start() override;

private:
    bool _doorHiding = false;
};

}  // namespace game
