// What the web page calls in the game (app/web/): the state for its tests, the page being hidden and
// the phone's safe area.
#ifdef __EMSCRIPTEN__

#include <string>

#include <emscripten.h>

#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/render/display.h"
#include "engine/settings/settings.h"
#include "game/level/state_dump.h"
#include "game/model/game_data.h"
#include "game/words/input_ui.h"

namespace {

/// The letter tiles as a player sees them, with where to touch each (CSS pixels of the canvas).
nlohmann::json DescribeInput() {
    auto* data = engine::Services::Get<game::GameData>();
    if (data == nullptr || !data->InputCircle) {
        return nullptr;
    }
    const game::InputView view = data->InputCircle->Describe();
    nlohmann::json tiles = nlohmann::json::array();
    for (const auto& tile : view.Tiles) {
        tiles.push_back({{"Letter", std::string(1, tile.Letter)},
                         {"Taken", tile.Taken},
                         {"Position", {tile.ScreenPosition.x, tile.ScreenPosition.y}}});
    }
    return {{"Kind", view.Kind == game::InputKind::Keyboard ? "Keyboard" : "Circle"},
            {"Shown", view.Shown},
            {"Tiles", tiles},
            {"CurrentWord", view.CurrentWordText},
            {"Enter", {view.EnterScreenPosition.x, view.EnterScreenPosition.y}},
            {"EnterShown", view.EnterShown}};
}

}  // namespace

extern "C" {

/// The game's state dump as JSON text, valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* spelldash_state_json() {
    static std::string text;
    nlohmann::ordered_json state = game::StateDump::Write();
    state["Input"] = DescribeInput();
    text = state.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return text.c_str();
}

/// The browser's safe-area insets (CSS pixels, the window's units): the parts of the screen a notch,
/// rounded corners or the gesture bar cover. The page passes them at start and when the view changes.
EMSCRIPTEN_KEEPALIVE void spelldash_set_safe_area(float top, float right, float bottom, float left) {
    engine::Display::SetSafeArea({top, right, bottom, left});
}

/// The page went out of view (another tab, the home screen, a locked phone): the race pauses and
/// anything not yet saved is written now, since the browser may end the page without another frame.
EMSCRIPTEN_KEEPALIVE void spelldash_page_hidden() {
    // As when a desktop window loses the focus: a race in progress pauses.
    engine::Input::InjectFocusLost();
    if (engine::Settings::IsOpen()) {
        engine::Settings::FinishSaving();
    }
}
}

#endif
