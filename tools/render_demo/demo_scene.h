#pragma once

#include <glm/glm.hpp>

#include "engine/core/object.h"

namespace engine {

class Button;
class Camera;
class GameObject;
class Label;
class LineRenderer;
class MeshRenderer;
class SpriteRenderer;
class TextMesh;

/// The renderer's show-case and test scene (`spelldash --demo`, the window tests, the frame-time
/// benchmark): a sunny road of four lanes with four runners, 40 trees and rocks, spinning gems, a
/// floating coin sprite, a swipe line, 3D text over the road and a UI with a money label and a
/// button. The ball, coin, line, title and UI stand still so their pixels can be checked; the runners
/// run and the gems spin.
struct DemoScene {
    /// Builds the scene into the active scene and sets the scene-wide fog and ambient light.
    static DemoScene Build();

    Ref<Camera> MainCamera;
    /// Draws only layer OverlayLayer, over the main camera (its stack holds it).
    Ref<Camera> OverlayCamera;
    /// A red box on the overlay layer: only the overlay camera draws it.
    Ref<MeshRenderer> OverlayBox;
    /// The big lit sphere right in front of the camera.
    Ref<MeshRenderer> Ball;
    Ref<SpriteRenderer> Coin;
    Ref<LineRenderer> Swipe;
    Ref<TextMesh> Title;
    /// Top-left UI label "<sprite=0> 120".
    Ref<Label> MoneyLabel;
    /// Bottom button "PlayButton"; its click counts up in Clicks and in the label's text.
    Ref<Button> PlayButton;
    Ref<Label> PlayLabel;
    /// What every runner and gem stands on.
    Ref<GameObject> Runners;

    static constexpr int OverlayLayer = 5;
    static constexpr glm::vec4 Sky{0.53f, 0.80f, 0.98f, 1.0f};
    static constexpr glm::vec4 BallColor{1.0f, 0.36f, 0.28f, 1.0f};
    static constexpr glm::vec4 CoinColor{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr glm::vec4 SwipeColor{1.0f, 0.86f, 0.1f, 1.0f};
    static constexpr glm::vec4 TitleColor{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr glm::vec4 ButtonColor{0.18f, 0.75f, 0.35f, 1.0f};
    static constexpr glm::vec4 OverlayBoxColor{0.9f, 0.1f, 0.1f, 1.0f};
};

}  // namespace engine
