/*
 * Builds a level from a JSON fixture with the real loader and scene builder, then compares the
 * scene with the description it came from. Templates are registered before the load, because the
 * loader is handed a check that asks the template registry whether a name exists. Routes are
 * matched to the description by index and checkpoints by index within their route, while gems are
 * only counted over the whole scene.
 */
#include <gtest/gtest.h>

#include "content/level_file.h"
#include "content/level_scene.h"
#include "content/templates.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "game/level/game.h"
#include "game/model/helper.h"
#include "game/race/gems.h"
#include "game/words/checkpoints.h"
#include "tests/fresh_process.h"

using namespace content;

namespace {
class LevelScene : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        RegisterTemplates(SPELLDASH_SOURCE_DIR "/assets");
    }
};
}  // namespace

TEST_F(LevelScene, BuildsRoutesCheckpointsGemsAndTheHost) {
    std::string error;
    auto level = LoadLevelFile(
        SPELLDASH_SOURCE_DIR "/tests/content/data/two_doors.json", "two_doors.json",
        [](std::string_view name) { return engine::Templates::Find(name) != nullptr; }, error);
    ASSERT_TRUE(level) << error;
    // Changed between loading and building, so the nonzero offset reaches the scene through the
    // description. The position check below can then tell a checkpoint shifted by its route's
    // offset from one left on the spline.
    level->Routes[1].Offset = 0.5f;
    game::Game& host = BuildLevel(*level, std::make_shared<game::Configuration>());

    const auto& scene = *host.SceneData;
    ASSERT_EQ(scene.Routes.size(), 4u);
    EXPECT_FALSE(scene.FinalCamera->ActiveSelf()) << "the final camera waits for the finish";
    EXPECT_EQ(scene.CameraStartPosition->Position(), level->CameraStartPosition.Position);
    for (size_t r = 0; r < scene.Routes.size(); ++r) {
        const auto& route = *scene.Routes[r];
        EXPECT_EQ(route.GetGameObject().Name, level->Routes[r].Name);
        EXPECT_NEAR(route.Spline->Length(), 80.0f, 1.0f);
        EXPECT_EQ(route.StartPosition->Position(), level->Routes[r].StartPosition.Position);
        // An ASSERT, because the inner loop indexes two checkpoints and must not run on a shorter
        // list.
        ASSERT_EQ(route.Checkpoints.size(), 2u);
        for (size_t c = 0; c < 2; ++c) {
            const auto& checkpoint = *route.Checkpoints[c];
            const auto& described = level->Routes[r].Checkpoints[c];
            EXPECT_EQ(checkpoint.Letters, described.Letters);
            EXPECT_EQ(checkpoint.Word->Word, described.Word);
            EXPECT_EQ(checkpoint.Word->SpriteFile, "pictures/" + described.Word + ".png");
            ASSERT_TRUE(checkpoint.Word->Sprite);
            EXPECT_GT(checkpoint.Word->Sprite->PixelSize().x, 1.0f) << "the word's picture is loaded";
            EXPECT_EQ(checkpoint.Spline, route.Spline) << "a checkpoint shares its route's spline";
            EXPECT_TRUE(checkpoint.GetTransform().IsChildOf(route.GetTransform()));
            // The expected place is worked out afresh: the point at the described distance along
            // the spline, moved by the route's offset. The tolerance leaves room for float
            // rounding only.
            glm::vec3 expected =
                game::Helper::WithOffset(route.Spline->SampleAtDistance(described.Position), route.Offset);
            EXPECT_NEAR(glm::distance(checkpoint.GetTransform().Position(), expected), 0.0f, 1e-4f);
            EXPECT_TRUE(checkpoint.Door);
            EXPECT_FALSE(checkpoint.Camera->ActiveSelf());
        }
    }
    int gems = 0;
    for (auto* object : engine::SceneManager::AllObjects()) {
        gems += object->GetComponent<game::Gem>() != nullptr;
    }
    EXPECT_EQ(gems, static_cast<int>(level->Gems.size()));
}
