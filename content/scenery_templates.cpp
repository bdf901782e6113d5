/*
 * Puts level decorations together from primitive meshes and plain coloured materials: grounds,
 * trees, rocks, arches, clouds, lights, balloons and birds. SceneryBuilders hands out a table of
 * names and builder functions, and each builder fills an empty root object it is given, mostly
 * through Part, which adds one child per mesh. The meshes and materials come from one SceneryKit
 * that Kit creates on first use, so a change to a kit entry reaches every decoration that uses it.
 * The birds and balloons also carry behaviours that move them, and the birds follow a line that
 * FlightPath fills in.
 */
#include "content/scenery_templates.h"

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/primitives.h"
#include "engine/render/renderers.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/race/decorations.h"

namespace content {

namespace {

// Meshes and materials are shared by every copy: a level with forty trees holds two meshes.
struct SceneryKit {
    // The cylinder, cone and spheres have a radius of 0.5, and the first two a height of 1, so the
    // scale passed to Part reads directly as a part's width, height and depth.
    std::shared_ptr<engine::Mesh> Box = engine::Primitives::Box();
    std::shared_ptr<engine::Mesh> Sphere = engine::Primitives::Sphere(0.5f, 14, 9);
    // The coarse sphere for crowns, bushes, rocks, clouds, mushroom caps and bird bodies; Sphere
    // has more faces and serves the smoother things, such as balloon envelopes and arch caps.
    std::shared_ptr<engine::Mesh> LowSphere = engine::Primitives::Sphere(0.5f, 7, 5);
    /// For round things a few pixels across (a bush's flower), where more faces would not show.
    std::shared_ptr<engine::Mesh> SmallSphere = engine::Primitives::Sphere(0.5f, 8, 6);
    std::shared_ptr<engine::Mesh> Cone = engine::Primitives::Cone(0.5f, 1.0f, 9);
    std::shared_ptr<engine::Mesh> Cylinder = engine::Primitives::Cylinder(0.5f, 1.0f, 10);
    std::shared_ptr<engine::Mesh> Octahedron = engine::Primitives::Octahedron(0.5f, 1.0f);

    // These pointers are shared by every part that uses the colour. Setting a field on one
    // material therefore recolours all of those parts, not a single decoration.
    std::shared_ptr<engine::Material> Grass = Make({0.49f, 0.78f, 0.36f, 1.0f}, "Grass");
    std::shared_ptr<engine::Material> DarkGrass = Make({0.36f, 0.64f, 0.30f, 1.0f}, "DarkGrass");
    std::shared_ptr<engine::Material> Sand = Make({0.93f, 0.83f, 0.58f, 1.0f}, "Sand");
    std::shared_ptr<engine::Material> Snow = Make({0.93f, 0.96f, 1.0f, 1.0f}, "Snow");
    std::shared_ptr<engine::Material> Beach = Make({0.98f, 0.91f, 0.72f, 1.0f}, "Beach");
    std::shared_ptr<engine::Material> DuskGrass = Make({0.40f, 0.46f, 0.60f, 1.0f}, "DuskGrass");
    std::shared_ptr<engine::Material> AutumnGrass = Make({0.78f, 0.66f, 0.33f, 1.0f}, "AutumnGrass");
    std::shared_ptr<engine::Material> Moss = Make({0.27f, 0.50f, 0.30f, 1.0f}, "Moss");
    std::shared_ptr<engine::Material> RedSand = Make({0.82f, 0.45f, 0.30f, 1.0f}, "RedSand");
    std::shared_ptr<engine::Material> Ice = Make({0.72f, 0.90f, 0.96f, 1.0f}, "Ice");
    std::shared_ptr<engine::Material> NightGrass = Make({0.17f, 0.33f, 0.36f, 1.0f}, "NightGrass");
    std::shared_ptr<engine::Material> Palm = Make({0.30f, 0.72f, 0.35f, 1.0f}, "Palm");
    std::shared_ptr<engine::Material> MushroomCap = Make({0.90f, 0.25f, 0.22f, 1.0f}, "MushroomCap");
    std::shared_ptr<engine::Material> MushroomStem = Make({0.97f, 0.93f, 0.84f, 1.0f}, "MushroomStem");
    std::shared_ptr<engine::Material> Bark = Make({0.55f, 0.36f, 0.22f, 1.0f}, "Bark");
    std::shared_ptr<engine::Material> Pine = Make({0.20f, 0.55f, 0.33f, 1.0f}, "Pine");
    std::shared_ptr<engine::Material> Leaves = Make({0.38f, 0.74f, 0.29f, 1.0f}, "Leaves");
    std::shared_ptr<engine::Material> Autumn = Make({0.95f, 0.55f, 0.20f, 1.0f}, "Autumn");
    std::shared_ptr<engine::Material> Blossom = Make({0.98f, 0.70f, 0.82f, 1.0f}, "Blossom");
    std::shared_ptr<engine::Material> Stone = Make({0.62f, 0.64f, 0.68f, 1.0f}, "Stone");
    std::shared_ptr<engine::Material> DarkStone = Make({0.47f, 0.49f, 0.54f, 1.0f}, "DarkStone");
    std::shared_ptr<engine::Material> ArchRed = Make({0.92f, 0.36f, 0.33f, 1.0f}, "ArchRed");
    std::shared_ptr<engine::Material> ArchGold = Make({1.0f, 0.80f, 0.27f, 1.0f}, "ArchGold");
    std::shared_ptr<engine::Material> Cloud = MakeCloud();
    std::shared_ptr<engine::Material> Podium = Make({0.96f, 0.96f, 0.98f, 1.0f}, "Podium");
    std::shared_ptr<engine::Material> Cactus = Make({0.35f, 0.66f, 0.38f, 1.0f}, "Cactus");
    std::shared_ptr<engine::Material> Flower = Make({1.0f, 0.86f, 0.25f, 1.0f}, "Flower");
    std::shared_ptr<engine::Material> Crystal = MakeCrystal();

