/*
 * Builds the runners, their labels and their effects from primitive meshes, and hands them out as
 * named builder functions. CharacterBuilders moves the skins into one shared set, and each skin's
 * builder holds that set and an index into it. The first copy built fills the shared materials and
 * its skin's animator controller, and later copies reuse them. A figure is a tree of unscaled
 * joints with scaled mesh parts hanging off them, so turning a joint carries its parts along.
 * Icons are painted pixel by pixel from distance fields when a view first asks for one. The shared
 * caches are filled without locks, so building and icon making belong on one thread.
 */
#include "content/character_templates.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animation/animator.h"
#include "engine/animation/humanoid_clips.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/render/renderers.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/race/character_view.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Material;
using engine::Mesh;
using MaterialPtr = std::shared_ptr<Material>;

// Meshes shared by every character copy.
struct CharacterKit {
    // The layouts below treat the capsule as 2 units tall, so a part's y scale is its half height:
    // an arm scaled 0.2 and centred at -0.2 spans 0 to -0.4, where the hand sits. The other solids
    // are 1 unit across, so their scale is their full size.
    std::shared_ptr<Mesh> Capsule = engine::Primitives::Capsule(0.5f, 2.0f, 12);
    std::shared_ptr<Mesh> Sphere = engine::Primitives::Sphere(0.5f, 14, 10);
    /// For the small round parts (eyes, cheeks, hands, pompoms): a tenth of the height of the
    /// character or less, where the big sphere's faces would be smaller than a pixel mid-race.
    std::shared_ptr<Mesh> SmallSphere = engine::Primitives::Sphere(0.5f, 10, 7);
    std::shared_ptr<Mesh> Box = engine::Primitives::Box();
    std::shared_ptr<Mesh> Cylinder = engine::Primitives::Cylinder(0.5f, 1.0f, 14);
    std::shared_ptr<Mesh> Cone = engine::Primitives::Cone(0.5f, 1.0f, 12);
    std::shared_ptr<Mesh> Octahedron = engine::Primitives::Octahedron(0.5f, 1.0f);
    // These four look the same on every skin, so all figures share them. Changing one at run time
    // changes it on every figure, and the hats borrow some of them too.
    MaterialPtr Eye = std::make_shared<Material>(glm::vec4(0.08f, 0.08f, 0.12f, 1.0f), "Eye");
    MaterialPtr Shoe = std::make_shared<Material>(glm::vec4(0.96f, 0.96f, 0.98f, 1.0f), "Shoe");
    MaterialPtr Sole = std::make_shared<Material>(glm::vec4(0.25f, 0.25f, 0.30f, 1.0f), "Sole");
    MaterialPtr Cheek = std::make_shared<Material>(glm::vec4(0.98f, 0.55f, 0.55f, 1.0f), "Cheek");
};

// Made on the first call rather than at program start, then kept until the process ends.
CharacterKit& Kit() {
    static CharacterKit kit;
    return kit;
}

// With lighting and fog off, the color shows as given wherever the part stands. Each call makes a
// new material, so callers that want one shared by all copies keep the result in a static.
MaterialPtr Unlit(glm::vec4 color, std::string name) {
    auto material = std::make_shared<Material>(color, std::move(name));
    material->Lit = false;
    material->Fog = false;
    return material;
}

// A joint: a bare transform placed relative to its parent. Its scale is left alone, so the
// children's positions and sizes are not stretched.
GameObject& Node(GameObject& parent, const char* name, glm::vec3 position) {
    GameObject& node = GameObject::Create(name, &parent.GetTransform());
    node.GetTransform().LocalPosition = position;
    return node;
}

// A visible piece under a joint. The scale and rotation sit on the piece itself, which gets no
// children here, so a squashed hat or a long thigh distorts nothing else. Angles are given in
// degrees and turned into the radians glm expects.
GameObject& Part(GameObject& parent, const char* name, const std::shared_ptr<Mesh>& mesh,
                 const MaterialPtr& material, glm::vec3 position, glm::vec3 scale,
                 glm::vec3 eulerDegrees = glm::vec3(0.0f)) {
    GameObject& part = Node(parent, name, position);
    part.GetTransform().LocalScale = scale;
    part.GetTransform().LocalRotation = glm::quat(glm::radians(eulerDegrees));
    auto& renderer = part.AddComponent<engine::MeshRenderer>();
    renderer.Mesh = mesh;
    renderer.SetMaterial(material);
    return part;
}

// Per-skin materials: the shirt's is the runner's color on the road and the board.
struct SkinMaterials {
    MaterialPtr Shirt, Trousers, SkinTone, Hat, Extra;
};

// The skins of one skins file and what their copies share: the materials of every skin, made on the
// first copy of any of them, a skin's animator controller, made on its first copy, and its icon, made
// when a copy is first asked for it.
struct SkinSet {
    // The index into this list also indexes the three lists below, and the builders hold on to it,
    // so the skins must not be reordered or removed once CharacterBuilders has handed the builders
    // out.
    std::vector<Skin> Skins;
    std::vector<SkinMaterials> Materials;
    // Icons and controllers are resized to match the skins when a copy is built. A null entry
    // means not made yet.
    std::vector<std::shared_ptr<engine::Sprite>> Icons;
    std::vector<std::shared_ptr<const engine::AnimatorController>> Controllers;

    // Fills the list for all skins in one go, with an empty list meaning not made yet. As the list
    // does not grow after that, the returned reference stays good for as long as the set lives.
    const SkinMaterials& MaterialsOf(size_t index) {
        if (Materials.empty()) {
            for (const Skin& skin : Skins) {
                Materials.push_back(
                    {std::make_shared<Material>(skin.Shirt, skin.Name),
                     std::make_shared<Material>(skin.Trousers), std::make_shared<Material>(skin.SkinTone),
                     std::make_shared<Material>(skin.HatColor), std::make_shared<Material>(skin.ExtraColor)});
            }
        }
        return Materials[index];
    }
};

