// Text in the race scene (name tags, the place over the podium) reads left to right and upright from
// wherever the camera stands, also from in front of a runner that has turned to face it.

#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/scene/game_object.h"
#include "game/race/character_view.h"
#include "race_fixture.h"

using namespace game;

namespace {

class FaceCameraTest : public game::testing::RaceTest {};

struct View {
    std::string Name;
    /// Where the camera stands, looking at the runner's label.
    glm::vec3 Eye;
    /// The way the runner faces (degrees about the up axis; 0 runs along +Z, away from a camera behind).
    float RunnerYaw;
};

// Where the label's text runs (its +X) and its up (+Y) land on the screen of the camera.
struct OnScreen {
    glm::vec2 Right;
    glm::vec2 Up;
};

OnScreen Project(const engine::Camera& camera, const engine::Transform& label) {
    const glm::vec3 at = label.Position();
    const glm::vec3 middle = camera.WorldToScreenPoint(at);
    const glm::quat r = label.Rotation();
    const glm::vec3 right = camera.WorldToScreenPoint(at + r * glm::vec3(0.1f, 0.0f, 0.0f));
    const glm::vec3 up = camera.WorldToScreenPoint(at + r * glm::vec3(0.0f, 0.1f, 0.0f));
    return {glm::vec2(right - middle), glm::vec2(up - middle)};
}

}  // namespace

TEST_F(FaceCameraTest, ALabelReadsLeftToRightAndUprightFromEveryCamera) {
    const View views[] = {
        {"behind the runner, as in the race", {0.0f, 3.0f, -7.0f}, 0.0f},
        {"in front of a runner turned round, as at the podium", {0.0f, 3.0f, -7.0f}, 180.0f},
        {"beside the runner, high up", {8.0f, 6.0f, 1.0f}, 0.0f},
        {"diagonally in front, low", {-5.0f, 1.0f, 6.0f}, 30.0f},
    };
    for (const View& view : views) {
        engine::GameObject& eye = engine::GameObject::Create("Eye");
        auto& camera = eye.AddComponent<engine::Camera>();
        engine::GameObject& runner = engine::GameObject::Create("Runner");
        runner.GetTransform().LocalRotation =
            glm::angleAxis(glm::radians(view.RunnerYaw), glm::vec3(0.0f, 1.0f, 0.0f));
        engine::GameObject& label = engine::GameObject::Create("Place", &runner.GetTransform());
        label.GetTransform().LocalPosition = {0.0f, 2.85f, 0.0f};
        label.AddComponent<engine::TextMesh>().Text = "#1";
        label.AddComponent<FaceCamera>();
        const glm::vec3 target = label.GetTransform().Position();
        eye.GetTransform().SetPositionAndRotation(
            view.Eye, glm::quatLookAtLH(glm::normalize(target - view.Eye), glm::vec3(0.0f, 1.0f, 0.0f)));

        loop.RunFrame();

        const OnScreen seen = Project(camera, label.GetTransform());
        const std::string what = fmt::format("camera {}", view.Name);
        // Screen y runs down: the text's up points up the screen, its run to the right.
        EXPECT_GT(seen.Right.x, 0.0f) << what << ": the text reads right to left";
        EXPECT_NEAR(seen.Right.y, 0.0f, 1e-3f) << what << ": the text runs at a slant";
        EXPECT_LT(seen.Up.y, 0.0f) << what << ": the text stands upside down";
        EXPECT_NEAR(seen.Up.x, 0.0f, 1e-3f) << what << ": the text leans";
        // Seen face on, not edge on: it keeps its full width.
        EXPECT_NEAR(glm::dot(label.GetTransform().Rotation() * glm::vec3(0.0f, 0.0f, 1.0f),
                             eye.GetTransform().Forward()),
                    1.0f, 1e-4f)
            << what;

        engine::Destroy(eye);
        engine::Destroy(runner);
        loop.RunFrame();
    }
}