    // Static because the member initialisers above call it while the kit is still being
    // constructed; it must not read other members.
    static std::shared_ptr<engine::Material> Make(glm::vec4 color, std::string name) {
        return std::make_shared<engine::Material>(color, std::move(name));
    }
    static std::shared_ptr<engine::Material> MakeCloud() {
        auto material = Make({1.0f, 1.0f, 1.0f, 1.0f}, "Cloud");
        // Clouds keep their white in the fog and glow a little in the shade.
        material->Fog = false;
        return material;
    }
    static std::shared_ptr<engine::Material> MakeCrystal() {
        auto material = Make({0.55f, 0.85f, 1.0f, 1.0f}, "Crystal");
        // Unlit, so the crystals show their own colour whatever sun the level has. BlueBalloon
        // uses the same material for its envelope and changes along with it.
        material->Lit = false;
        return material;
    }
};

// Fills its line with a loop of points around where the decoration was placed, once it stands
// there (a template is built first and placed after), for MoveToLineRenderer to follow.
class FlightPath : public engine::Behaviour {
public:
    // Set by BuildBirds after the component has been added, so it can be empty for a while; Fill
    // then leaves without doing anything.
    engine::Ref<engine::LineRenderer> Line;
    // The loop's horizontal radius in the object's local units, before TransformPoint is applied.
    float Radius = 8.0f;
    // The greatest height above and below the object's origin: 1.5 lets the path run from -1.5 to
    // 1.5.
    float Rise = 1.5f;
    // The number of steps round the loop, not of stored points, which is one more. It must be
    // above zero because Fill divides by it.
    int Points = 16;

protected:
    void Awake() override { Fill(); }
    // Fills again from the transform as it stands now. The points are worked out at the moment of
    // the call, so anything that moves the object later needs another Fill to take the path along.
    void Start() override { Fill(); }

private:
    // Walks once round a circle in x and z while the height follows the sine of twice the angle,
    // so the path rises and dips twice per lap. With the defaults, i = 2 is 45 degrees and gives
    // about (5.66, 1.5, 5.66), and i = 4 is 90 degrees and gives about (0, 0, 8).
    void Fill() {
        if (!Line) {
            return;
        }
        std::vector<glm::vec3> points;
        const engine::Transform& transform = GetGameObject().GetTransform();
        // The bound is inclusive so that the last point falls back on the first, up to rounding,
        // and closes the loop: 16 steps give 17 points.
        for (int i = 0; i <= Points; ++i) {
            float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(Points);
            glm::vec3 local(std::cos(angle) * Radius, std::sin(angle * 2.0f) * Rise,
                            std::sin(angle) * Radius);
            points.push_back(transform.TransformPoint(local));
        }
        Line->SetPositions(std::move(points));
    }
};

// The static inside the function is built on the first call, not at program start, and lives until
// the program ends. The builders rely on that lifetime when they keep references to the kit.
SceneryKit& Kit() {
    static SceneryKit kit;
    return kit;
}

// Creates a child of `parent` with its own renderer, while the mesh and material stay shared.
// Position, scale and rotation are relative to the parent, so a level can move, turn or scale the
// root and the whole decoration goes with it.
engine::GameObject& Part(engine::GameObject& parent, const char* name,
                         const std::shared_ptr<engine::Mesh>& mesh,
                         const std::shared_ptr<engine::Material>& material, glm::vec3 position,
                         glm::vec3 scale, glm::vec3 eulerDegrees = glm::vec3(0.0f)) {
    engine::GameObject& part = engine::GameObject::Create(name, &parent.GetTransform());
    engine::Transform& transform = part.GetTransform();
    transform.LocalPosition = position;
    transform.LocalScale = scale;
    // glm expects radians here and applies the x turn first, then y, then z. BuildPalmTree depends
    // on this order: a frond is tilted first and then swung round to its side.
    transform.LocalRotation = glm::quat(glm::radians(eulerDegrees));
    auto& renderer = part.AddComponent<engine::MeshRenderer>();
    renderer.Mesh = mesh;
    renderer.SetMaterial(material);
    return part;
}

// A wide flat slab under the whole track; levels scale it to their size.
void BuildGround(engine::GameObject& root, const std::shared_ptr<engine::Material>& material) {
    // One unit thick and centred at -0.55, the slab ends at -0.05, a little below the origin, so
    // flat things laid at height zero are not buried in it. A vertical scale on the root stretches
    // that gap too: a scale of 2 makes it 0.1.
    Part(root, "Slab", Kit().Box, material, {0.0f, -0.55f, 0.0f}, {1.0f, 1.0f, 1.0f});
}

// The three cones narrow upwards and overlap, so no trunk shows between them: the lower one spans
// about 0.55 to 2.05 and the middle one starts at 1.45. The trunk ends at 0.8, inside the lowest
// cone.
void BuildPineTree(engine::GameObject& root) {
    SceneryKit& kit = Kit();
    Part(root, "Trunk", kit.Cylinder, kit.Bark, {0.0f, 0.4f, 0.0f}, {0.35f, 0.8f, 0.35f});
    Part(root, "Lower", kit.Cone, kit.Pine, {0.0f, 1.3f, 0.0f}, {1.8f, 1.5f, 1.8f});
    Part(root, "Middle", kit.Cone, kit.Pine, {0.0f, 2.1f, 0.0f}, {1.4f, 1.3f, 1.4f});
    Part(root, "Top", kit.Cone, kit.Pine, {0.0f, 2.8f, 0.0f}, {0.95f, 1.1f, 0.95f});
}

void BuildRoundTree(engine::GameObject& root, const std::shared_ptr<engine::Material>& crown) {
    SceneryKit& kit = Kit();
    Part(root, "Trunk", kit.Cylinder, kit.Bark, {0.0f, 0.7f, 0.0f}, {0.4f, 1.4f, 0.4f});
    Part(root, "Crown", kit.LowSphere, crown, {0.0f, 2.2f, 0.0f}, {2.2f, 2.0f, 2.2f});
    Part(root, "Tuft", kit.LowSphere, crown, {0.55f, 2.8f, 0.2f}, {1.2f, 1.1f, 1.2f});
}

void BuildBush(engine::GameObject& root) {
    SceneryKit& kit = Kit();
    Part(root, "Left", kit.LowSphere, kit.DarkGrass, {-0.35f, 0.35f, 0.0f}, {0.9f, 0.8f, 0.9f});
    Part(root, "Right", kit.LowSphere, kit.Leaves, {0.35f, 0.3f, 0.1f}, {0.8f, 0.7f, 0.8f});
    Part(root, "Flower", kit.SmallSphere, kit.Flower, {0.1f, 0.75f, -0.2f}, {0.18f, 0.18f, 0.18f});
}

void BuildRock(engine::GameObject& root) {
    SceneryKit& kit = Kit();
    // The centre is lower than half the height, 0.35 against 0.45, so the stone is sunk into the
    // ground instead of touching it at one point. The small one is set the same way, less deeply.
    Part(root, "Big", kit.LowSphere, kit.Stone, {0.0f, 0.35f, 0.0f}, {1.4f, 0.9f, 1.1f}, {0.0f, 20.0f, 8.0f});
    Part(root, "Small", kit.LowSphere, kit.DarkStone, {0.75f, 0.2f, 0.3f}, {0.6f, 0.45f, 0.55f},
         {0.0f, -35.0f, 0.0f});
}

// A gateway the lanes run through: two pillars and a beam, wide enough for four lanes.
void BuildArch(engine::GameObject& root, const std::shared_ptr<engine::Material>& material) {
    // The pillars' inner faces are at -4.6 and 4.6, an opening of 9.2 that takes the 8.6 wide
    // start line. The beam's underside is at 3.95, just below the pillar tops at 4.0, so no gap
    // shows, and the beam overhangs each pillar by 0.3. Moving a pillar means moving its cap and
    // resizing the beam.
    SceneryKit& kit = Kit();
    Part(root, "LeftPillar", kit.Box, material, {-5.0f, 2.0f, 0.0f}, {0.8f, 4.0f, 0.8f});
    Part(root, "RightPillar", kit.Box, material, {5.0f, 2.0f, 0.0f}, {0.8f, 4.0f, 0.8f});
    Part(root, "Beam", kit.Box, material, {0.0f, 4.3f, 0.0f}, {11.4f, 0.7f, 1.0f});
    Part(root, "LeftCap", kit.Sphere, kit.ArchGold, {-5.0f, 4.9f, 0.0f}, {0.6f, 0.6f, 0.6f});
    Part(root, "RightCap", kit.Sphere, kit.ArchGold, {5.0f, 4.9f, 0.0f}, {0.6f, 0.6f, 0.6f});
}

// The puffs are centred round the root's origin, not standing on it, so the height comes entirely
// from where the level places the cloud.
void BuildCloud(engine::GameObject& root) {
    SceneryKit& kit = Kit();
    Part(root, "Middle", kit.LowSphere, kit.Cloud, {0.0f, 0.0f, 0.0f}, {3.0f, 1.8f, 2.0f});
    Part(root, "Left", kit.LowSphere, kit.Cloud, {-1.6f, -0.3f, 0.0f}, {2.0f, 1.3f, 1.6f});
    Part(root, "Right", kit.LowSphere, kit.Cloud, {1.7f, -0.2f, 0.1f}, {2.2f, 1.4f, 1.7f});
}

// A palm: a leaning trunk of three pieces and a crown of drooping fronds.
void BuildPalmTree(engine::GameObject& root) {
    SceneryKit& kit = Kit();
    Part(root, "Trunk", kit.Cylinder, kit.Bark, {0.0f, 0.8f, 0.0f}, {0.35f, 1.6f, 0.35f}, {0.0f, 0.0f, 4.0f});
    Part(root, "TrunkTop", kit.Cylinder, kit.Bark, {0.15f, 2.3f, 0.0f}, {0.3f, 1.5f, 0.3f},
         {0.0f, 0.0f, 10.0f});
    for (int i = 0; i < 5; ++i) {
        // Five fronds at 72 degree steps fill the circle.
        float yaw = 72.0f * static_cast<float>(i);
        float radians = glm::radians(yaw);
        // Sine for x and cosine for z push each frond out in the direction its yaw points its long
        // side, and the 20 degree tilt lowers the outer end. For i = 1 the yaw is 72 and the
        // centre is at about (1.06, 3.0, 0.25). The 0.3 shifts the whole crown off the root's
        // axis.
        Part(root, "Frond", kit.Box, kit.Palm,
             {0.3f + std::sin(radians) * 0.8f, 3.0f, std::cos(radians) * 0.8f}, {0.45f, 0.08f, 1.9f},
             {20.0f, yaw, 0.0f});
    }
}

// A giant toadstool: a pale stem under a red cap with white spots.
void BuildMushroom(engine::GameObject& root) {
    SceneryKit& kit = Kit();
    Part(root, "Stem", kit.Cylinder, kit.MushroomStem, {0.0f, 0.7f, 0.0f}, {0.5f, 1.4f, 0.5f});
    Part(root, "Cap", kit.LowSphere, kit.MushroomCap, {0.0f, 1.5f, 0.0f}, {1.9f, 0.9f, 1.9f});
    // The spots are half sunk into the cap: at this x and z the cap's surface is near 1.88 and the
    // spot's centre is at 1.85. A change to the cap's size or height means placing both spots
    // again.
    Part(root, "Spot", kit.SmallSphere, kit.MushroomStem, {0.45f, 1.85f, 0.2f}, {0.3f, 0.2f, 0.3f});
    Part(root, "Spot", kit.SmallSphere, kit.MushroomStem, {-0.35f, 1.9f, -0.3f}, {0.25f, 0.18f, 0.25f});
}

// The scene's sun: a directional light shining along the decoration's forward, in the theme's colour.
// The first one in a level lights it; a level without one gets the renderer's plain white light.
void BuildSun(engine::GameObject& root, glm::vec3 color, float intensity) {
    // Only colour and intensity are set, so the light's other fields keep their defaults. There is
    // no mesh, and the direction comes from the rotation the level gives the root.
    auto& light = root.AddComponent<engine::Light>();
    light.Color = color;
    light.Intensity = intensity;
}

void BuildCactus(engine::GameObject& root) {
    SceneryKit& kit = Kit();
    Part(root, "Stem", kit.Cylinder, kit.Cactus, {0.0f, 1.1f, 0.0f}, {0.55f, 2.2f, 0.55f});
    // As wide as the stem and centred on its upper end at 2.2, so it rounds off the flat top.
    Part(root, "Top", kit.Sphere, kit.Cactus, {0.0f, 2.2f, 0.0f}, {0.55f, 0.55f, 0.55f});
    Part(root, "LeftArm", kit.Cylinder, kit.Cactus, {-0.5f, 1.4f, 0.0f}, {0.35f, 0.9f, 0.35f});
    Part(root, "RightArm", kit.Cylinder, kit.Cactus, {0.5f, 1.7f, 0.0f}, {0.35f, 0.8f, 0.35f});
}

void BuildCrystal(engine::GameObject& root) {
    SceneryKit& kit = Kit();
    // The tilts have opposite signs, 8 here and -15 on the short one, so the two points lean away
    // from each other.
    Part(root, "Tall", kit.Octahedron, kit.Crystal, {0.0f, 0.9f, 0.0f}, {0.7f, 1.8f, 0.7f},
         {0.0f, 0.0f, 8.0f});
    Part(root, "Short", kit.Octahedron, kit.Crystal, {0.6f, 0.5f, 0.2f}, {0.45f, 1.0f, 0.45f},
         {0.0f, 30.0f, -15.0f});
}

// The chequered start line across the lanes, its front edge at the object's origin.
void BuildStartLine(engine::GameObject& root) {
    SceneryKit& kit = Kit();
    constexpr int Squares = 12;
    // Each square is about 0.717 wide, and the centres run from about -3.94 to 3.94. The -4.3
    // below is half of the 8.6, so both must change together to keep the line centred. The two
    // rows reach back to about z = -1.43.
    const float size = 8.6f / Squares;
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < Squares; ++i) {
            // Adding the row number shifts the pattern by one square in the second row, which
            // makes the colours alternate in both directions.
            const auto& material = (i + row) % 2 == 0 ? kit.DarkStone : kit.Snow;
            Part(root, "Square", kit.Box, material,
                 {-4.3f + size * (static_cast<float>(i) + 0.5f), 0.02f,
                  -size * (static_cast<float>(row) + 0.5f)},
                 {size, 0.04f, size});
        }
    }
}