// Builds the state graph for one skin. Only the run clip depends on the cadence, which is why each
// skin has a controller of its own while copies of that skin can share it.
std::shared_ptr<const engine::AnimatorController> ControllerFor(float cadence) {
    using engine::AnimatorController;
    using engine::TransitionCondition;
    auto controller = std::make_shared<AnimatorController>();
    const int idle = controller->AddState("Idle", engine::HumanoidClips::Idle());
    const int run = controller->AddState("Run", engine::HumanoidClips::Run(cadence));
    const int win = controller->AddState("Win", engine::HumanoidClips::Cheer());
    const int drop = controller->AddState("Drop", engine::HumanoidClips::Drop());
    controller->AddBool("Run");
    controller->AddTrigger("Win");
    controller->AddTrigger("Drop");
    // Win and Drop can cut in from any state. Win has no transition of its own leading out, so a
    // winner keeps cheering until a trigger fires again.
    controller->AddTransition(AnimatorController::AnyState, win, {{TransitionCondition::If, "Win"}}, 0.2f);
    controller->AddTransition(AnimatorController::AnyState, drop, {{TransitionCondition::If, "Drop"}}, 0.05f);
    controller->AddTransition(idle, run, {{TransitionCondition::If, "Run"}}, 0.15f);
    controller->AddTransition(run, idle, {{TransitionCondition::IfNot, "Run"}}, 0.25f);
    // Drop ends in running or standing according to the Run flag at that time. The two conditions
    // are opposites, so one of them holds whichever way the flag is set.
    controller->AddTransition(drop, run, {{TransitionCondition::If, "Run"}}, 0.15f, 1.0f);
    controller->AddTransition(drop, idle, {{TransitionCondition::IfNot, "Run"}}, 0.2f, 1.0f);
    return controller;
}

// Places are in the head joint's space. The round skull is centred at y 0.2 with radius 0.22, so
// its top is at 0.42; the headwear is set to overlap that, so no gap shows. A value without a case
// adds nothing.
void BuildHat(GameObject& head, const Skin& skin, const SkinMaterials& m) {
    CharacterKit& kit = Kit();
    switch (skin.Headwear) {
        case Hat::Cap:
            // A squashed sphere from y 0.15 to 0.45, and 0.47 wide against the skull's 0.44, so it
            // encloses the top of the head instead of cutting into it.
            Part(head, "Cap", kit.Sphere, m.Hat, {0.0f, 0.30f, 0.0f}, {0.47f, 0.30f, 0.47f});
            // Positive z is the front of the figure, the side the eyes are on; the headband's knot
            // below goes to the back with a negative z.
            Part(head, "Brim", kit.Cylinder, m.Hat, {0.0f, 0.30f, 0.2f}, {0.34f, 0.03f, 0.3f});
            break;
        case Hat::Headband:
            Part(head, "Band", kit.Cylinder, m.Hat, {0.0f, 0.30f, 0.0f}, {0.47f, 0.07f, 0.47f});
            Part(head, "Knot", kit.Box, m.Hat, {0.0f, 0.28f, -0.25f}, {0.1f, 0.14f, 0.06f}, {0, 0, 20});
            break;
        case Hat::Beanie:
            Part(head, "Beanie", kit.Sphere, m.Hat, {0.0f, 0.31f, 0.0f}, {0.48f, 0.34f, 0.48f});
            // The pompom uses the shirt's material, so it follows the runner's color. The party
            // hat's tip does the same.
            Part(head, "Pompom", kit.SmallSphere, m.Shirt, {0.0f, 0.5f, 0.0f}, {0.14f, 0.14f, 0.14f});
            break;
        case Hat::PartyHat:
            Part(head, "Cone", kit.Cone, m.Hat, {0.0f, 0.58f, 0.0f}, {0.28f, 0.42f, 0.28f}, {-8, 0, 6});
            Part(head, "Tip", kit.SmallSphere, m.Shirt, {0.03f, 0.8f, -0.03f}, {0.09f, 0.09f, 0.09f});
            break;
        case Hat::TopHat:
            // The crown is 0.36 tall around y 0.56, so it starts at 0.38, right on the brim. The
            // ribbon is 0.35 wide against the crown's 0.34, which keeps it visible just outside
            // the crown's surface.
            Part(head, "Brim", kit.Cylinder, m.Hat, {0.0f, 0.38f, 0.0f}, {0.56f, 0.03f, 0.56f});
            Part(head, "Crown", kit.Cylinder, m.Hat, {0.0f, 0.56f, 0.0f}, {0.34f, 0.36f, 0.34f});
            Part(head, "Ribbon", kit.Cylinder, m.Extra, {0.0f, 0.43f, 0.0f}, {0.35f, 0.06f, 0.35f});
            break;
        case Hat::BunnyEars:
            // A positive turn about z tips the top towards negative x, so the left ear leans
            // outward at 12 degrees and the right one mirrors it with -12.
            Part(head, "LeftEar", kit.Capsule, m.Hat, {-0.11f, 0.55f, 0.0f}, {0.09f, 0.17f, 0.05f},
                 {0, 0, 12});
            Part(head, "RightEar", kit.Capsule, m.Hat, {0.11f, 0.55f, 0.0f}, {0.09f, 0.17f, 0.05f},
                 {0, 0, -12});
            // The ear's front surface is at z 0.025 and the inner part reaches 0.036, so the pink
            // stands out in front rather than being buried in the ear.
            Part(head, "LeftInner", kit.Capsule, kit.Cheek, {-0.11f, 0.55f, 0.026f}, {0.05f, 0.13f, 0.02f},
                 {0, 0, 12});
            Part(head, "RightInner", kit.Capsule, kit.Cheek, {0.11f, 0.55f, 0.026f}, {0.05f, 0.13f, 0.02f},
                 {0, 0, -12});
            break;
        case Hat::Horns:
            Part(head, "Helmet", kit.Sphere, m.Hat, {0.0f, 0.30f, 0.0f}, {0.48f, 0.32f, 0.48f});
            // The horns take the shared white shoe material, not the hat's color, which is left to
            // the helmet.
            Part(head, "LeftHorn", kit.Cone, kit.Shoe, {-0.27f, 0.42f, 0.0f}, {0.1f, 0.26f, 0.1f},
                 {0, 0, 40});
            Part(head, "RightHorn", kit.Cone, kit.Shoe, {0.27f, 0.42f, 0.0f}, {0.1f, 0.26f, 0.1f},
                 {0, 0, -40});
            break;
        case Hat::Crown:
            Part(head, "Ring", kit.Cylinder, m.Hat, {0.0f, 0.40f, 0.0f}, {0.36f, 0.12f, 0.36f});
            for (int i = 0; i < 5; ++i) {
                // Five points, 72 degrees apart, on a circle of 0.16 just inside the ring's radius
                // of 0.18. Point 0 has a sine of 0 and a cosine of 1, so it stands at the front,
                // above the jewel. The points start at y 0.45 and the ring ends at 0.46, so they
                // are sunk in slightly.
                const float a = glm::radians(72.0f * static_cast<float>(i));
                Part(head, "Point", kit.Cone, m.Hat, {0.16f * std::sin(a), 0.52f, 0.16f * std::cos(a)},
                     {0.08f, 0.14f, 0.08f});
            }
            Part(head, "Jewel", kit.Octahedron, m.Extra, {0.0f, 0.41f, 0.185f}, {0.07f, 0.09f, 0.05f});
            break;
        case Hat::ChefHat:
            Part(head, "Band", kit.Cylinder, m.Hat, {0.0f, 0.40f, 0.0f}, {0.38f, 0.14f, 0.38f});
            Part(head, "Puff", kit.Sphere, m.Hat, {0.0f, 0.6f, 0.0f}, {0.5f, 0.34f, 0.5f});
            break;
        case Hat::Antenna:
            // The antenna goes with the box-shaped skull, whose top is at 0.36. The stalk starts
            // at 0.32, inside the box.
            Part(head, "Stalk", kit.Cylinder, kit.Sole, {0.0f, 0.42f, 0.0f}, {0.03f, 0.2f, 0.03f});
            Part(head, "Bulb", kit.Sphere, Unlit(skin.HatColor, "Bulb"), {0.0f, 0.56f, 0.0f},
                 {0.1f, 0.1f, 0.1f});
            break;
        case Hat::Bow:
            // The bow sits to one side, centred on x 0.12, with a loop 0.09 to either side of the
            // knot.
            Part(head, "Knot", kit.SmallSphere, m.Hat, {0.12f, 0.36f, 0.0f}, {0.08f, 0.08f, 0.08f});
            Part(head, "LeftLoop", kit.Cone, m.Hat, {0.03f, 0.38f, 0.0f}, {0.12f, 0.16f, 0.07f}, {0, 0, 80});
            Part(head, "RightLoop", kit.Cone, m.Hat, {0.21f, 0.38f, 0.0f}, {0.12f, 0.16f, 0.07f},
                 {0, 0, -80});
            break;
    }
}

