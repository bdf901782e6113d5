#include "content/race_templates.h"

#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/render/renderers.h"
#include "engine/render/shapes.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "game/model/helper.h"
#include "game/race/decorations.h"
#include "game/race/gems.h"
#include "game/race/standings.h"

namespace content {

namespace {

// A flat grid of alternating light and dark cells, one unit wide and `height` high, centred on the
// origin in the XY plane (or the XZ plane, facing up, when `flat`), seen from both sides. The colours
// are in the vertices, so one white material draws it.
std::shared_ptr<engine::Mesh> Checker(int columns, int rows, float height, bool flat) {
    auto mesh = std::make_shared<engine::Mesh>();
    const glm::vec4 light{0.97f, 0.97f, 0.97f, 1.0f};
    const glm::vec4 dark{0.12f, 0.12f, 0.14f, 1.0f};
    const float w = 1.0f / static_cast<float>(columns);
    const float h = height / static_cast<float>(rows);
    auto at = [&](float x, float y) { return flat ? glm::vec3(x, 0.0f, y) : glm::vec3(x, y, 0.0f); };
    const glm::vec3 normal = flat ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, -1);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const glm::vec4 color = (r + c) % 2 == 0 ? light : dark;
            const float x0 = -0.5f + w * static_cast<float>(c),
                        y0 = -height * 0.5f + h * static_cast<float>(r);
            const auto first = static_cast<uint32_t>(mesh->Vertices.size());
            mesh->Vertices.push_back({at(x0, y0), normal, {0, 0}, color});
            mesh->Vertices.push_back({at(x0 + w, y0), normal, {1, 0}, color});
            mesh->Vertices.push_back({at(x0 + w, y0 + h), normal, {1, 1}, color});
            mesh->Vertices.push_back({at(x0, y0 + h), normal, {0, 1}, color});
            // Both windings: the banner is seen from the front and from the finish side.
            mesh->Indices.insert(mesh->Indices.end(),
                                 {first, first + 1, first + 2, first, first + 2, first + 3, first, first + 2,
                                  first + 1, first, first + 3, first + 2});
        }
    }
    mesh->MarkChanged();
    return mesh;
}

std::shared_ptr<engine::Material> Unlit(glm::vec4 color, std::string name) {
    auto material = std::make_shared<engine::Material>(color, std::move(name));
    material->Lit = false;
    return material;
}

// Meshes, materials and sprites shared by every copy.
struct RaceKit {
    std::shared_ptr<engine::Mesh> Gem = engine::Primitives::Octahedron(0.32f, 0.62f);
    std::shared_ptr<engine::Mesh> Core = engine::Primitives::Octahedron(0.2f, 0.4f);
    std::shared_ptr<engine::Mesh> Shard = engine::Primitives::Octahedron(0.5f, 1.0f);
    std::shared_ptr<engine::Mesh> Pole = engine::Primitives::Cylinder(0.5f, 1.0f, 12);
    std::shared_ptr<engine::Mesh> Ball = engine::Primitives::Sphere(0.5f, 10, 7);
    std::shared_ptr<engine::Mesh> Pennant = engine::Primitives::Cone(0.5f, 1.0f, 3);
    std::shared_ptr<engine::Mesh> Banner = Checker(16, 2, 0.9f, false);
    std::shared_ptr<engine::Mesh> Line = Checker(16, 2, 0.6f, true);

    std::shared_ptr<engine::Material> GemBody =
        std::make_shared<engine::Material>(glm::vec4(0.30f, 0.72f, 1.0f, 1.0f), "Gem");
    std::shared_ptr<engine::Material> GemCore = Unlit({0.80f, 0.95f, 1.0f, 1.0f}, "GemCore");
    std::shared_ptr<engine::Material> ShardMaterial = Unlit({0.62f, 0.88f, 1.0f, 1.0f}, "GemShard");
    std::shared_ptr<engine::Material> White =
        std::make_shared<engine::Material>(glm::vec4(0.98f, 0.98f, 0.98f, 1.0f), "FlagWhite");
    std::shared_ptr<engine::Material> Checkers = Unlit({1.0f, 1.0f, 1.0f, 1.0f}, "Checkers");
    std::shared_ptr<engine::Material> Red =
        std::make_shared<engine::Material>(glm::vec4(0.93f, 0.30f, 0.30f, 1.0f), "FlagRed");
    std::shared_ptr<engine::Material> Gold =
        std::make_shared<engine::Material>(glm::vec4(1.0f, 0.80f, 0.25f, 1.0f), "FlagGold");

