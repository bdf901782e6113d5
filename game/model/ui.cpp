#include "game/model/ui.h"

#include "engine/ui/ui.h"

namespace game {

void UI::OnDestroy() {
    // Start-up installed the click sound for this root (Helper::InitializeUi); it goes with it.
    engine::Ui::SetClickHandler(nullptr);
}

}  // namespace game