// Places are in the body joint's space, with the origin at the hips and the back at negative z.
// Sizes across follow the skin's width, but heights are fixed and do not follow the skin's height.
void BuildExtra(GameObject& body, const Skin& skin, const SkinMaterials& m) {
    CharacterKit& kit = Kit();
    const float w = skin.Width;
    switch (skin.Accessory) {
        case Extra::None:
            break;
        case Extra::Scarf:
            Part(body, "Scarf", kit.Cylinder, m.Extra, {0.0f, 0.56f, 0.0f}, {0.36f * w, 0.09f, 0.36f});
            Part(body, "ScarfEnd", kit.Box, m.Extra, {0.1f * w, 0.42f, -0.17f}, {0.1f, 0.24f, 0.04f},
                 {8, 0, 6});
            break;
        case Extra::Backpack:
            Part(body, "Backpack", kit.Box, m.Extra, {0.0f, 0.32f, -0.22f}, {0.34f * w, 0.36f, 0.16f});
            // The flap reaches z -0.32 and the pack ends at -0.30, so the flap stands out from the
            // pack's back.
            Part(body, "Flap", kit.Box, m.Extra, {0.0f, 0.46f, -0.3f}, {0.3f * w, 0.1f, 0.04f});
            break;
        case Extra::Cape:
            Part(body, "Cape", kit.Box, m.Extra, {0.0f, 0.25f, -0.24f}, {0.44f * w, 0.58f, 0.03f},
                 {-10, 0, 0});
            break;
        case Extra::Belt:
            // Slightly wider and deeper than the shorts (0.47 against 0.44, 0.4 against 0.36), so
            // the belt shows around them.
            Part(body, "Belt", kit.Cylinder, m.Extra, {0.0f, 0.08f, 0.0f}, {0.47f * w, 0.06f, 0.4f});
            break;
    }
}

// The skin screen's picture of a skin: head and shoulders with the skin's headwear, drawn from
// distance fields so the edges stay smooth at any size.
class IconCanvas {
public:
    static constexpr int Size = 128;

    // Four bytes a pixel, all zero, so the canvas starts fully transparent. Where nothing is
    // painted the icon stays see-through.
    IconCanvas() : _pixels(Size * Size * 4, 0) {}