    std::shared_ptr<engine::Sprite> Glow = engine::Sprite::FromTexture(engine::Shapes::SoftDisc(), "Glow");
    std::shared_ptr<engine::Sprite> Round = engine::Sprite::FromTexture(engine::Shapes::Disc(), "Round");
};

RaceKit& Kit() {
    static RaceKit kit;
    return kit;
}

engine::GameObject& Child(engine::GameObject& parent, const char* name, glm::vec3 position = glm::vec3(0.0f),
                          glm::vec3 scale = glm::vec3(1.0f), glm::vec3 eulerDegrees = glm::vec3(0.0f)) {
    engine::GameObject& child = engine::GameObject::Create(name, &parent.GetTransform());
    engine::Transform& t = child.GetTransform();
    t.LocalPosition = position;
    t.LocalScale = scale;
    t.LocalRotation = glm::quat(glm::radians(eulerDegrees));
    return child;
}

engine::MeshRenderer& Draw(engine::GameObject& object, const std::shared_ptr<engine::Mesh>& mesh,
                           const std::shared_ptr<engine::Material>& material) {
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.Mesh = mesh;
    renderer.SetMaterial(material);
    return renderer;
}

engine::SpriteRenderer& Glow(engine::GameObject& object, glm::vec4 color, glm::vec2 size) {
    auto& sprite = object.AddComponent<engine::SpriteRenderer>();
    sprite.Sprite = Kit().Glow;
    sprite.Color = color;
    sprite.Size = size;
    return sprite;
}

// A faceted blue gem floating and turning above the lane, with a bright core and a glint that flashes
// now and then. The root stays still (its trigger volume is there); the body moves.
void BuildGem(engine::GameObject& root) {
    RaceKit& kit = Kit();
    root.AddComponent<game::Gem>();
    // The volume a runner's character runs into: about the gem's float, a little wider than the gem.
    auto& trigger = root.AddComponent<engine::SphereCollider>();
    trigger.IsTrigger = true;
    trigger.Center = {0.0f, 0.75f, 0.0f};
    trigger.Radius = 0.55f;
    engine::GameObject& body = Child(root, "Body", {0.0f, 0.75f, 0.0f});
    auto& spin = body.AddComponent<game::Spin>();
    spin.DegreesPerSecond = 120.0f;
    spin.Bob = 0.12f;
    spin.BobSpeed = 0.8f;
    Draw(Child(body, "Facets"), kit.Gem, kit.GemBody);
    Draw(Child(body, "Core", glm::vec3(0.0f), glm::vec3(1.0f), {0.0f, 45.0f, 0.0f}), kit.Core, kit.GemCore);
    // The glint sits beside the gem towards the camera side and does not turn with it.
    engine::GameObject& glint = Child(root, "Glint", {0.14f, 0.98f, -0.3f});
    auto& flash = glint.AddComponent<game::Glint>();
    flash.Period = 1.8f;
    flash.Duration = 0.4f;
    Glow(Child(glint, "Long"), {1.0f, 1.0f, 1.0f, 0.95f}, {0.7f, 0.08f});
    Glow(Child(glint, "Tall"), {1.0f, 1.0f, 1.0f, 0.95f}, {0.08f, 0.7f});
    Glow(Child(glint, "Halo"), {0.8f, 0.95f, 1.0f, 0.6f}, {0.3f, 0.3f});
    // A soft shadow on the lane under the gem.
    Glow(Child(root, "Shadow", {0.0f, 0.02f, 0.0f}, glm::vec3(1.0f), {90.0f, 0.0f, 0.0f}),
         {0.0f, 0.0f, 0.0f, 0.25f}, {0.6f, 0.6f});
}

