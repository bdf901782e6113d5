/*
 * Checks cameras from choosing which ones draw to what reaches the graphics device.
 * CameraDrawOrder is tested directly. The rendering tests build a small scene, let SceneRenderer
 * draw it into a RecordingDevice, and then read back the recorded draws and clears. The remaining
 * tests cover point conversion and the glide between virtual cameras. Objects are removed only at
 * the end of a frame, so tests that destroy a camera call SceneManager::EndOfFrame before going
 * on.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/platform/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/render/primitives.h"
#include "engine/render/renderers.h"
#include "engine/render/scene_renderer.h"
#include "tests/engine/render/render_fixture.h"

namespace engine::testing {

namespace {

// Puts the camera on a game object of its own, so a test can switch it off through the object as
// well as through Enabled.
Camera& MakeCamera(const char* name, float depth = 0.0f, CameraRenderType type = CameraRenderType::Base) {
    auto& camera = GameObject::Create(name).AddComponent<Camera>();
    camera.Depth = depth;
    camera.RenderType = type;
    return camera;
}

// Each box gets a material of its own, so tests can tell from the color of a recorded draw which
// box it came from.
MeshRenderer& MakeBox(glm::vec3 position, glm::vec4 color, int layer = 0) {
    GameObject& object = GameObject::Create("Box");
    object.SetLayer(layer);
    object.GetTransform().LocalPosition = position;
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.Mesh = Primitives::Box();
    renderer.SetMaterial(std::make_shared<Material>(color));
    return renderer;
}

}  // namespace

using CameraTest = RenderTest;

TEST_F(CameraTest, TheActiveBaseCameraWithTheHighestDepthDrawsThenItsStackInOrder) {
    Camera& race = MakeCamera("Race", 0.0f);
    Camera& checkpoint = MakeCamera("Checkpoint", 10.0f);
    Camera& tie = MakeCamera("LaterTie", 10.0f);
    Camera& input = MakeCamera("Input", 0.0f, CameraRenderType::Overlay);
    Camera& standings = MakeCamera("Standings", 0.0f, CameraRenderType::Overlay);
    Camera& hidden = MakeCamera("Hidden", 0.0f, CameraRenderType::Overlay);
    hidden.GetGameObject().SetActive(false);
    // Of the five entries only two survive: hidden is inactive, the second standings is a repeat,
    // and checkpoint is the base itself. Standings stands before input although it was created
    // after it, so the expected order can only come from the stack.
    checkpoint.Stack = {&standings, &hidden, &input, &standings, &checkpoint};
    race.Stack = {&input};

    EXPECT_EQ(CameraDrawOrder(Camera::All()), (std::vector<Camera*>{&checkpoint, &standings, &input}))
        << "on a tie the first camera wins; inactive, repeated and self entries are skipped";

    // The two cameras at depth 10 are taken out in different ways, one by its object and one by
    // its Enabled flag. That leaves race at depth 0, which brings its own stack.
    checkpoint.GetGameObject().SetActive(false);
    tie.Enabled = false;
    EXPECT_EQ(CameraDrawOrder(Camera::All()), (std::vector<Camera*>{&race, &input}));

    race.GetGameObject().SetActive(false);
    EXPECT_TRUE(CameraDrawOrder(Camera::All()).empty()) << "overlay cameras never draw on their own";

    race.GetGameObject().SetActive(true);
    Destroy(input.GetGameObject());
    // Carries out the pending destroy. The test itself never takes input out of race.Stack, so the
    // draw order has to cope with a stack that named a camera now gone.
    SceneManager::EndOfFrame();
    EXPECT_EQ(CameraDrawOrder(Camera::All()), (std::vector<Camera*>{&race}))
        << "a destroyed overlay drops out";
}

TEST_F(CameraTest, EachPassDrawsOnlyTheLayersOfItsCullingMaskAndOverlaysClearDepthOnly) {
    constexpr int TileLayer = 5;
    Camera& race = MakeCamera("Race");
    race.BackgroundColor = {0.1f, 0.2f, 0.3f, 1.0f};
    // The two masks are exact opposites: this one has every bit but bit 5, the overlay's has bit 5
    // alone. Each box therefore belongs to one pass, and two draws in total are expected.
    race.CullingMask = ~(1u << TileLayer);
    Camera& input = MakeCamera("Input", 0.0f, CameraRenderType::Overlay);
    input.CullingMask = 1u << TileLayer;
    race.Stack = {&input};
    // Both cameras stand at the same place and look along +Z at the boxes, so the masks alone
    // decide what each pass draws.
    race.GetTransform().LocalPosition = {0, 0, -10};
    input.GetTransform().LocalPosition = {0, 0, -10};
    const glm::vec4 road(0.9f, 0.6f, 0.3f, 1.0f), tile(0.2f, 0.8f, 0.2f, 1.0f);
    MakeBox({0, 0, 0}, road);
    MakeBox({1, 0, 0}, tile, TileLayer);

    RecordingDevice device;
    SceneRenderer renderer(device);
    renderer.Render({540, 960});

    ASSERT_EQ(device.Draws.size(), 2u);
    EXPECT_EQ(device.Draws[0].Pass, 1);
    EXPECT_EQ(device.Draws[0].Color, road);
    EXPECT_EQ(device.Draws[1].Pass, 2) << "the tile is drawn by the overlay pass alone";
    EXPECT_EQ(device.Draws[1].Color, tile);
    // One clear for each pass. The base clears color to its background, while the overlay clears
    // depth only, so its tiles are not hidden behind the road already drawn.
    ASSERT_EQ(device.Clears.size(), 2u);
    EXPECT_TRUE(device.Clears[0].Color);
    EXPECT_EQ(device.Clears[0].Value, race.BackgroundColor);
    EXPECT_FALSE(device.Clears[1].Color) << "the overlay keeps the race picture";
    EXPECT_TRUE(device.Clears[1].Depth);
}

TEST_F(CameraTest, RenderersOutsideTheViewAreNotDrawn) {
    Camera& camera = MakeCamera("Camera");
    camera.GetTransform().LocalPosition = {0, 0, -10};
    // From the camera at z = -10 this box is 15 units ahead, the next one 20 units behind, and the
    // last 200 units to the right at the same depth as the first. Only white may appear in the
    // recorded draws.
    MakeBox({0, 0, 5}, glm::vec4(1.0f));
    MakeBox({0, 0, -30}, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));  // behind the camera
    MakeBox({200, 0, 5}, glm::vec4(0.2f, 0.2f, 0.2f, 1.0f));  // far off to the side
    RecordingDevice device;
    SceneRenderer renderer(device);
    renderer.Render({540, 960});
    ASSERT_EQ(device.Draws.size(), 1u);
    EXPECT_EQ(device.Draws[0].Color, glm::vec4(1.0f));
}

TEST_F(CameraTest, RoundMeshesFewPixelsAcrossAreDrawnWithTheirCoarseVersion) {
    struct Case {
        const char* Name;
        std::shared_ptr<Mesh> Shape;
    } cases[] = {{"sphere", Primitives::Sphere(0.5f, 14, 10)},
                 {"capsule", Primitives::Capsule(0.5f, 2.0f, 12)},
                 {"cylinder", Primitives::Cylinder(0.5f, 1.0f, 14)},
                 {"cone", Primitives::Cone(0.5f, 1.0f, 12)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(c.Shape->Coarse);
        const Mesh& coarse = *c.Shape->Coarse;
        EXPECT_LT(coarse.Indices.size(), c.Shape->Indices.size());
        // There is a single coarser level, so a coarse mesh has none of its own.
        EXPECT_FALSE(coarse.Coarse);
        // The same shape: the same height and very nearly the same width.
        EXPECT_NEAR(coarse.GetBounds().Max.y, c.Shape->GetBounds().Max.y, 1e-5f);
        // The width gets a looser limit than the height, because a ring with fewer corners need
        // not reach quite as far along X.
        EXPECT_NEAR(coarse.GetBounds().Max.x, c.Shape->GetBounds().Max.x, 0.03f);
    }
    EXPECT_FALSE(Primitives::Sphere(0.5f, 5, 3)->Coarse) << "nothing coarser to make";
    auto edited = Primitives::Sphere();
    edited->MarkChanged();
    EXPECT_FALSE(edited->Coarse) << "an edited mesh no longer matches its coarse version";

    // The bounding sphere of a ball one unit across covers 24 pixels of the 960 high screen 60 units away.
    auto ball = Primitives::Sphere(0.5f, 14, 10);
    for (Projection projection : {Projection::Perspective, Projection::Orthographic}) {
        // Clears away the camera and balls of the previous projection, so that exactly four draws
        // are recorded each time. The ball mesh is held by this test and is used again.
        FrameLoop::ResetEngine();
        Camera& camera = MakeCamera("Camera");
        camera.Projection = projection;
        camera.OrthographicSize = 80.0f;
        // Far enough to keep the ball at 200 units in view, as all four must be drawn.
        camera.FarClip = 400.0f;
        // The distances lie on both sides of 60 units, where the ball covers 24 pixels. In
        // perspective its size goes with 1/distance: 72 pixels at 20, about 26 at 55, about 22 at
        // 65 and about 7 at 200. The middle pair pins down where the coarse mesh takes over.
        for (float z : {20.0f, 55.0f, 65.0f, 200.0f}) {
            GameObject& object = GameObject::Create("Ball");
            object.GetTransform().LocalPosition = {0.0f, 0.0f, z};
            auto& renderer = object.AddComponent<MeshRenderer>();
            renderer.Mesh = ball;
            // Each its own color, so that they are not drawn together.
            renderer.SetMaterial(std::make_shared<Material>(glm::vec4(z / 200.0f, 0.0f, 0.0f, 1.0f)));
        }
        RecordingDevice device;
        SceneRenderer renderer(device);
        renderer.Render({540, 960});
        ASSERT_EQ(device.Draws.size(), 4u);
        std::vector<const Mesh*> drawn;
        for (const auto& draw : device.Draws) {
            drawn.push_back(draw.DrawnMesh);
        }
        if (projection == Projection::Perspective) {
            // The draws are recorded nearest first, so this list follows the distances: full mesh
            // at 20 and 55, coarse at 65 and 200.
            EXPECT_EQ(drawn, (std::vector<const Mesh*>{ball.get(), ball.get(), ball->Coarse.get(),
                                                       ball->Coarse.get()}));
        } else {
            EXPECT_EQ(drawn, std::vector<const Mesh*>(4, ball.get())) << "sizes do not shrink with distance";
        }
    }
}

TEST_F(CameraTest, ScreenPointsAndWorldPointsConvertBothWays) {
    for (Projection projection : {Projection::Perspective, Projection::Orthographic}) {
        Camera& camera = MakeCamera("Camera");
        camera.Projection = projection;
        // Moved and turned about two axes, so a conversion that ignored the camera's position or
        // rotation would fail.
        camera.GetTransform().SetPositionAndRotation({1, 2, -6},
                                                     glm::quat(glm::radians(glm::vec3(15, 20, 0))));
        // Off the centre (270, 480) in both directions, so a flipped or swapped axis would show
        // up.
        const glm::vec2 screen(400.0f, 250.0f);
        const glm::vec3 world = camera.ScreenToWorldPoint(screen, 7.0f);
        const glm::vec3 back = camera.WorldToScreenPoint(world);
        EXPECT_NEAR(back.x, screen.x, 0.01f);
        EXPECT_NEAR(back.y, screen.y, 0.01f);
        EXPECT_NEAR(back.z, 7.0f, 0.001f) << "depth is the distance in front of the camera";
        // The centre of the screen lies straight ahead; +X of the camera is right on screen.
        const glm::vec3 ahead = camera.WorldToScreenPoint(camera.GetTransform().Position() +
                                                          camera.GetTransform().Forward() * 5.0f);
        EXPECT_NEAR(ahead.x, 270.0f, 0.01f);
        EXPECT_NEAR(ahead.y, 480.0f, 0.01f);
        const glm::vec3 right =
            camera.WorldToScreenPoint(camera.GetTransform().Position() +
                                      camera.GetTransform().Forward() * 5.0f + camera.GetTransform().Right());
        EXPECT_GT(right.x, 270.0f);
        Destroy(camera.GetGameObject());
        // Removes this camera before the next projection makes its own.
        SceneManager::EndOfFrame();
    }
}

TEST_F(CameraTest, AFollowingCameraTakesTheTopViewAndGlidesToTheNextOne) {
    Camera& main = MakeCamera("Main");
    main.FollowVirtualCameras = true;
    main.BlendTime = 1.0f;
    // Makes one virtual camera. Position, priority and field of view differ between the views, so
    // the main camera's own values tell which view it has taken.
    auto view = [](const char* name, glm::vec3 position, int priority, float fov) -> VirtualCamera& {
        GameObject& object = GameObject::Create(name);
        object.GetTransform().LocalPosition = position;
        auto& v = object.AddComponent<VirtualCamera>();
        v.Priority = priority;
        v.FieldOfView = fov;
        return v;
    };
    VirtualCamera& start = view("Start", {0, 5, 0}, 10, 50.0f);
    VirtualCamera& finish = view("Finish", {10, 5, 0}, 30, 70.0f);
    // With finish off, start is the only candidate despite its lower priority of 10.
    finish.GetGameObject().SetActive(false);
    loop.RunFrame();  // behaviours wake

    Camera::UpdateVirtualCameras(0.016f);
    EXPECT_EQ(main.GetTransform().Position(), glm::vec3(0, 5, 0)) << "the first view is taken at once";
    EXPECT_EQ(main.FieldOfView, 50.0f);

    finish.GetGameObject().SetActive(true);
    // Half of the 1 s blend time. The easing passes through its middle there, so x is 5 on the way
    // from 0 to 10 and the field of view is 60 on the way from 50 to 70.
    Camera::UpdateVirtualCameras(0.5f);
    EXPECT_NEAR(main.GetTransform().Position().x, 5.0f, 1e-4f) << "half-way through an eased glide";
    EXPECT_NEAR(main.FieldOfView, 60.0f, 1e-3f);
    Camera::UpdateVirtualCameras(0.5f);
    EXPECT_NEAR(main.GetTransform().Position().x, 10.0f, 1e-4f);
    finish.GetTransform().LocalPosition = {12, 5, 0};
    Camera::UpdateVirtualCameras(0.016f);
    EXPECT_NEAR(main.GetTransform().Position().x, 12.0f, 1e-4f) << "after the glide it follows the view";

    // Equal priority: the view switched on last wins; with none on the camera stays put.
    VirtualCamera& later = view("Later", {0, 9, 0}, 30, 60.0f);
    loop.RunFrame();
    // Without a blend time the next update jumps straight to the new view, so the check needs no
    // glide to finish.
    main.BlendTime = 0.0f;
    Camera::UpdateVirtualCameras(0.016f);
    EXPECT_EQ(main.GetTransform().Position(), glm::vec3(0, 9, 0));
    later.GetGameObject().SetActive(false);
    finish.GetGameObject().SetActive(false);
    start.GetGameObject().SetActive(false);
    Camera::UpdateVirtualCameras(0.016f);
    EXPECT_EQ(main.GetTransform().Position(), glm::vec3(0, 9, 0));
}

}  // namespace engine::testing