    /// Paints `color` where `distance` (in icon units, 0 to 1 across, y down) is negative. The fields
    /// grow no faster than the distance itself, so a tile whose centre lies farther out than its
    /// corners holds no pixel to paint and is skipped.
    template <class Field>
    void Fill(glm::vec4 color, Field distance) {
        const float pixel = 1.0f / Size;
        // The farthest a pixel to paint can be from a tile's centre: half the diagonal of an 8
        // pixel tile, about 5.66 pixels, plus one to spare for the soft edge. That makes about
        // 6.66 pixels, or 0.052 icon units. 1.4143 is the square root of 2 rounded up, so the test
        // errs towards painting.
        const float reach = (Tile * 0.5f * 1.4143f + 1.0f) * pixel;
        for (int ty = 0; ty < Size; ty += Tile) {
            for (int tx = 0; tx < Size; tx += Tile) {
                const glm::vec2 centre{(tx + Tile * 0.5f) * pixel, (ty + Tile * 0.5f) * pixel};
                if (distance(centre) > reach) {
                    continue;
                }
                for (int y = ty; y < ty + Tile; ++y) {
                    for (int x = tx; x < tx + Tile; ++x) {
                        // Samples at the pixel's centre, hence the half, and turns icon units into
                        // pixels, which is what Paint measures its soft edge in.
                        Paint(x, y, color, distance({(x + 0.5f) * pixel, (y + 0.5f) * pixel}) / pixel);
                    }
                }
            }
        }
    }
    // Moves the pixels out of the canvas, so this must be the last call on it; a Fill afterwards
    // would have no buffer to paint into.
    std::shared_ptr<engine::Sprite> ToSprite(const std::string& name) {
        auto texture = engine::Texture::FromPixels(Size, Size, std::move(_pixels));
        return engine::Sprite::FromTexture(std::move(texture), name);
    }

private:
    // Must divide the size evenly. Fill walks whole tiles, so a partial last tile would run past
    // the end of a row and of the buffer.
    static constexpr int Tile = 8;
    static_assert(Size % Tile == 0);

    /// Blends `color` over pixel (x, y) by how much of it lies inside: `distance` in pixels.
    void Paint(int x, int y, glm::vec4 color, float distance) {
        // A soft edge one pixel wide: a pixel centred on the edge (distance 0) is half covered,
        // one at -0.5 or deeper is fully covered, and one at 0.5 or beyond is not covered. The
        // color's own alpha then scales that.
        const float coverage = glm::clamp(0.5f - distance, 0.0f, 1.0f) * color.a;
        // Leaving here also guarantees that alpha is above zero below, where it is divided by.
        if (coverage <= 0.0f) {
            return;
        }
        uint8_t* out = &_pixels[static_cast<size_t>((y * Size + x) * 4)];
        const float below = out[3] / 255.0f;
        // The usual "over" blend. Half covering white over opaque black gives alpha 0.5 + 1 * 0.5
        // = 1 and a mix of 0.5, stored as 128. Half covering anything over an empty pixel gives
        // alpha 0.5 and, thanks to the division, the undimmed color.
        const float alpha = coverage + below * (1.0f - coverage);
        for (int c = 0; c < 3; ++c) {
            const float mixed = (color[c] * coverage + out[c] / 255.0f * below * (1.0f - coverage)) / alpha;
            out[c] = static_cast<uint8_t>(glm::clamp(mixed, 0.0f, 1.0f) * 255.0f + 0.5f);
        }
        out[3] = static_cast<uint8_t>(alpha * 255.0f + 0.5f);
    }

    std::vector<uint8_t> _pixels;
};

// Like the other shape functions here, negative inside, zero on the edge and positive outside, in
// icon units with y down.
float Circle(glm::vec2 p, glm::vec2 centre, float radius) {
    return glm::length(p - centre) - radius;
}
// Scaling by the smaller radius keeps the result from exceeding the true distance, which the tile
// skipping in Fill relies on. With radii 0.05 and 0.14, a point 0.28 above the centre gives (2 -
// 1) * 0.05 = 0.05 where the true distance is 0.14. The soft edge is therefore wider at the long
// ends.
float Ellipse(glm::vec2 p, glm::vec2 centre, glm::vec2 radii) {
    // Good enough near the edge, which is all the fill needs.
    const glm::vec2 q = (p - centre) / radii;
    return (glm::length(q) - 1.0f) * std::min(radii.x, radii.y);
}
// The half size includes the rounded corners, so the radius should not exceed either half. With
// half (0.2, 0.1) and radius 0.05, a point 0.25 right of the centre gives d = (0.1, -0.05) and a
// result of 0.1 + 0 - 0.05 = 0.05, its distance from the side. The centre itself gives -0.05 -
// 0.05 = -0.1.
float RoundBox(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius) {
    const glm::vec2 d = glm::abs(p - centre) - half + radius;
    return glm::length(glm::max(d, 0.0f)) + std::min(std::max(d.x, d.y), 0.0f) - radius;
}
// The largest of the three signed distances to the edge lines, so it is negative only where the
// point is inside all three. Past a corner it falls short of the true distance, which Fill allows.
// The corners must differ, as normalize divides by the edge's length.
float Triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    auto edge = [&](glm::vec2 u, glm::vec2 v) {
        const glm::vec2 e = v - u;
        const glm::vec2 n = glm::normalize(glm::vec2(e.y, -e.x));
        return glm::dot(p - u, n);
    };
    // Wound either way: take the side the third point is on as inside.
    const glm::vec2 ab = b - a;
    // One sign serves all three edges because they are walked in the same turning direction. For
    // (0.36, 0.36), (0.64, 0.36), (0.52, 0.06) the product is 0.3 * 0.28 = 0.084, not negative, so
    // the sign is -1 and the third corner's distance of 0.3 from the first edge becomes -0.3,
    // inside.
    const float sign = glm::dot(c - a, glm::vec2(ab.y, -ab.x)) < 0.0f ? 1.0f : -1.0f;
    return std::max({sign * edge(a, b), sign * edge(b, c), sign * edge(c, a)});
}

