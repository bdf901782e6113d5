#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ecs/entity.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class Animator;
class Material;
class Sprite;
class TextMesh;
}  // namespace engine

namespace game {

/// The behaviour on the root of every character template: the runner as the scene sees it.
class CharacterView : public engine::Behaviour {
public:
    /// The finishing place above the character; spawning puts a hidden copy of Configuration.PlaceLabel here.
    engine::Ref<engine::TextMesh> PlaceLabel;
    /// The name tag above the character; spawning puts a copy of Configuration.YouLabel here.
    engine::Ref<engine::GameObject> YouLabel;
    /// The runner's entity; set by spawning.
    engine::ecs::Entity Entity;
    engine::Ref<engine::Animator> Animator;
    /// Name of the animator's boolean that switches the run animation on and off.
    std::string RunBool = "Run";
    /// The glow that a boost switches on; PlayWin (and, for the player, a checkpoint word) switches it off.
    engine::Ref<engine::GameObject> BoosterEffect;
    /// The runner's route; set by spawning.
    int32_t RouteIndex = 0;
    /// Hash of the animator trigger "Win".
    static const int32_t Win;
    /// Index of this skin in Configuration.Characters; set by spawning.
    int32_t CharacterIndex = 0;
    /// The runner's color: it tints the labels and the standings line and paints the runner's lane.
    std::shared_ptr<engine::Material> RoadMaterial;
    /// Draws the character's picture on the skin screen. Only that screen shows it, so a runner is not
    /// kept waiting for it at spawning: it is drawn on the first ask (see Icon).
    std::function<std::shared_ptr<engine::Sprite>()> IconMaker;
    /// The character's picture on the skin screen (null without a maker).
    std::shared_ptr<engine::Sprite> Icon() const { return IconMaker ? IconMaker() : nullptr; }

    /// Sets the animator's RunBool parameter: true runs, false stands idle.
    void SetRun(bool state);
    /// Hides the booster effect and fires the animator's "Win" trigger (jump and cheer).
    void PlayWin();
    /// Lifts the character 2 units and drops it back into place over 0.2 s (quadratic ease-in), firing
    /// the animator's "Drop" trigger for the fall and landing.
    void SpawnAnimation();
};

}  // namespace game

namespace game {

/// Turns its object to the camera that draws the scene every frame, so that text on it (a name tag, a
/// place over the podium) reads the right way round from wherever the camera stands, also from in front
/// of a runner that has turned round.
class FaceCamera : public engine::Cloneable<FaceCamera, engine::Behaviour> {
public:
    FaceCamera() { UpdateOnlyWhenDrawn(); }

    /// Gives the object the drawing camera's rotation; nothing when no camera draws.
    void Face();

protected:
    void Update() override { Face(); }
};

/// The booster glow's flicker: the flames under the object stretch and shrink a little, out of step.
class BoosterFlame : public engine::Behaviour {
public:
    BoosterFlame() { UpdateOnlyWhenDrawn(); }

protected:
    void Update() override;

private:
    float _time = 0.0f;
};

/// The one-shot burst of a boost: rings out from the runner and fades, then switches its object off,
/// which hands the copy back to the object pool.
class BoostBurst : public engine::Behaviour {
public:
    /// Seconds from switch-on to switch-off.
    float Lifetime = 0.45f;
    /// Each copy owns its materials, so fading one copy leaves the others alone.
    std::vector<std::shared_ptr<engine::Material>> Materials;

    float Age() const { return _age; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Pose(float t);
    float _age = 0.0f;
};

}  // namespace game
