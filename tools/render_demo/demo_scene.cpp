/*
 * Builds a fixed demonstration scene in one pass and hands back references to the objects a caller
 * wants to look at or click. Build first writes the scene-wide light and fog, then makes the two
 * cameras, the world, the runners and gems, the floating items and last the UI. Small helpers turn
 * degrees into rotations, make materials and hang meshes under a parent. After that a single
 * component on the runners' parent drives the movement: it holds references to the runner and gem
 * transforms that Build registers with it, and sets them from the game clock in each update. The
 * play button's listener is the other code that runs after Build returns.
 */
#include "tools/render_demo/demo_scene.h"

#include <cmath>
#include <random>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/time.h"
#include "engine/math/spline.h"
#include "engine/render/camera.h"
#include "engine/render/icon_sheet.h"
#include "engine/render/light.h"
#include "engine/render/primitives.h"
#include "engine/render/renderers.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/ui/widgets.h"

namespace engine {

namespace {

// Takes degrees. The glm constructor turns about x first, then y, then z, on fixed axes, so a
// pitched and yawed camera keeps a level horizon while roll is 0.
glm::quat Euler(float pitch, float yaw, float roll = 0.0f) {
    return glm::quat(glm::radians(glm::vec3(pitch, yaw, roll)));
}

// Each call makes a new material, so objects share one only where the caller keeps the pointer and
// passes it again, as the trees do with their bark.
std::shared_ptr<Material> Paint(glm::vec4 color, const char* name) {
    return std::make_shared<Material>(color, name);
}

// The position is local to the parent. The renderer is returned so that the caller can go on to
// change its scale or materials; the road passes a null material and fills in its own list
// afterwards.
MeshRenderer& AddMesh(GameObject& parent, const char* name, std::shared_ptr<Mesh> mesh,
                      std::shared_ptr<Material> material, glm::vec3 position) {
    GameObject& object = GameObject::Create(name, &parent.GetTransform());
    object.GetTransform().LocalPosition = position;
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.Mesh = std::move(mesh);
    renderer.SetMaterial(std::move(material));
    return renderer;
}

// Runners jog along their lanes and gems turn; the rest of the scene stays where it was built.
class DemoMotion : public Cloneable<DemoMotion, Behaviour> {
public:
    // Start is the z at time 0 and Speed is in units per second; both feed the formula in Update.
    struct Runner {
        Ref<Transform> Body;
        float Speed = 3.0f;
        float Start = 0.0f;
    };
    std::vector<Runner> Runners;
    std::vector<Ref<Transform>> Gems;
    // The z at which a runner goes back to 0. A Start below this value keeps the runner where it
    // was built at time 0.
    float Loop = 40.0f;

protected:
    // Positions and angles are worked out from the total game time, not added up frame by frame,
    // so the same time gives the same picture at whatever frame rate.
    void Update() override {
        const float t = static_cast<float>(Time::GameTime());
        for (size_t i = 0; i < Runners.size(); ++i) {
            auto& r = Runners[i];
            // A runner without a transform is skipped, but i still counts it, so the others keep
            // their own step rhythm.
            if (!r.Body) {
                continue;
            }
            // The whole position is copied and only y and z are replaced: x holds the lane and
            // must survive.
            glm::vec3 p = r.Body->LocalPosition;
            // Runner 0 starts at 8 with speed 2.5, so it reaches 40 after 12.8 seconds and starts
            // again from 0.
            p.z = std::fmod(r.Start + r.Speed * t, Loop);
            // The absolute sine gives hops instead of a swing: y runs from 0.9 up to 1.08 and
            // back. Adding i shifts each runner by one radian so they do not hop in step.
            p.y = 0.9f + std::abs(std::sin(t * 9.0f + static_cast<float>(i))) * 0.18f;
            r.Body->LocalPosition = p;
        }
        for (auto& gem : Gems) {
            if (gem) {
                // 120 degrees per second is one full turn every three seconds. It replaces the
                // gem's rotation, so a tilt set elsewhere would be lost.
                gem->LocalRotation = Euler(0.0f, t * 120.0f);
            }
        }
    }
};

}  // namespace

DemoScene DemoScene::Build() {
    DemoScene demo;
    RenderSettings& look = RenderSettings::Current();
    look.AmbientColor = {0.62f, 0.66f, 0.76f};
    look.FogEnabled = true;
    // The same color as the camera background, so distant ground melts into the sky and its far
    // edge does not show as a line.
    look.FogColor = Sky;
    look.FogStart = 22.0f;
    look.FogEnd = 60.0f;

    GameObject& cameraObject = GameObject::Create("MainCamera");
    // Four units up and tilted down by 16 degrees, the middle of the view meets the ground about
    // 14 units ahead, near z = 7, between the ball and the first runner.
    cameraObject.GetTransform().SetPositionAndRotation({0.0f, 4.0f, -7.0f}, Euler(16.0f, 0.0f));
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.BackgroundColor = Sky;
    camera.FieldOfView = 60.0f;
    // All layers but number 5. The overlay camera's mask is exactly that one bit, 32, so no layer
    // is drawn by both cameras.
    camera.CullingMask = ~(1u << OverlayLayer);
    demo.MainCamera = &camera;

    GameObject& overlayObject = GameObject::Create("OverlayCamera");
    overlayObject.GetTransform().SetPositionAndRotation({0.0f, 0.0f, -10.0f}, glm::quat(1, 0, 0, 0));
    auto& overlay = overlayObject.AddComponent<Camera>();
    overlay.RenderType = CameraRenderType::Overlay;
    overlay.Projection = Projection::Orthographic;
    overlay.OrthographicSize = 5.0f;
    // Keeps the picture the main camera has drawn but drops its depth, so the scene cannot hide
    // the overlay box.
    overlay.ClearFlags = CameraClear::DepthOnly;
    overlay.CullingMask = 1u << OverlayLayer;
    camera.Stack.emplace_back(&overlay);
    demo.OverlayCamera = &overlay;

    GameObject& sun = GameObject::Create("Sun");
    sun.GetTransform().LocalRotation = Euler(50.0f, -30.0f);
    sun.AddComponent<Light>().Intensity = 0.95f;

    // Ground, road and the lane stripes.
    GameObject& world = GameObject::Create("World");
    // With the box centered on its position, the top lies at -0.12 + 0.1 = -0.02, just below the
    // road at 0.01. At equal heights the two surfaces would flicker.
    auto ground = AddMesh(world, "Ground", Primitives::Box({80.0f, 0.2f, 120.0f}),
                          Paint({0.45f, 0.78f, 0.36f, 1.0f}, "grass"), {0.0f, -0.12f, 40.0f});
    (void)ground;
    Spline spline({{0, 0, -10}, {0, 0, 10}, {1.5f, 0, 30}, {-1.5f, 0, 50}, {0, 0, 70}});
    // Four lanes of 1.6 make a road 6.4 wide, with lane centers at -2.4, -0.8, 0.8 and 2.4. The
    // runners and gems use the same numbers, so a change of lane width must be made there too.
    auto& road = AddMesh(world, "Road", Primitives::Ribbon(Primitives::SampleSpline(spline, 1.0f), 1.6f, 4),
                         nullptr, {0.0f, 0.01f, 0.0f});
    road.Materials = {Paint({0.98f, 0.62f, 0.35f, 1}, "lane0"), Paint({0.99f, 0.80f, 0.45f, 1}, "lane1"),
                      Paint({0.98f, 0.62f, 0.35f, 1}, "lane2"), Paint({0.99f, 0.80f, 0.45f, 1}, "lane3")};

    // Trees and rocks along both sides: 40 props.
    auto trunk = Primitives::Cylinder(0.18f, 1.2f, 8);
    // The meshes and materials here are made once and shared by the props, so a change to one of
    // them shows on every prop that uses it.
    auto crown = Primitives::Cone(1.0f, 2.2f, 9);
    auto rock = Primitives::Sphere(0.7f, 7, 5);
    auto bark = Paint({0.55f, 0.36f, 0.22f, 1}, "bark");
    auto leaves = Paint({0.22f, 0.62f, 0.32f, 1}, "leaves");
    auto leavesLight = Paint({0.35f, 0.72f, 0.30f, 1}, "leaves light");
    auto stone = Paint({0.72f, 0.72f, 0.78f, 1}, "stone");
    // Its own generator: the demo must look the same every time and leave the game's alone.
    std::mt19937 random(7);
    // Each call takes the next value of one sequence, so adding, removing or reordering a call
    // moves the props that come after it.
    auto range = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    for (int i = 0; i < 40; ++i) {
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        // Integer division pairs the props: 0 and 1 stand near z = 0, 2 and 3 near 4, and 38 and
        // 39 near 76, each shifted by up to one unit.
        const float z = static_cast<float>(i / 2) * 4.0f + range(-1.0f, 1.0f);
        const float x = side * (5.5f + range(0.0f, 6.0f));
        GameObject& prop = GameObject::Create(fmt::format("Prop{}", i), &world.GetTransform());
        prop.GetTransform().LocalPosition = {x, 0.0f, z};
        // Props 4, 9, 14 and so on to 39 are rocks: 8 rocks and 32 trees.
        if (i % 5 == 4) {
            auto& r = AddMesh(prop, "Rock", rock, stone, {0.0f, 0.2f, 0.0f});
            r.GetTransform().LocalScale = {1.2f, 0.7f, 1.0f};
        } else {
            AddMesh(prop, "Trunk", trunk, bark, {0.0f, 0.6f, 0.0f});
            AddMesh(prop, "Crown", crown, i % 3 == 0 ? leavesLight : leaves, {0.0f, 2.2f, 0.0f});
            // Scaling the prop, not its parts, keeps trunk and crown together, and the foot stays
            // on the ground because the prop's origin is at y = 0.
            prop.GetTransform().LocalScale = glm::vec3(range(0.8f, 1.3f));
        }
    }

    // The ball: a big lit sphere standing in front of the camera on the road.
    demo.Ball = &AddMesh(world, "Ball", Primitives::Sphere(1.0f, 24, 16), Paint(BallColor, "ball"),
                         {0.0f, 1.0f, 3.0f});

    // Four runners, one per lane, and gems.
    GameObject& runners = GameObject::Create("Runners");
    // This object also carries the motion component and is the parent of the gems.
    demo.Runners = &runners;
    auto& motion = runners.AddComponent<DemoMotion>();
    auto body = Primitives::Capsule(0.35f, 1.4f, 12);
    auto head = Primitives::Sphere(0.3f, 12, 8);
    // Used again for the dots of the standings board, so row i has the color of runner i.
    const glm::vec4 shirts[4] = {
        {0.25f, 0.55f, 1.0f, 1}, {1.0f, 0.45f, 0.7f, 1}, {0.6f, 0.4f, 1.0f, 1}, {1.0f, 0.8f, 0.2f, 1}};
    auto skin = Paint({1.0f, 0.84f, 0.7f, 1}, "skin");
    for (int i = 0; i < 4; ++i) {
        GameObject& runner = GameObject::Create(fmt::format("Runner{}", i), &runners.GetTransform());
        runner.GetTransform().LocalPosition = {-2.4f + 1.6f * static_cast<float>(i), 0.9f, 8.0f + 2.0f * i};
        AddMesh(runner, "Body", body, Paint(shirts[i], "shirt"), {0.0f, 0.0f, 0.0f});
        AddMesh(runner, "Head", head, skin, {0.0f, 0.95f, 0.0f});
        // The last value repeats the z the runner was placed at. If they differed, the runner
        // would jump on its first update.
        motion.Runners.push_back({&runner.GetTransform(), 2.5f + 0.4f * static_cast<float>(i),
                                  8.0f + 2.0f * static_cast<float>(i)});
    }
    auto gemMesh = Primitives::Octahedron(0.35f, 0.8f);
    auto gemPaint = Paint({0.55f, 0.35f, 1.0f, 1}, "gem");
    for (int i = 0; i < 6; ++i) {
        // Six gems over four lanes: gems 4 and 5 return to lanes 0 and 1. They lie from z = 14 to
        // 39, inside the stretch the runners cover.
        auto& gem = AddMesh(runners, "Gem", gemMesh, gemPaint,
                            {-2.4f + 1.6f * static_cast<float>(i % 4), 0.8f, 14.0f + 5.0f * i});
        motion.Gems.emplace_back(&gem.GetTransform());
    }

    // A coin sprite floating left of the ball, the swipe line right of it, the title above.
    GameObject& coin = GameObject::Create("Coin");
    coin.GetTransform().LocalPosition = {-2.6f, 2.6f, 3.0f};
    auto& sprite = coin.AddComponent<SpriteRenderer>();
    sprite.Sprite = IconSheet::Default().Get("money");
    sprite.Size = {1.4f, 1.4f};
    sprite.Color = CoinColor;
    demo.Coin = &sprite;

    GameObject& swipe = GameObject::Create("Swipe");
    auto& line = swipe.AddComponent<LineRenderer>();
    line.Width = 0.22f;
    line.Color = SwipeColor;
    line.SetPositions({{1.5f, 1.2f, 2.0f}, {2.1f, 2.2f, 2.0f}, {2.7f, 1.2f, 2.0f}, {3.3f, 2.2f, 2.0f}});
    demo.Swipe = &line;

    GameObject& title = GameObject::Create("Title");
    title.GetTransform().LocalPosition = {0.0f, 4.6f, 8.0f};
    auto& text = title.AddComponent<TextMesh>();
    text.Text = "SPELLDASH";
    text.FontSize = 1.3f;
    text.Color = TitleColor;
    text.Outline = 0.5f;
    text.OutlineColor = {0.2f, 0.25f, 0.6f, 1.0f};
    demo.Title = &text;

    // Only the overlay camera sees this box (bottom right of the screen).
    GameObject& overlayBox = GameObject::Create("OverlayBox");
    // Without this the main camera would draw the box and the overlay camera would not.
    overlayBox.SetLayer(OverlayLayer);
    overlayBox.GetTransform().SetPositionAndRotation({1.9f, -1.6f, 0.0f}, Euler(20.0f, 35.0f));
    auto& box = overlayBox.AddComponent<MeshRenderer>();
    box.Mesh = Primitives::Box(glm::vec3(0.7f));
    box.SetMaterial(Paint(OverlayBoxColor, "overlay"));
    demo.OverlayBox = &box;

    // The UI: a money counter at the top left, a play button at the bottom.
    GameObject& canvasObject = GameObject::Create("Canvas");
    canvasObject.AddComponent<Canvas>();
    GameObject& bar = GameObject::Create("MoneyBar", &canvasObject.GetTransform());
    // The first pair is the point of the parent to attach to, from 0,0 at the top left to 1,1 at
    // the bottom right, and the last pair is the matching point of the element itself.
    bar.AddComponent<RectTransform>().Place({0.0f, 0.0f}, {360.0f, 120.0f}, {40.0f, 40.0f}, {0.0f, 0.0f});
    auto& barImage = bar.AddComponent<Image>();
    barImage.Color = {0.1f, 0.16f, 0.35f, 0.75f};
    // Half the height of 120, which makes the ends fully round. The round buttons and dots below
    // follow the same rule, so size and radius change together.
    barImage.CornerRadius = 60.0f;
    GameObject& money = GameObject::Create("MoneyLabel", &bar.GetTransform());
    money.AddComponent<RectTransform>().Stretch(24.0f, 0.0f, 24.0f, 0.0f);
    auto& moneyLabel = money.AddComponent<Label>();
    moneyLabel.Text = "<sprite=0> 120";
    moneyLabel.FontSize = 72.0f;
    moneyLabel.Color = {1, 1, 1, 1};
    demo.MoneyLabel = &moneyLabel;

    // The level number at the top, a settings button at the top right.
    GameObject& level = GameObject::Create("LevelLabel", &canvasObject.GetTransform());
    level.AddComponent<RectTransform>().Place({0.5f, 0.0f}, {400.0f, 100.0f}, {0.0f, 50.0f}, {0.5f, 0.0f});
    auto& levelLabel = level.AddComponent<Label>();
    levelLabel.Text = "Level 3";
    levelLabel.FontSize = 64.0f;
    levelLabel.Outline = 0.4f;
    levelLabel.OutlineColor = {0.1f, 0.16f, 0.35f, 1.0f};
    GameObject& settings = GameObject::Create("SettingsButton", &canvasObject.GetTransform());
    settings.AddComponent<RectTransform>().Place({1.0f, 0.0f}, {130.0f, 130.0f}, {-40.0f, 35.0f},
                                                 {1.0f, 0.0f});
    auto& settingsImage = settings.AddComponent<Image>();
    settingsImage.Color = {1.0f, 1.0f, 1.0f, 0.92f};
    settingsImage.CornerRadius = 65.0f;
    settingsImage.Shadow = true;
    settings.AddComponent<Button>();
    GameObject& gear = GameObject::Create("Icon", &settings.GetTransform());
    gear.AddComponent<RectTransform>().Stretch(22.0f, 22.0f, 22.0f, 22.0f);
    auto& gearImage = gear.AddComponent<Image>();
    gearImage.Sprite = IconSheet::Default().Get("settings");
    gearImage.Color = {0.25f, 0.3f, 0.5f, 1.0f};
    // The gear lies on top of the button, so it must let clicks through to it.
    gearImage.RaycastTarget = false;

    // A standings board down the left side: a colored dot, the place and the runner's share.
    GameObject& board = GameObject::Create("Standings", &canvasObject.GetTransform());
    board.AddComponent<RectTransform>().Place({0.0f, 0.0f}, {330.0f, 300.0f}, {40.0f, 1180.0f}, {0.0f, 0.0f});
    auto& boardImage = board.AddComponent<Image>();
    boardImage.Color = {1.0f, 1.0f, 1.0f, 0.55f};
    boardImage.CornerRadius = 36.0f;
    boardImage.RaycastTarget = false;
    const char* names[4] = {"you", "Guy 07", "Guy 12", "Guy 03"};
    for (int i = 0; i < 4; ++i) {
        GameObject& line = GameObject::Create(fmt::format("Line{}", i), &board.GetTransform());
        // Rows are 68 apart and 60 high: the last runs from 222 to 282, leaving the same 18 below
        // it as above the first.
        line.AddComponent<RectTransform>().Place(
            {0.0f, 0.0f}, {300.0f, 60.0f}, {15.0f, 18.0f + 68.0f * static_cast<float>(i)}, {0.0f, 0.0f});
        GameObject& dot = GameObject::Create("Dot", &line.GetTransform());
        dot.AddComponent<RectTransform>().Place({0.0f, 0.5f}, {40.0f, 40.0f}, {10.0f, 0.0f}, {0.0f, 0.5f});
        auto& dotImage = dot.AddComponent<Image>();
        dotImage.Color = shirts[i];
        dotImage.CornerRadius = 20.0f;
        dotImage.RaycastTarget = false;
        GameObject& text = GameObject::Create("Text", &line.GetTransform());
        // The dot ends at 10 + 40 = 50, so the text starts 14 to the right of it.
        text.AddComponent<RectTransform>().Stretch(64.0f, 0.0f, 0.0f, 0.0f);
        auto& label = text.AddComponent<Label>();
        label.Text = fmt::format("#{} {}", i + 1, names[i]);
        label.FontSize = 44.0f;
        label.Align = TextAlign::Left;
        label.Color = {0.12f, 0.16f, 0.3f, 1.0f};
    }

    GameObject& play = GameObject::Create("PlayButton", &canvasObject.GetTransform());
    // The offset is negative because y grows downward: the button's lower edge sits 180 above the
    // bottom of the canvas.
    play.AddComponent<RectTransform>().Place({0.5f, 1.0f}, {620.0f, 190.0f}, {0.0f, -180.0f}, {0.5f, 1.0f});
    auto& playImage = play.AddComponent<Image>();
    playImage.Color = ButtonColor;
    playImage.CornerRadius = 95.0f;
    playImage.Shadow = true;
    auto& button = play.AddComponent<Button>();
    demo.PlayButton = &button;
    GameObject& playText = GameObject::Create("Label", &play.GetTransform());
    playText.AddComponent<RectTransform>().Stretch();
    auto& playLabel = playText.AddComponent<Label>();
    playLabel.Text = "PLAY";
    playLabel.FontSize = 96.0f;
    playLabel.Outline = 0.35f;
    playLabel.OutlineColor = {0.05f, 0.35f, 0.12f, 1.0f};
    demo.PlayLabel = &playLabel;
    // The listener outlives this function, so it holds a reference it can test before use and a
    // shared counter, not the addresses of locals.
    Ref<Label> labelRef(&playLabel);
    auto clicks = std::make_shared<int>(0);
    button.AddListener([labelRef, clicks] {
        // Counted before the test, so a click still counts when the label is gone. The first click
        // shows "PLAY x1".
        ++*clicks;
        if (labelRef) {
            labelRef->Text = fmt::format("PLAY x{}", *clicks);
        }
    });
    return demo;
}

}  // namespace engine