// The block a finished runner stands on; its first mesh takes the runner's lane colour.
void BuildPodium(engine::GameObject& root) {
    // Must stay the first part created, since the lane colour goes to the first mesh. Its top is
    // at the root's origin (-0.25 plus half of 0.5), so the root's height is the height of the
    // runner's feet. The pillar runs from -0.5, the block's underside, down to -6.5, and with a
    // rise of four units it still reaches 2.5 below the ground.
    Part(root, "Block", Kit().Cylinder, Kit().Podium, {0.0f, -0.25f, 0.0f}, {1.6f, 0.5f, 1.6f});
    // The pillar the block rises on (up to four units for a first place), reaching below the ground.
    Part(root, "Pillar", Kit().Cylinder, Kit().Podium, {0.0f, -3.5f, 0.0f}, {1.25f, 6.0f, 1.25f});
}

// A hot-air balloon that rocks gently in the wind.
void BuildBalloon(engine::GameObject& root, const std::shared_ptr<engine::Material>& envelope) {
    SceneryKit& kit = Kit();
    // Wobble goes on this inner object, so envelope, stripe and basket rock as one while the root
    // keeps the place the level gave it.
    engine::GameObject& body = engine::GameObject::Create("Body", &root.GetTransform());
    Part(body, "Envelope", kit.Sphere, envelope, {0.0f, 2.2f, 0.0f}, {2.6f, 3.0f, 2.6f});
    // Slightly wider than the envelope at its middle, 2.65 against 2.6, so the band stands out
    // from the surface instead of flickering against it.
    Part(body, "Stripe", kit.Cylinder, kit.ArchGold, {0.0f, 2.2f, 0.0f}, {2.65f, 0.5f, 2.65f});
    Part(body, "Basket", kit.Box, kit.Bark, {0.0f, 0.0f, 0.0f}, {0.8f, 0.6f, 0.8f});
    auto& wobble = body.AddComponent<game::Wobble>();
    wobble.wobble = 0.06f;
    wobble.wobbleSpeed = 1.3f;
}

