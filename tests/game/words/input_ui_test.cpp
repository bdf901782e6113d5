#include "game/words/input_ui.h"

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "game/model/camera_container.h"
#include "input_fixture.h"

namespace game {
namespace {

InputView ViewOf(const std::string& letters, const std::string& taken = "") {
    InputView view;
    for (size_t i = 0; i < letters.size(); ++i) {
        InputTileView tile;
        tile.Letter = letters[i];
        tile.Taken = i < taken.size() && taken[i] == 'x';
        tile.ScreenPosition = {float(i) * 10.0f, 5.0f};
        view.Tiles.push_back(tile);
    }
    return view;
}

TEST(PlanWord, UsesEachTileOnceAndSkipsTakenTiles) {
    // "etanos": "not" takes n, o, t; a word needing a second e cannot be planned.
    const InputView view = ViewOf("etanos");
    auto plan = PlanWord(view, "not");
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(*plan, (std::vector<glm::vec2>{{30, 5}, {40, 5}, {10, 5}}));
    EXPECT_FALSE(PlanWord(view, "tee").has_value());
    EXPECT_FALSE(PlanWord(view, "No").has_value()) << "letters match exactly";

    // Two tiles with the same letter serve a word that needs it twice; a taken tile is passed over.
    const InputView twice = ViewOf("eet", "x");
    auto tee = PlanWord(ViewOf("eet"), "tee");
    ASSERT_TRUE(tee.has_value());
    EXPECT_EQ(*tee, (std::vector<glm::vec2>{{20, 5}, {0, 5}, {10, 5}}));
    EXPECT_FALSE(PlanWord(twice, "tee").has_value());
    ASSERT_NE(FindFreeTile(twice, 'e'), nullptr);
    EXPECT_EQ(FindFreeTile(twice, 'e')->ScreenPosition, glm::vec2(10, 5));
    EXPECT_EQ(FindFreeTile(twice, 'z'), nullptr);
}

class InputMethods : public testing::InputTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(InputMethods, DrawOnTheirOwnLayerOverTheRaceCamera) {
    engine::GameObject& rigObject = engine::GameObject::Create("Rig");
    auto& rig = rigObject.AddComponent<CameraContainer>();
    engine::GameObject& raceObject = engine::GameObject::Create("RaceCamera", &rigObject.GetTransform());
    auto& race = raceObject.AddComponent<engine::Camera>();
    rig.Data = &race;
    gameData.Camera = &rig;

    engine::GameObject& object = engine::Instantiate(*engine::Templates::Find(GetParam()));
    IInputUI* input = object.GetComponent<IInputUI>();
    ASSERT_NE(input, nullptr);
    gameData.InputCircle = input;
    input->Initialize(gameData);
    input->Init("etanos");
    input->Show(false);
    Frame();
    EXPECT_FALSE(input->IsShown());
    EXPECT_FALSE(input->Describe().Shown);

    // The race camera leaves the input layer to the input method's own camera, stacked over it.
    ASSERT_EQ(race.Stack.size(), 1u);
    engine::Camera* own = race.Stack[0].Get();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->RenderType, engine::CameraRenderType::Overlay);
    EXPECT_FALSE(race.SeesLayer(InputLayer));
    EXPECT_TRUE(race.SeesLayer(0));
    EXPECT_EQ(own->CullingMask, 1u << InputLayer);

    input->Show(true);
    Frame();
    EXPECT_EQ(engine::CameraDrawOrder(engine::Camera::All()), (std::vector<engine::Camera*>{&race, own}));
    for (auto* renderer : object.GetComponentsInChildren<engine::Renderer>(true)) {
        EXPECT_EQ(renderer->GetGameObject().Layer(), InputLayer) << renderer->GetGameObject().Name;
    }

    // Every tile is on screen, inside the window, and the tiles do not overlap.
    const InputView view = input->Describe();
    ASSERT_EQ(view.Tiles.size(), 6u);
    for (size_t i = 0; i < view.Tiles.size(); ++i) {
        const glm::vec2 p = view.Tiles[i].ScreenPosition;
        EXPECT_GT(p.x, 0.0f);
        EXPECT_LT(p.x, 540.0f);
        EXPECT_GT(p.y, 480.0f) << "in the lower half, below the race";
        EXPECT_LT(p.y, 960.0f);
        if (i > 0) {
            EXPECT_GT(glm::distance(p, view.Tiles[i - 1].ScreenPosition), 48.0f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Both, InputMethods, ::testing::Values("InputCircle", "InputKeyboard"));

}  // namespace
}  // namespace game
