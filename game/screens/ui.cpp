/*
 * Installs one global click handler that plays the interface sound, and clears it on destruction.
 */
#include "game/screens/ui.h"

#include "engine/ui/ui.h"
#include "game/screens/ui_sounds.h"

namespace game {

void UI::Awake() {
    engine::Ui::SetClickHandler([](engine::Clickable&) { PlayUiSound(UiSound::Click); });
}

void UI::OnDestroy() {
    engine::Ui::SetClickHandler(nullptr);
}

}  // namespace game