// A little flock of birds flying a loop over the decoration's place.
void BuildBirds(engine::GameObject& root) {
    SceneryKit& kit = Kit();
    // Added first because both the path and the birds' movers need a pointer to it. Each flock has
    // its own line, shared by its three birds.
    auto& line = root.AddComponent<engine::LineRenderer>();
    line.Enabled = false;  // the path is for the birds, not for the eye
    auto& path = root.AddComponent<FlightPath>();
    path.Line = &line;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& bird = engine::GameObject::Create("Bird", &root.GetTransform());
        Part(bird, "Body", kit.LowSphere, kit.DarkStone, {0.0f, 0.0f, 0.0f}, {0.35f, 0.3f, 0.6f});
        // The wings mirror each other: opposite turns of 18 degrees make both outer ends drop by
        // about 0.11.
        Part(bird, "LeftWing", kit.Box, kit.DarkStone, {-0.4f, 0.05f, 0.0f}, {0.7f, 0.05f, 0.3f}, {0, 0, 18});
        Part(bird, "RightWing", kit.Box, kit.DarkStone, {0.4f, 0.05f, 0.0f}, {0.7f, 0.05f, 0.3f},
             {0, 0, -18});
        auto& mover = bird.AddComponent<game::MoveToLineRenderer>();
        mover.LineRenderer = &line;
        // The speeds are 3.5, 3.9 and 4.3, so the birds spread out along the loop instead of
        // flying on top of each other. The wobble speeds below differ for the same effect on their
        // rocking.
        mover.Speed = 3.5f + static_cast<float>(i) * 0.4f;
        auto& wobble = bird.AddComponent<game::Wobble>();
        wobble.wobble = 0.15f;
        wobble.wobbleSpeed = 7.0f + static_cast<float>(i);
    }
}

}  // namespace

