#include "content/checkpoint_templates.h"

#include <cmath>
#include <memory>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"
#include "game/words/checkpoints.h"

namespace content {

namespace {

// Sizes in metres. Lanes are two metres apart and every runner has its own door, so a frame stays
// within 1.9 metres and neighbouring doors stand side by side with a gap between them.
constexpr float PostX = 0.8f;
constexpr float PostWidth = 0.18f;
constexpr float FrameHeight = 2.5f;
constexpr float DoorWidth = 2.0f * PostX - PostWidth - 0.02f;
constexpr float DoorHeight = 2.35f;
constexpr float SignY = 3.45f;
constexpr float PictureSize = 1.05f;

const glm::vec4 FrameColor{0.36f, 0.27f, 0.78f, 1.0f};
const glm::vec4 FrameTrimColor{1.0f, 0.80f, 0.22f, 1.0f};
const glm::vec4 DoorColor{0.98f, 0.42f, 0.30f, 1.0f};
const glm::vec4 DoorPanelColor{0.86f, 0.30f, 0.24f, 1.0f};
const glm::vec4 KnobColor{1.0f, 0.85f, 0.30f, 1.0f};
const glm::vec4 SignColor{1.0f, 1.0f, 1.0f, 1.0f};

/// The shapes every door is made of, made once and shared by all doors (every level has a dozen):
/// only the materials are each door's own.
struct DoorKit {
    std::shared_ptr<engine::Mesh> Post = engine::Primitives::Box({PostWidth, FrameHeight, 0.3f});
    std::shared_ptr<engine::Mesh> PostCap = engine::Primitives::Sphere(0.14f, 10, 6);
    std::shared_ptr<engine::Mesh> Lintel = engine::Primitives::Box({2.0f * PostX + 0.24f, 0.3f, 0.34f});
    std::shared_ptr<engine::Mesh> LintelTrim = engine::Primitives::Box({2.0f * PostX + 0.12f, 0.08f, 0.36f});
    std::shared_ptr<engine::Mesh> Panel = engine::Primitives::Box({DoorWidth, DoorHeight, 0.12f});
    std::shared_ptr<engine::Mesh> Inset = engine::Primitives::Box({DoorWidth - 0.44f, 0.78f, 0.04f});
    std::shared_ptr<engine::Mesh> Knob = engine::Primitives::Sphere(0.08f, 8, 5);
    std::shared_ptr<engine::Mesh> Rim =
        engine::Primitives::Box({PictureSize + 0.34f, PictureSize + 0.34f, 0.1f});
    std::shared_ptr<engine::Mesh> Board =
        engine::Primitives::Box({PictureSize + 0.18f, PictureSize + 0.18f, 0.12f});
};

const DoorKit& Kit() {
    static const DoorKit kit;
    return kit;
}

engine::GameObject& Part(engine::GameObject& parent, const char* name, std::shared_ptr<engine::Mesh> mesh,
                         glm::vec4 color, glm::vec3 position) {
    engine::GameObject& part = engine::GameObject::Create(name, &parent.GetTransform());
    part.GetTransform().LocalPosition = position;
    auto& renderer = part.AddComponent<engine::MeshRenderer>();
    renderer.Mesh = std::move(mesh);
    renderer.SetMaterial(std::make_shared<engine::Material>(color, name));
    return part;
}

void BuildFrame(engine::GameObject& root) {
    engine::GameObject& frame = engine::GameObject::Create("Frame", &root.GetTransform());
    const float lintelY = FrameHeight + 0.15f;
    for (float side : {-1.0f, 1.0f}) {
        Part(frame, "Post", Kit().Post, FrameColor, {side * PostX, FrameHeight * 0.5f, 0.0f});
        Part(frame, "PostCap", Kit().PostCap, FrameTrimColor, {side * PostX, lintelY + 0.2f, 0.0f});
    }
    Part(frame, "Lintel", Kit().Lintel, FrameColor, {0.0f, lintelY, 0.0f});
    Part(frame, "LintelTrim", Kit().LintelTrim, FrameTrimColor, {0.0f, lintelY - 0.1f, 0.0f});
}

// The door is its own object so that it can sink as one piece; its parts stand on its origin.
engine::GameObject& BuildDoor(engine::GameObject& root) {
    engine::GameObject& door = engine::GameObject::Create("Door", &root.GetTransform());
    Part(door, "Panel", Kit().Panel, DoorColor, {0.0f, DoorHeight * 0.5f, 0.0f});
    // Two sunken panels and a knob on the side the runner comes from.
    for (float y : {0.62f, 1.62f}) {
        Part(door, "Inset", Kit().Inset, DoorPanelColor, {0.0f, y, -0.07f});
    }
    Part(door, "Knob", Kit().Knob, KnobColor, {DoorWidth * 0.5f - 0.2f, 1.15f, -0.12f});
    return door;
}

// The picture of the target word on a white board with a gold rim, held above the lintel.
engine::GameObject& BuildSign(engine::GameObject& root) {
    engine::GameObject& sign = engine::GameObject::Create("Sign", &root.GetTransform());
    sign.GetTransform().LocalPosition = {0.0f, SignY, 0.0f};
    Part(sign, "Rim", Kit().Rim, FrameTrimColor, {0.0f, 0.0f, 0.02f});
    Part(sign, "Board", Kit().Board, SignColor, {0.0f, 0.0f, 0.0f});
    engine::GameObject& image = engine::GameObject::Create("Image", &sign.GetTransform());
    image.GetTransform().LocalPosition = {0.0f, 0.0f, -0.075f};
    auto& sprite = image.AddComponent<engine::SpriteRenderer>();
    sprite.Size = {PictureSize, PictureSize};
    sprite.SortingOrder = 1;
    // Level set-up puts the picture in and switches it on.
    image.SetActive(false);
    return image;
}

// A view of the rig's camera. Stands back from the door and looks down at its foot, so that door and picture
// fill the upper half of the screen and the letters below cover only road.
engine::GameObject& BuildCamera(engine::GameObject& root) {
    engine::GameObject& object = engine::GameObject::Create("Camera", &root.GetTransform());
    constexpr glm::vec3 Eye{0.0f, 2.2f, -9.0f};
    object.GetTransform().LocalPosition = Eye;
    constexpr float AimY = 0.6f;
    const float pitch = std::atan2(Eye.y - AimY, -Eye.z);
    object.GetTransform().LocalRotation = glm::angleAxis(pitch, glm::vec3(1.0f, 0.0f, 0.0f));
    // Over the race view while it is on (the finish view is over both); the rig's camera glides here.
    auto& view = object.AddComponent<engine::VirtualCamera>();
    view.Priority = 20;
    view.FieldOfView = 60.0f;
    object.SetActive(false);
    return object;
}

}  // namespace

void BuildCheckPoint(engine::GameObject& root) {
    auto& checkpoint = root.AddComponent<game::CheckPoint>();
    BuildFrame(root);
    checkpoint.Door = &BuildDoor(root).GetTransform();
    checkpoint.Image = BuildSign(root).GetComponent<engine::SpriteRenderer>();
    checkpoint.Camera = &BuildCamera(root);
}

}  // namespace content