// Paints from back to front, each fill covering what came before, so the order of the calls
// decides what hides what.
std::shared_ptr<engine::Sprite> MakeIcon(const Skin& skin) {
    IconCanvas icon;
    const glm::vec4 outline{0.12f, 0.12f, 0.18f, 1.0f};
    const glm::vec2 head{0.5f, 0.5f};
    const float r = 0.2f;
    // Shoulders, then the head, each over a dark rim.
    icon.Fill(outline, [&](glm::vec2 p) {
        // The box spans y 0.72 to 1.12, so it runs off the bottom of the icon and reads as a bust.
        // The rim is 0.02 wider than the shirt, about 2.5 pixels.
        return RoundBox(p, {0.5f, 0.92f}, {0.3f * skin.Width + 0.02f, 0.2f}, 0.14f);
    });
    icon.Fill(skin.Shirt, [&](glm::vec2 p) {
        return RoundBox(p, {0.5f, 0.92f}, {0.3f * skin.Width, 0.18f}, 0.12f);
    });
    // The same test as in BuildCharacter, so the icon and the figure agree on who has the box head
    // and the visor.
    const bool robot = skin.Headwear == Hat::Antenna;
    if (robot) {
        icon.Fill(outline, [&](glm::vec2 p) { return RoundBox(p, head, {r + 0.02f, r + 0.01f}, 0.06f); });
        icon.Fill(skin.SkinTone, [&](glm::vec2 p) { return RoundBox(p, head, {r, r - 0.01f}, 0.05f); });
        icon.Fill({0.35f, 0.95f, 1.0f, 1.0f}, [&](glm::vec2 p) {
            return RoundBox(p, {0.5f, 0.5f}, {0.14f, 0.045f}, 0.03f);
        });
    } else {
        icon.Fill(outline, [&](glm::vec2 p) { return Circle(p, head, r + 0.02f); });
        icon.Fill(skin.SkinTone, [&](glm::vec2 p) { return Circle(p, head, r); });
        icon.Fill({0.08f, 0.08f, 0.12f, 1.0f}, [&](glm::vec2 p) {
            // The smaller of two fields is their union, so one fill paints both eyes, mirrored
            // about x 0.5.
            return std::min(Ellipse(p, {0.43f, 0.5f}, {0.022f, 0.032f}),
                            Ellipse(p, {0.57f, 0.5f}, {0.022f, 0.032f}));
        });
        // An alpha of 0.8 lets some of the skin tone through the cheeks.
        icon.Fill({0.98f, 0.55f, 0.55f, 0.8f}, [&](glm::vec2 p) {
            return std::min(Ellipse(p, {0.38f, 0.58f}, {0.03f, 0.018f}),
                            Ellipse(p, {0.62f, 0.58f}, {0.03f, 0.018f}));
        });
    }
    const glm::vec4 hat = skin.HatColor;
    // Paints a shape twice: first with its edge pushed out by about 0.018 (2.3 pixels) as a dark
    // rim, then as it is in the hat's color. Parts given as one field share a single rim; parts
    // given in separate calls each get their own.
    auto filled = [&](auto field) {
        icon.Fill(outline, [&](glm::vec2 p) { return field(p) - 0.018f; });
        icon.Fill(hat, field);
    };
    switch (skin.Headwear) {
        case Hat::Cap:
            // The larger of two fields is their intersection: this keeps the part of the circle
            // above y 0.4, a dome. The peak comes second, so it covers the dome's lower rim, and
            // it sits off to the right.
            filled([&](glm::vec2 p) { return std::max(Circle(p, {0.5f, 0.42f}, 0.2f), p.y - 0.4f); });
            filled([&](glm::vec2 p) { return RoundBox(p, {0.62f, 0.4f}, {0.14f, 0.025f}, 0.02f); });
            break;
        case Hat::Headband:
            filled([&](glm::vec2 p) { return RoundBox(p, {0.5f, 0.38f}, {0.205f, 0.035f}, 0.02f); });
            break;
        case Hat::Beanie:
            filled([&](glm::vec2 p) { return std::max(Circle(p, {0.5f, 0.42f}, 0.215f), p.y - 0.42f); });
            icon.Fill(skin.Shirt, [&](glm::vec2 p) { return Circle(p, {0.5f, 0.19f}, 0.055f); });
            break;
        case Hat::PartyHat:
            filled([&](glm::vec2 p) { return Triangle(p, {0.36f, 0.36f}, {0.64f, 0.36f}, {0.52f, 0.06f}); });
            icon.Fill(skin.Shirt, [&](glm::vec2 p) { return Circle(p, {0.52f, 0.07f}, 0.04f); });
            break;
        case Hat::TopHat:
            // The brim is painted after the crown to cover its lower edge. The ribbon, y 0.26 to
            // 0.30, then lies just above the brim without a rim of its own.
            filled([&](glm::vec2 p) { return RoundBox(p, {0.5f, 0.2f}, {0.13f, 0.13f}, 0.01f); });
            filled([&](glm::vec2 p) { return RoundBox(p, {0.5f, 0.33f}, {0.22f, 0.025f}, 0.02f); });
            icon.Fill(skin.ExtraColor, [&](glm::vec2 p) {
                return RoundBox(p, {0.5f, 0.28f}, {0.13f, 0.02f}, 0.0f);
            });
            break;
        case Hat::BunnyEars:
            filled([&](glm::vec2 p) {
                return std::min(Ellipse(p, {0.42f, 0.2f}, {0.05f, 0.14f}),
                                Ellipse(p, {0.58f, 0.2f}, {0.05f, 0.14f}));
            });
            icon.Fill({0.98f, 0.62f, 0.65f, 1.0f}, [&](glm::vec2 p) {
                return std::min(Ellipse(p, {0.42f, 0.21f}, {0.025f, 0.1f}),
                                Ellipse(p, {0.58f, 0.21f}, {0.025f, 0.1f}));
            });
            break;
        case Hat::Horns:
            // The horns are not in the hat's color, so the rim and the fill are written out here
            // instead of going through the helper. The helmet comes last to cover their roots.
            icon.Fill(outline, [&](glm::vec2 p) {
                return std::min(Triangle(p, {0.3f, 0.4f}, {0.36f, 0.3f}, {0.18f, 0.16f}),
                                Triangle(p, {0.7f, 0.4f}, {0.64f, 0.3f}, {0.82f, 0.16f})) -
                       0.018f;
            });
            icon.Fill({0.96f, 0.96f, 0.98f, 1.0f}, [&](glm::vec2 p) {
                return std::min(Triangle(p, {0.3f, 0.4f}, {0.36f, 0.3f}, {0.18f, 0.16f}),
                                Triangle(p, {0.7f, 0.4f}, {0.64f, 0.3f}, {0.82f, 0.16f}));
            });
            filled([&](glm::vec2 p) { return std::max(Circle(p, {0.5f, 0.42f}, 0.215f), p.y - 0.4f); });
            break;
        case Hat::Crown:
            filled([&](glm::vec2 p) {
                // The band and three teeth, centred at x 0.36, 0.50 and 0.64, are merged into one
                // field so the rim follows the whole crown and does not cut between the pieces.
                // The teeth start at y 0.30, inside the band that spans 0.28 to 0.38.
                float d = RoundBox(p, {0.5f, 0.33f}, {0.17f, 0.05f}, 0.01f);
                for (int i = 0; i < 3; ++i) {
                    const float x = 0.36f + 0.14f * static_cast<float>(i);
                    d = std::min(d, Triangle(p, {x - 0.06f, 0.3f}, {x + 0.06f, 0.3f}, {x, 0.16f}));
                }
                return d;
            });
            icon.Fill(skin.ExtraColor, [&](glm::vec2 p) { return Circle(p, {0.5f, 0.33f}, 0.025f); });
            break;
        case Hat::ChefHat:
            filled([&](glm::vec2 p) {
                return std::min({Circle(p, {0.5f, 0.16f}, 0.12f), Circle(p, {0.38f, 0.22f}, 0.09f),
                                 Circle(p, {0.62f, 0.22f}, 0.09f),
                                 RoundBox(p, {0.5f, 0.32f}, {0.15f, 0.05f}, 0.01f)});
            });
            break;
        case Hat::Antenna:
            // The stalk is drawn in the rim's color alone. The bulb follows so that it covers the
            // stalk's upper end.
            icon.Fill(outline, [&](glm::vec2 p) {
                return RoundBox(p, {0.5f, 0.22f}, {0.012f, 0.08f}, 0.0f);
            });
            filled([&](glm::vec2 p) { return Circle(p, {0.5f, 0.13f}, 0.045f); });
            break;
        case Hat::Bow:
            filled([&](glm::vec2 p) {
                // Both triangles have a corner at (0.62, 0.3), where the small circle forms the
                // knot.
                return std::min({Triangle(p, {0.62f, 0.3f}, {0.5f, 0.22f}, {0.52f, 0.38f}),
                                 Triangle(p, {0.62f, 0.3f}, {0.74f, 0.22f}, {0.72f, 0.38f}),
                                 Circle(p, {0.62f, 0.3f}, 0.03f)});
            });
            break;
    }
    return icon.ToSprite(skin.Name + "Icon");
}

