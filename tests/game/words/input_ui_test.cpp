#include "game/words/input_ui.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "game/model/camera_container.h"
#include "game/words/input_circle.h"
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

TEST_P(InputMethods, TheWordBeingMadeMovesBetweenItsRacePlaceAndItsDoorPlace) {
    engine::GameObject& object = engine::Instantiate(*engine::Templates::Find(GetParam()));
    IInputUI* input = object.GetComponent<IInputUI>();
    ASSERT_NE(input, nullptr);
    input->Init("etanos");
    input->Show(true);
    Frame();
    const engine::TextMesh* label = nullptr;
    for (auto* text : object.GetComponentsInChildren<engine::TextMesh>(true)) {
        if (text->GetGameObject().Name == "CurrentWordLabel") {
            label = text;
        }
    }
    ASSERT_NE(label, nullptr);
    const float race = label->GetTransform().LocalPosition.y;

    // At a door the runner's name tag is hidden and the door's picture fills the top: the word comes
    // down, still above every tile; back in the race it goes back over the tag.
    input->ShowTargetWordLayout(true);
    const float door = label->GetTransform().LocalPosition.y;
    EXPECT_LT(door, race);
    float highestTile = 960.0f;
    for (const InputTileView& tile : input->Describe().Tiles) {
        highestTile = std::min(highestTile, tile.ScreenPosition.y);
    }
    const engine::Camera& own = *object.GetComponentInChildren<engine::Camera>(true);
    const float doorOnScreen = own.WorldToScreenPoint(label->GetTransform().Position()).y;
    EXPECT_LT(doorOnScreen, highestTile - 96.0f) << "the word stays clear above the tiles";
    // The door's word is animated from where it was made; then the label goes back up.
    input->ShowTargetWordLayout(false);
    EXPECT_EQ(label->GetTransform().LocalPosition.y, door);
    Frame();
    EXPECT_EQ(label->GetTransform().LocalPosition.y, race);
}

class HelpHand : public testing::InputTest {};

TEST_F(HelpHand, PointsAtATileWithoutHidingItsLetter) {
    engine::GameObject& object = engine::Instantiate(*engine::Templates::Find("InputCircle"));
    auto& circle = *object.GetComponent<InputCircle>();
    circle.Init("etanos");
    circle.Show(true);
    Frame();
    engine::Transform* help = object.GetTransform().Find("HelpLine");
    ASSERT_NE(help, nullptr);
    engine::Transform* pointer = help->Find("HelpPointer");
    ASSERT_NE(pointer, nullptr);
    const auto* hand = pointer->GetGameObject().GetComponentInChildren<engine::SpriteRenderer>(true);
    ASSERT_NE(hand, nullptr);
    for (const auto& symbol : circle.Symbols()) {
        // The pointer at the tile's centre, where the help path passes through it.
        const engine::TextMesh& letter = *symbol->Label;
        const glm::vec3 centre = letter.GetTransform().Position();
        pointer->SetPosition(centre);
        const glm::vec2 handMin = glm::vec2(hand->GetTransform().Position()) - hand->Size * 0.5f;
        const glm::vec2 handMax = handMin + hand->Size;
        // The glyph's box: about as wide as it is tall, on the tile's centre.
        const glm::vec2 glyphMin = glm::vec2(centre) - glm::vec2(letter.FontSize * 0.5f);
        const glm::vec2 glyphMax = glyphMin + glm::vec2(letter.FontSize);
        const bool covers = handMin.x < glyphMax.x && glyphMin.x < handMax.x && handMin.y < glyphMax.y &&
                            glyphMin.y < handMax.y;
        EXPECT_FALSE(covers) << "the hand lies on the letter " << letter.Text;
        // Yet it points at this tile: it touches the tile's disc, beside the letter.
        const glm::vec2 nearest = glm::clamp(glm::vec2(centre), handMin, handMax);
        EXPECT_LT(glm::distance(nearest, glm::vec2(centre)), 0.5f) << letter.Text;
        // And it stays above the bottom of the view, where the banner is.
        EXPECT_GT(handMin.y, circle.Camera->GetTransform().Position().y - 4.2f) << letter.Text;
    }
}

INSTANTIATE_TEST_SUITE_P(Both, InputMethods, ::testing::Values("InputCircle", "InputKeyboard"));

}  // namespace
}  // namespace game
