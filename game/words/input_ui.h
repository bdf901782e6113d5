#pragma once

// What the two input methods share besides their interface (game/model/input_method.h): the letter
// sound, the tile bounce and shake, the pointer on the tiles' plane, the word animation and how their
// camera joins the race camera.

#include <string>

#include <glm/glm.hpp>

#include "game/model/input_method.h"

namespace engine {
class Camera;
class TextMesh;
class Transform;
}  // namespace engine

namespace game {

class Configuration;
struct GameData;
class UI;

/// Plays Configuration.TouchLetterSound once on the screen root's audio source (or straight to the
/// mixer when the root has none) while the sound setting is on. The clip is loaded on first use; a
/// missing file is logged once and then stays silent.
void PlayTouchLetterSound(const UI* ui, const Configuration& configuration);

/// A short bounce of a tile's background when the finger takes it.
void PunchTile(engine::Transform& back);

/// Shakes `target` sideways about its local position for about 0.4 s, `amplitude` local units at
/// first, and leaves it exactly where it was. A shake still running is finished first.
void ShakeSideways(engine::Transform& target, float amplitude);

/// The primary pointer as a world point on the plane through `planePoint` that faces `camera` (the
/// plane of an input method's tiles), so that distances to tiles and to the ring's centre are
/// measured in that plane.
glm::vec3 PointerOnPlane(const engine::Camera& camera, glm::vec3 planePoint);

/// Moves an input method's own camera (its local y) so that what it draws clears the banner's panel of
/// `ui` when that shows, and the safe area's bottom inset, when taller than the room the layout leaves
/// under the tiles (a landscape window); back to 0 otherwise.
void KeepAboveBanner(const UI* ui, engine::Camera& camera);

/// Appends `camera` to the race camera's overlay stack (GameData.Camera's Data) and takes InputLayer
/// out of the race camera's culling mask. Nothing happens while the rig has no camera.
void JoinRaceCamera(GameData& gameData, engine::Camera* camera);

/// The word animation of both input methods: a free-standing copy of `label` in its world place, on and
/// showing `word`, rises by 1 over 1 s while its color goes to `color` over 0.5 s and its alpha to 0
/// over 0.3 s; the copy is destroyed when that is done.
void PlayWordAnimation(const engine::TextMesh& label, const std::string& word, glm::vec4 color);

/// Where an input method's word-being-made label stands, as its local y in the input method's view:
/// in the race, over the runner's name tag; at a door, where the tag is hidden, lower down, between
/// the runner and the door's word slots, clear of the door's picture.
struct WordLabelPlaces {
    float Race = 0.0f;
    float Door = 0.0f;

    /// Moves `label` to the place for a door (`atDoor`) or for the race.
    void Apply(engine::TextMesh* label, bool atDoor) const;
};

}  // namespace game
