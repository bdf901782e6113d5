#include "game/level/startup.h"

#include <fmt/format.h>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui.h"
#include "game/model/configuration.h"
#include "game/model/ui.h"
#include "game/persistence/progress.h"
#include "game/screens/loading_screen.h"
#include "game/services/ad_startup.h"
#include "game/services/service_startup.h"
#include "game/sound/ui_sounds.h"

namespace game {

// Each step makes its service only when no live one is registered, so the sequence is safe to run
// at boot and again at every level start (where it makes only the new screen root).
void Helper::FullInit() {
    InitializeAttribution();
    InitializeAnalytics();
    InitializeLoadingScreen();
    InitializeUi();
    // The ad wrapper takes the screen root's banner panel, so it comes after the screen root.
    InitializeAdMediation();
    // The stored sound switch holds from the start, not only from its next flip.
    if (engine::Settings::IsOpen()) {
        engine::Audio::SetMasterVolume(Progress::MusicOn() ? 1.0f : 0.0f);
    }
}

void Helper::InitializeAttribution() {
    game::InitializeAttribution();
}

void Helper::InitializeAnalytics() {
    game::InitializeAnalytics();
}

void Helper::InitializeAdMediation() {
    game::InitializeAdMediation();
}

void Helper::InitializeLoadingScreen() {
    if (engine::Services::Get<LoadingScreen>() != nullptr) {
        return;
    }
    auto* configuration = engine::Services::Get<Configuration>();
    if (configuration == nullptr || !configuration->LoadingScreen) {
        engine::Log::Warning("Configuration has no LoadingScreen template: no loading overlay");
        return;
    }
    engine::GameObject& copy = engine::Instantiate(*configuration->LoadingScreen);
    if (auto* screen = copy.GetComponent<LoadingScreen>()) {
        engine::Services::Set<LoadingScreen>(screen);
    } else {
        engine::Log::Error(fmt::format(
            "LoadingScreen template \"{}\" has no LoadingScreen behaviour on its root", copy.Name));
    }
}

UI* Helper::InitializeUi() {
    if (auto* ui = engine::Services::Get<UI>()) {
        return ui;
    }
    auto* configuration = engine::Services::Get<Configuration>();
    if (configuration == nullptr || !configuration->UI) {
        engine::Log::Warning("Configuration has no UI template: no screen root");
        return nullptr;
    }
    engine::GameObject& copy = engine::Instantiate(*configuration->UI);
    auto* ui = copy.GetComponent<UI>();
    if (ui == nullptr) {
        engine::Log::Error(fmt::format("UI template \"{}\" has no UI behaviour on its root", copy.Name));
        return nullptr;
    }
    engine::Services::Set<UI>(ui);
    // Every button and switch under any canvas clicks through this root's audio source.
    engine::Ui::SetClickHandler([](engine::Clickable&) { PlayUiSound(UiSound::Click); });
    return ui;
}

}  // namespace game