// The flames behind the feet while a boost lasts (off until the first boost).
void BuildBoosterEffect(GameObject& root) {
    CharacterKit& kit = Kit();
    // BuildCharacter looks this node up by name, so the two spellings must match.
    GameObject& effect = Node(root, "BoosterEffect", {0.0f, 0.35f, -0.32f});
    effect.AddComponent<game::BoosterFlame>();
    // One material for every character. It is made transparent inside the initializer, so that is
    // done once, before any part uses it.
    static const MaterialPtr outer = [] {
        auto m = Unlit({1.0f, 0.55f, 0.12f, 0.75f}, "BoosterOuter");
        m->Transparent = true;
        return m;
    }();
    static const MaterialPtr inner = Unlit({1.0f, 0.92f, 0.45f, 1.0f}, "BoosterInner");
    const float r = 0.16f;
    // A turn of -90 degrees about x points the cone's y axis along negative z, so the flame lies
    // flat and trails behind. The y scale is its length: 2.2 * 0.16 = 0.352.
    Part(effect, "LeftFlame", kit.Cone, outer, {-0.12f, 0.0f, 0.0f}, {r, 2.2f * r, r}, {-90, 0, 0});
    Part(effect, "RightFlame", kit.Cone, outer, {0.12f, 0.0f, 0.0f}, {r, 2.2f * r, r}, {-90, 0, 0});
    Part(effect, "Core", kit.Cone, inner, {0.0f, 0.05f, 0.02f}, {0.1f, 0.22f, 0.1f}, {-90, 0, 0});
    effect.SetActive(false);
}

