/*
 * Matches wanted letters to the free tiles of an input method's snapshot; both searches only read
 * the view.
 */
#include "game/model/input_method.h"

namespace game {

std::optional<std::vector<glm::vec2>> PlanWord(const InputView& view, std::string_view word) {
    // Tiles spent on earlier characters, so "noon" needs two n tiles and two o tiles. An empty
    // word yields an empty list, not nullopt.
    std::vector<bool> used(view.Tiles.size(), false);
    std::vector<glm::vec2> points;
    points.reserve(word.size());
    for (char c : word) {
        bool found = false;
        for (size_t i = 0; i < view.Tiles.size(); ++i) {
            const InputTileView& tile = view.Tiles[i];
            if (!used[i] && !tile.Taken && tile.Letter == c) {
                used[i] = true;
                points.push_back(tile.ScreenPosition);
                found = true;
                break;
            }
        }
        if (!found) {
            return std::nullopt;
        }
    }
    return points;
}

const InputTileView* FindFreeTile(const InputView& view, char letter) {
    for (const InputTileView& tile : view.Tiles) {
        if (!tile.Taken && tile.Letter == letter) {
            // Points into view.Tiles, so it is valid only while that view lives and its tile list
            // is unchanged.
            return &tile;
        }
    }
    return nullptr;
}

}  // namespace game