// The pickup: blue shards bursting out of a white flash; GemBurst animates it and switches it off.
void BuildCollectGemEffect(engine::GameObject& root) {
    RaceKit& kit = Kit();
    auto& burst = root.AddComponent<game::GemBurst>();
    burst.Lifetime = 0.55f;
    burst.Spread = 1.1f;
    root.AddComponent<engine::AudioSource>().Volume = 0.8f;
    engine::GameObject& flash = Child(root, "Flash", {0.0f, 0.8f, 0.0f});
    Glow(flash, {1.0f, 1.0f, 1.0f, 0.9f}, {1.0f, 1.0f});
    constexpr int Shards = 10;
    for (int i = 0; i < Shards; ++i) {
        // Directions spread around and upwards, alternating high and low.
        const float yaw = 360.0f * static_cast<float>(i) / static_cast<float>(Shards);
        const float pitch = i % 2 == 0 ? -35.0f : -10.0f;
        engine::GameObject& shard =
            Child(root, "Shard", {0.0f, 0.8f, 0.0f}, glm::vec3(0.2f), {pitch, yaw, 0.0f});
        Draw(shard, kit.Shard, kit.ShardMaterial);
    }
}

// The finish arch: two striped poles with pennants, a checkered banner between them and a checkered
// line across the road. FinishFlag spreads it over the road when the level starts.
void BuildFlag(engine::GameObject& root) {
    RaceKit& kit = Kit();
    root.AddComponent<game::FinishFlag>();
    constexpr float PoleHeight = 4.2f;
    for (const char* name : {"LeftPole", "RightPole"}) {
        const float side = std::string(name) == "LeftPole" ? -4.5f : 4.5f;
        engine::GameObject& pole = Child(root, name, {side, 0.0f, 0.0f});
        Draw(Child(pole, "Pole", {0.0f, PoleHeight * 0.5f, 0.0f}, {0.28f, PoleHeight, 0.28f}), kit.Pole,
             kit.White);
        for (int band = 0; band < 3; ++band) {
            Draw(Child(pole, "Band", {0.0f, 0.8f + 1.1f * static_cast<float>(band), 0.0f},
                       {0.31f, 0.35f, 0.31f}),
                 kit.Pole, kit.Red);
        }
        Draw(Child(pole, "Base", {0.0f, 0.12f, 0.0f}, {0.6f, 0.24f, 0.6f}), kit.Pole, kit.Red);
        Draw(Child(pole, "Knob", {0.0f, PoleHeight + 0.12f, 0.0f}, glm::vec3(0.36f)), kit.Ball, kit.Gold);
        // A pennant on a short mast, rocking in the wind.
        engine::GameObject& mast = Child(pole, "Mast", {0.0f, PoleHeight + 0.3f, 0.0f});
        Draw(Child(mast, "Stick", {0.0f, 0.45f, 0.0f}, {0.06f, 0.9f, 0.06f}), kit.Pole, kit.White);
        engine::GameObject& pennant = Child(mast, "Pennant", {0.0f, 0.7f, 0.0f});
        auto& wobble = pennant.AddComponent<game::Wobble>();
        wobble.wobble = 0.08f;
        wobble.wobbleSpeed = 4.0f;
        Draw(Child(pennant, "Cloth", {side < 0 ? -0.3f : 0.3f, 0.0f, 0.0f}, {0.4f, 0.6f, 0.08f},
                   {0.0f, 0.0f, side < 0 ? 90.0f : -90.0f}),
             kit.Pennant, side < 0 ? kit.Red : kit.Gold);
    }
    // Built one unit wide; FinishFlag stretches both to the poles.
    engine::GameObject& banner = Child(root, "Banner", {0.0f, PoleHeight - 0.55f, 0.0f}, {9.0f, 1.0f, 1.0f});
    Draw(banner, kit.Banner, kit.Checkers);
    engine::GameObject& line = Child(root, "Line", {0.0f, 0.015f, 0.0f}, {9.0f, 1.0f, 1.0f});
    Draw(line, kit.Line, kit.Checkers);
}

