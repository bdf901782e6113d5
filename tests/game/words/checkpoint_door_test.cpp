/*
 * Tests a checkpoint door copied from the "CheckPoint" template: where it stands on its route,
 * which of its parts start switched on, and how the door slides away. MakeCheckpoint builds the
 * route and the copy, and Frames then runs the engine's loop. Tests that alter the checkpoint's
 * place do so between those two steps, because it is placed when its first frame runs. The last
 * test needs no fixture and covers the loading of word pictures.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "content/templates.h"
#include "engine/core/log.h"
#include "engine/platform/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "game/model/helper.h"
#include "game/model/scene_data.h"
#include "game/words/checkpoints.h"
#include "game/words/vocabulary.h"
#include "tests/fresh_process.h"

using namespace game;

namespace {

class CheckpointDoor : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        content::RegisterTemplates();
    }

    // A route along a bent spline with a checkpoint copied from the shipped template.
    CheckPoint& MakeCheckpoint(float position, float offset) {
        engine::GameObject& routeObject = engine::GameObject::Create("Route");
        auto& route = routeObject.AddComponent<RouteDescription>();
        // The points bend in x, so the direction changes along the route and the rotation check
        // has something to tell apart.
        route.Spline = std::make_shared<engine::Spline>(
            std::vector<glm::vec3>{{0, 0, 0}, {2, 0, 10}, {-2, 0, 20}, {0, 0, 30}});
        route.Offset = offset;
        engine::GameObject& object =
            engine::Instantiate(*engine::Templates::Find("CheckPoint"), routeObject.GetTransform());
        auto* checkpoint = object.GetComponent<CheckPoint>();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_NE(checkpoint, nullptr);
        // Spline and position are filled in by hand here and must be set before the first frame,
        // which reads them to place the door.
        checkpoint->Spline = route.Spline;
        checkpoint->Position = position;
        route.Checkpoints.emplace_back(checkpoint);
        return *checkpoint;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            _loop.RunFrame();
        }
    }

    engine::FrameLoop _loop;
};

}  // namespace

TEST_F(CheckpointDoor, StandsOnItsSplineWithTheRouteOffsetWhenItStarts) {
    CheckPoint& checkpoint = MakeCheckpoint(12.5f, 0.75f);
    Frames(1);

    engine::SplineSample sample = checkpoint.Spline->SampleAtDistance(12.5f);
    glm::vec3 expected = Helper::WithOffset(sample, 0.75f);
    EXPECT_LT(glm::distance(checkpoint.GetTransform().Position(), expected), 1e-4f);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped; a result near 1 means the same orientation.
    EXPECT_GT(glm::abs(glm::dot(checkpoint.GetTransform().Rotation(), sample.Rotation)), 0.9999f)
        << "the door faces along the route";
}

TEST_F(CheckpointDoor, WithoutASplineStaysWhereItWasPut) {
    CheckPoint& checkpoint = MakeCheckpoint(12.5f, 0.0f);
    // Empties the checkpoint's own pointer while the route still holds the spline, so the door
    // must go by its own pointer and not fall back on the route's.
    checkpoint.Spline.reset();
    checkpoint.GetTransform().SetPosition({5, 1, 7});
    Frames(1);
    EXPECT_EQ(checkpoint.GetTransform().Position(), glm::vec3(5, 1, 7));
}

TEST_F(CheckpointDoor, TemplateHasADoorAHiddenPictureAndAnOffCamera) {
    CheckPoint& checkpoint = MakeCheckpoint(5.0f, 0.0f);
    ASSERT_TRUE(checkpoint.Door);
    ASSERT_TRUE(checkpoint.Image);
    ASSERT_TRUE(checkpoint.Camera);
    EXPECT_TRUE(checkpoint.Door->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(checkpoint.Image->GetGameObject().ActiveSelf()) << "level set-up switches the picture on";
    EXPECT_FALSE(checkpoint.Camera->ActiveSelf()) << "the camera is on only while the player stands here";
    EXPECT_NE(checkpoint.Camera->GetComponent<engine::VirtualCamera>(), nullptr);
    EXPECT_FALSE(checkpoint.Door->GetGameObject().GetComponentsInChildren<engine::MeshRenderer>().empty())
        << "the door is drawn";
}

TEST_F(CheckpointDoor, HideDoorSinksTheDoorOverHalfASecondThenSwitchesItOff) {
    CheckPoint& checkpoint = MakeCheckpoint(5.0f, 0.0f);
    Frames(1);
    engine::Transform& door = *checkpoint.Door;
    const float startY = door.LocalPosition.y;

    checkpoint.HideDoor();
    Frames(15);  // a quarter of a second at 60 frames a second
    const float halfwayY = door.LocalPosition.y;
    EXPECT_LT(halfwayY, startY);
    EXPECT_GT(halfwayY, CheckPoint::HiddenDoorY);
    // A steady slide would be exactly at the midpoint after 15 of its 30 frames, so being below it
    // proves the easing.
    EXPECT_LT(halfwayY, (startY + CheckPoint::HiddenDoorY) * 0.5f) << "it starts fast and slows down";
    EXPECT_TRUE(door.GetGameObject().ActiveSelf());

    checkpoint.HideDoor();  // again, while it sinks: the same slide goes on
    // 15 + 16 = 31 frames, one more than the half second needs. Had the second HideDoor()
    // restarted the slide, only 16 frames of it would have run and the door would still be on its
    // way.
    Frames(16);
    EXPECT_FLOAT_EQ(door.LocalPosition.y, CheckPoint::HiddenDoorY);
    EXPECT_FALSE(door.GetGameObject().ActiveSelf());
    EXPECT_TRUE(checkpoint.GetGameObject().ActiveSelf()) << "only the door goes; frame and picture stay";
}

TEST(WordSprite, LoadsAShippedPictureOnceAndStandsInForAMissingOne) {
    std::shared_ptr<engine::Sprite> cat = LoadWordSprite("pictures/cat.png");
    ASSERT_TRUE(cat && cat->Texture);
    EXPECT_EQ(cat->PixelSize(), glm::vec2(64, 64));
    // Compares the pointers, so a second copy of the same picture would fail.
    EXPECT_EQ(LoadWordSprite("pictures/cat.png"), cat) << "a picture is read once and shared";

    // Messages captured earlier are dropped first, so the error found below comes from this load.
    engine::Log::ClearCapture();
    std::shared_ptr<engine::Sprite> missing = LoadWordSprite("pictures/no_such_word.png");
    ASSERT_TRUE(missing && missing->Texture) << "a missing picture leaves an empty frame, not a crash";
    EXPECT_TRUE(engine::Log::Contains("pictures/no_such_word.png", engine::LogLevel::Error));
}