// Puts one complete copy of a skin on the root: the view and the animator first, then the body,
// the flames and the pickup volume. Width and height shape the torso and where the joints sit,
// while the head, limbs and legs keep their size.
void BuildCharacter(GameObject& root, const std::shared_ptr<SkinSet>& shared, size_t index) {
    SkinSet& set = *shared;
    const Skin& skin = set.Skins[index];
    const SkinMaterials& m = set.MaterialsOf(index);
    CharacterKit& kit = Kit();
    const float w = skin.Width;
    const float h = skin.Height;

    auto& view = root.AddComponent<game::CharacterView>();
    view.RunBool = "Run";
    // The very material the shirt is drawn with, not a copy, so a change to it through the view
    // shows on the shirt, and on every copy of this skin.
    view.RoadMaterial = m.Shirt;
    // Has an effect on the first copy only. It has to come before the icon maker can run, as that
    // indexes the list without checking.
    set.Icons.resize(set.Skins.size());
    // Holds the shared set itself, which keeps the skins and icons alive for as long as the view
    // can ask. The icon is painted on the first request and then shared by all copies of the skin.
    view.IconMaker = [shared, index] {
        if (!shared->Icons[index]) {
            shared->Icons[index] = MakeIcon(shared->Skins[index]);
        }
        return shared->Icons[index];
    };
    auto& animator = root.AddComponent<engine::Animator>();
    set.Controllers.resize(set.Skins.size());
    if (!set.Controllers[index]) {
        set.Controllers[index] = ControllerFor(skin.Cadence);
    }
    animator.Controller = set.Controllers[index];
    view.Animator = &animator;

    // The hips are the body's joint; everything hangs off them so a bob or a jump moves the whole figure.
    const float hip = 0.62f;
    GameObject& body = Node(root, "Body", {0.0f, hip, 0.0f});
    Part(body, "Shorts", kit.Cylinder, m.Trousers, {0.0f, 0.04f, 0.0f}, {0.44f * w, 0.16f, 0.36f});
    // Spans 0 to 0.6 times the height. The head joint is at 0.58 times the height, so the two
    // overlap at any height; at 1.2 that is 0.72 against 0.696.
    Part(body, "Torso", kit.Capsule, m.Shirt, {0.0f, 0.3f * h, 0.0f}, {0.46f * w, 0.3f * h, 0.36f});
    // Its front is at z 0.182, just ahead of the torso's 0.18, so the stripe is not swallowed.
    Part(body, "Stripe", kit.Box, m.Trousers, {0.0f, 0.32f * h, 0.172f}, {0.2f * w, 0.05f, 0.02f});
    BuildExtra(body, skin, m);

    GameObject& head = Node(body, "Head", {0.0f, 0.58f * h, 0.0f});
    const bool robot = skin.Headwear == Hat::Antenna;
    if (robot) {
        Part(head, "Skull", kit.Box, m.SkinTone, {0.0f, 0.18f, 0.0f}, {0.4f, 0.36f, 0.38f});
        Part(head, "Visor", kit.Box, Unlit({0.35f, 0.95f, 1.0f, 1.0f}, "Visor"), {0.0f, 0.2f, 0.19f},
             {0.3f, 0.1f, 0.02f});
    } else {
        Part(head, "Skull", kit.Sphere, m.SkinTone, {0.0f, 0.2f, 0.0f}, {0.44f, 0.44f, 0.44f});
        Part(head, "LeftEye", kit.SmallSphere, kit.Eye, {-0.08f, 0.22f, 0.19f}, {0.06f, 0.08f, 0.04f});
        Part(head, "RightEye", kit.SmallSphere, kit.Eye, {0.08f, 0.22f, 0.19f}, {0.06f, 0.08f, 0.04f});
        Part(head, "LeftCheek", kit.SmallSphere, kit.Cheek, {-0.14f, 0.14f, 0.16f}, {0.06f, 0.04f, 0.03f});
        Part(head, "RightCheek", kit.SmallSphere, kit.Cheek, {0.14f, 0.14f, 0.16f}, {0.06f, 0.04f, 0.03f});
    }
    if (skin.Mask) {
        Part(head, "Mask", kit.Sphere, m.Shirt, {0.0f, 0.12f, 0.02f}, {0.45f, 0.2f, 0.43f});
    }
    BuildHat(head, skin, m);

    const float shoulder = 0.5f * h;
    // Runs twice, with -1 for the left and 1 for the right, and the sign mirrors the places across
    // x.
    for (int side = -1; side <= 1; side += 2) {
        // The joint is at the shoulder and its parts hang below it, so turning the joint swings
        // the whole arm. The legs work the same way from the hips.
        GameObject& arm = Node(body, side < 0 ? "LeftArm" : "RightArm", {0.27f * w * side, shoulder, 0.0f});
        // Turns the arm 8 degrees outward on either side, which moves the hand, 0.4 down, about
        // 0.056 away from the body.
        arm.GetTransform().LocalRotation = glm::angleAxis(glm::radians(8.0f * side), glm::vec3(0, 0, 1));
        Part(arm, "Sleeve", kit.SmallSphere, m.Shirt, {0.0f, -0.02f, 0.0f}, {0.17f, 0.17f, 0.17f});
        Part(arm, "Arm", kit.Capsule, m.SkinTone, {0.0f, -0.2f, 0.0f}, {0.12f, 0.2f, 0.12f});
        Part(arm, "Hand", kit.SmallSphere, m.SkinTone, {0.0f, -0.4f, 0.0f}, {0.14f, 0.14f, 0.14f});

        GameObject& leg = Node(body, side < 0 ? "LeftLeg" : "RightLeg", {0.11f * w * side, 0.0f, 0.0f});
        Part(leg, "Thigh", kit.Capsule, m.Trousers, {0.0f, -0.27f, 0.0f}, {0.15f, 0.27f, 0.15f});
        Part(leg, "Shoe", kit.Box, kit.Shoe, {0.0f, -hip + 0.06f, 0.05f}, {0.15f, 0.11f, 0.26f});
        Part(leg, "Sole", kit.Box, kit.Sole, {0.0f, -hip + 0.01f, 0.05f}, {0.16f, 0.03f, 0.27f});
    }

    BuildBoosterEffect(root);
    // Must follow the call above, as the result of the search is used without a check.
    view.BoosterEffect = root.GetTransform().Find("BoosterEffect")->GetGameObject();
    // The volume that runs into gems' triggers.
    auto& volume = root.AddComponent<engine::SphereCollider>();
    // Covers heights 0.3 to 1.1 whatever the skin's width and height, so every skin has the same
    // reach.
    volume.Center = {0.0f, 0.7f, 0.0f};
    volume.Radius = 0.4f;
}