// Gives each builder the name that level files use, so renaming an entry breaks the levels that
// mention it. Builders that need a material are wrapped in lambdas that hold a reference to the
// static kit, which stays valid after this function returns. Calling it creates the kit at once,
// but no decoration until a builder is run.
std::vector<std::pair<const char*, engine::Template::Builder>> SceneryBuilders() {
    SceneryKit& kit = Kit();
    return {
        {"Ground", [&kit](engine::GameObject& root) { BuildGround(root, kit.Grass); }},
        {"SandGround", [&kit](engine::GameObject& root) { BuildGround(root, kit.Sand); }},
        {"SnowGround", [&kit](engine::GameObject& root) { BuildGround(root, kit.Snow); }},
        {"BeachGround", [&kit](engine::GameObject& root) { BuildGround(root, kit.Beach); }},
        {"DuskGround", [&kit](engine::GameObject& root) { BuildGround(root, kit.DuskGrass); }},
        {"AutumnGround", [&kit](engine::GameObject& root) { BuildGround(root, kit.AutumnGrass); }},
        {"ForestGround", [&kit](engine::GameObject& root) { BuildGround(root, kit.Moss); }},
        {"CanyonGround", [&kit](engine::GameObject& root) { BuildGround(root, kit.RedSand); }},
        {"IceGround", [&kit](engine::GameObject& root) { BuildGround(root, kit.Ice); }},
        {"NightGround", [&kit](engine::GameObject& root) { BuildGround(root, kit.NightGrass); }},
        {"PalmTree", BuildPalmTree},
        {"Mushroom", BuildMushroom},
        {"DayLight",
         [](engine::GameObject& root) {
             // In all six lights the strongest colour channel is 1.0, and the brightness is left
             // to the intensity, from 0.7 at night to 0.95 for the warm and sunset ones. Keeping
             // to this lets tint and brightness be tuned separately.
             BuildSun(root, {1.0f, 0.97f, 0.90f}, 0.9f);
         }},
        {"WarmLight",
         [](engine::GameObject& root) {
             BuildSun(root, {1.0f, 0.88f, 0.68f}, 0.95f);
         }},
        {"SunsetLight",
         [](engine::GameObject& root) {
             BuildSun(root, {1.0f, 0.70f, 0.50f}, 0.95f);
         }},
        {"DuskLight",
         [](engine::GameObject& root) {
             BuildSun(root, {0.85f, 0.75f, 1.0f}, 0.85f);
         }},
        {"ColdLight",
         [](engine::GameObject& root) {
             BuildSun(root, {0.85f, 0.93f, 1.0f}, 0.9f);
         }},
        {"NightLight",
         [](engine::GameObject& root) {
             BuildSun(root, {0.62f, 0.70f, 1.0f}, 0.7f);
         }},
        {"PineTree", BuildPineTree},
        {"RoundTree", [&kit](engine::GameObject& root) { BuildRoundTree(root, kit.Leaves); }},
        {"AutumnTree", [&kit](engine::GameObject& root) { BuildRoundTree(root, kit.Autumn); }},
        {"BlossomTree", [&kit](engine::GameObject& root) { BuildRoundTree(root, kit.Blossom); }},
        {"Bush", BuildBush},
        {"Rock", BuildRock},
        {"Arch", [&kit](engine::GameObject& root) { BuildArch(root, kit.ArchRed); }},
        {"StoneArch", [&kit](engine::GameObject& root) { BuildArch(root, kit.Stone); }},
        {"Cloud", BuildCloud},
        {"Cactus", BuildCactus},
        {"Crystal", BuildCrystal},
        {"Podium", BuildPodium},
        {"StartLine", BuildStartLine},
        {"Balloon", [&kit](engine::GameObject& root) { BuildBalloon(root, kit.ArchRed); }},
        {"BlueBalloon", [&kit](engine::GameObject& root) { BuildBalloon(root, kit.Crystal); }},
        {"Birds", BuildBirds},
    };
}

}  // namespace content