// One line of the standings board, drawn from its right end (the board's right edge): a bar in the
// runner's colour with a round left end, the runner's name and its progress in white.
void BuildStandingLine(engine::GameObject& root) {
    RaceKit& kit = Kit();
    auto& line = root.AddComponent<game::StandingLine>();
    line.PlaceSize = {5.0f, 4.7f, 4.4f, 4.1f};
    constexpr float BarHeight = 0.42f;

    engine::GameObject& back = Child(root, "Back");
    auto& bar = back.AddComponent<engine::SpriteRenderer>();
    bar.Size = {line.PlaceSize.back(), BarHeight};
    bar.Color = {0.5f, 0.5f, 0.5f, 0.92f};
    bar.SortingOrder = 1;
    line.Back = &bar;
    engine::GameObject& cap = Child(root, "Cap", {-bar.Size.x * 0.5f, 0.0f, 0.0f});
    auto& end = cap.AddComponent<engine::SpriteRenderer>();
    end.Sprite = kit.Round;
    end.Size = {BarHeight, BarHeight};
    end.Color = bar.Color;
    end.SortingOrder = 1;
    line.Cap = &end;

    engine::GameObject& label = Child(root, "Label", {-1.95f, 0.0f, -0.01f});
    auto& name = label.AddComponent<engine::TextMesh>();
    name.FontSize = 0.24f;
    name.Align = engine::TextAlign::Left;
    name.Outline = 0.6f;
    name.OutlineColor = {0.08f, 0.1f, 0.2f, 0.9f};
    name.SortingOrder = 2;
    line.Label = &name;

    engine::GameObject& percent = Child(root, "Percent", {-0.14f, 0.0f, -0.01f});
    auto& progress = percent.AddComponent<engine::TextMesh>();
    progress.FontSize = 0.24f;
    progress.Align = engine::TextAlign::Right;
    progress.Outline = 0.6f;
    progress.OutlineColor = {0.08f, 0.1f, 0.2f, 0.9f};
    progress.SortingOrder = 2;
    progress.Text = "0.00%";
    line.Percent = &progress;
    game::Helper::SetLayerRecursively(root, game::Standings::Layer);
}

// The standings board: its own orthographic camera looking at the lines from far below the level (so
// no race camera sees them), the lines on the board's layer only that camera draws.
void BuildStandings(engine::GameObject& root) {
    root.GetTransform().LocalPosition = {0.0f, game::Standings::Depth, 0.0f};
    auto& board = root.AddComponent<game::Standings>();
    board.Size = {0.0f, 0.5f, 0.0f};
    board.MoveSpeed = 2.0f;
    board.LineTemplate = engine::Templates::Find("StandingLine");

    engine::GameObject& view = Child(root, "Camera");
    auto& camera = view.AddComponent<engine::Camera>();
    camera.Projection = engine::Projection::Orthographic;
    camera.OrthographicSize = 5.0f;
    camera.NearClip = 0.1f;
    camera.FarClip = 30.0f;
    camera.ClearFlags = engine::CameraClear::DepthOnly;
    camera.RenderType = engine::CameraRenderType::Overlay;
    camera.CullingMask = 1u << game::Standings::Layer;
    board.Camera = &camera;

    // Level set-up moves Root's x to the view's right edge; the top line sits a little below the top.
    engine::GameObject& lines = Child(root, "Root", {2.8f, 2.3f, 10.0f});
    board.Root = &lines.GetTransform();
    game::Helper::SetLayerRecursively(root, game::Standings::Layer);
}

}  // namespace

std::vector<std::pair<const char*, engine::Template::Builder>> RaceBuilders() {
    // StandingLine before Standings: the board's builder looks its line up by name.
    return {
        {"Gem", BuildGem},
        {"CollectGemEffect", BuildCollectGemEffect},
        {"Flag", BuildFlag},
        {"StandingLine", BuildStandingLine},
        {"Standings", BuildStandings},
    };
}

}  // namespace content