// The name tag: the name over a small diamond marker, both in the runner's color.
void BuildYouLabel(GameObject& root) {
    GameObject& text = Node(root, "Name", {0.0f, 2.3f, 0.0f});
    text.AddComponent<game::FaceCamera>();
    auto& label = text.AddComponent<engine::TextMesh>();
    // Initial text; no color is set here for either the label or the marker.
    label.Text = "YOU";
    label.FontSize = 0.32f;
    label.Outline = 0.6f;
    label.OutlineColor = {1.0f, 1.0f, 1.0f, 1.0f};
    GameObject& marker = Node(root, "Marker", {0.0f, 2.06f, 0.0f});
    // Turned by 45 degrees, the square of 0.16 becomes a diamond about 0.23 tall, reaching y 2.17,
    // below the text's place at 2.3.
    marker.GetTransform().LocalRotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1));
    auto& sprite = marker.AddComponent<engine::SpriteRenderer>();
    sprite.Size = {0.16f, 0.16f};
}

// The finishing place over a finished runner ("1st", "#2", ...).
void BuildPlaceLabel(GameObject& root) {
    // At 2.85 this is 0.55 above where the name tag puts its text, which leaves room for both. The
    // text itself is not set here.
    GameObject& text = Node(root, "Place", {0.0f, 2.85f, 0.0f});
    text.AddComponent<game::FaceCamera>();
    auto& label = text.AddComponent<engine::TextMesh>();
    label.FontSize = 0.7f;
    label.Color = {1.0f, 0.86f, 0.22f, 1.0f};
    label.Outline = 0.5f;
    label.OutlineColor = {0.35f, 0.2f, 0.05f, 1.0f};
}

// A boost: a ring of sparks and a flash that fly out from the runner and fade.
void BuildBoostEffect(GameObject& root) {
    CharacterKit& kit = Kit();
    auto& burst = root.AddComponent<game::BoostBurst>();
    // Unlike the flames' materials, these are made anew for each copy and handed to its burst, so
    // a change one burst makes to them shows on no other.
    auto spark = Unlit({1.0f, 0.85f, 0.3f, 0.85f}, "BoostSpark");
    spark->Transparent = true;
    auto ring = Unlit({0.55f, 0.9f, 1.0f, 0.85f}, "BoostRing");
    ring->Transparent = true;
    burst.Materials = {spark, ring};
    for (int i = 0; i < 8; ++i) {
        // Eight sparks, 45 degrees apart, on a circle of 0.7: number 0 is at the front and number
        // 2 at x 0.7.
        const float a = glm::radians(45.0f * static_cast<float>(i));
        Part(root, "Spark", kit.Octahedron, spark, {0.7f * std::sin(a), 0.7f, 0.7f * std::cos(a)},
             {0.12f, 0.2f, 0.12f});
    }
    Part(root, "Ring", kit.Cylinder, ring, {0.0f, 0.08f, 0.0f}, {1.3f, 0.02f, 1.3f});
}

// Marks where the preview stands on the skin screen: a lit disc with a ring of slow sparkles.
void BuildPreview(GameObject& root) {
    CharacterKit& kit = Kit();
    // The disc and sparkle materials are shared by all previews. Setting the transparency again on
    // later copies changes nothing.
    static const MaterialPtr disc = Unlit({1.0f, 1.0f, 1.0f, 0.55f}, "PreviewDisc");
    disc->Transparent = true;
    static const MaterialPtr sparkle = Unlit({1.0f, 0.88f, 0.35f, 1.0f}, "PreviewSparkle");
    // The disc spans y 0.01 to 0.03, a little above the root's level, so it does not lie in the
    // same plane as a floor there. Its radius is 0.75 and the sparkles stand at 0.85, just outside
    // it.
    Part(root, "Disc", kit.Cylinder, disc, {0.0f, 0.02f, 0.0f}, {1.5f, 0.02f, 1.5f});
    for (int i = 0; i < 6; ++i) {
        const float a = glm::radians(60.0f * static_cast<float>(i));
        Part(root, "Sparkle", kit.Octahedron, sparkle, {0.85f * std::sin(a), 0.15f, 0.85f * std::cos(a)},
             {0.1f, 0.16f, 0.1f});
    }
}

}  // namespace

// Returns one builder per skin, in the given order and under the skin's name, followed by four
// fixed ones; an empty list gives just those four. Nothing is built here. Each skin's builder
// shares ownership of the set, so the set lives as long as any of them does.
std::vector<std::pair<std::string, engine::Template::Builder>> CharacterBuilders(std::vector<Skin> skins) {
    auto set = std::make_shared<SkinSet>();
    set->Skins = std::move(skins);
    std::vector<std::pair<std::string, engine::Template::Builder>> builders;
    for (size_t i = 0; i < set->Skins.size(); ++i) {
        builders.emplace_back(set->Skins[i].Name,
                              [set, i](GameObject& root) { BuildCharacter(root, set, i); });
    }
    builders.emplace_back("YouLabel", BuildYouLabel);
    builders.emplace_back("PlaceLabel", BuildPlaceLabel);
    builders.emplace_back("BoostEffect", BuildBoostEffect);
    builders.emplace_back("Preview", BuildPreview);
    return builders;
}

}  // namespace content
