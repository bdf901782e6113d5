#include "game/words/input_ui.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace game
