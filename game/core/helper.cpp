#include "game/core/helper.h"

#include <algorithm>
#include <cassert>

#include <fmt/format.h>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/scene/transform.h"
#include "engine/settings/settings.h"
#include "game/core/components.h"
#include "game/core/configuration.h"
#include "game/core/loading_screen.h"
#include "game/persistence/progress.h"
#include "game/screens/ui.h"
#include "game/services/ad_mediation_startup.h"
#include "game/services/ad_mediation_wrapper.h"
#include "game/services/service_startup.h"

namespace game {

void Helper::ChangeState(engine::ecs::World& world, State state) {
    world.NewEntity().Get<ChangeStateEvent>().NewState = state;
}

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
    return ui;
}

int Helper::LevelIndex(int level, int levelCount, int nonRepeatOffset) {
    assert(levelCount > 0 && "LevelIndex needs a non-empty level list");
    assert(nonRepeatOffset >= 0 && nonRepeatOffset < levelCount &&
           "NonRepeatLevelOffset must lie in [0, levels)");
    // A level number comes from the store: a negative one (a hand-edited or foreign file) is the first.
    if (level < 0) {
        return 0;
    }
    if (level < levelCount) {
        return level;
    }
    // Truncating remainders, as written: the first nonRepeatOffset levels are played once only.
    return ((level % levelCount) % (levelCount - nonRepeatOffset)) + nonRepeatOffset;
}

void Helper::LoadLevel(bool showInterstitial) {
    // Start-up registers the wrapper before any level load; without one the level still loads.
    if (auto* ads = engine::Services::Get<AdMediationWrapper>()) {
        if (showInterstitial) {
            ads->ShowInterstitial();
        }
        ads->HideBanner();
    }
    LoadingScreen::Show(true);
    auto* configuration = engine::Services::Get<Configuration>();
    assert(configuration != nullptr && "LoadLevel needs the Configuration registered (Boot does it)");
    int stored = Progress::CurrentLevel();
    int index = LevelIndex(stored, static_cast<int>(configuration->Levels.size()),
                           configuration->NonRepeatLevelOffset);
    engine::SceneManager::LoadScene(configuration->Levels[static_cast<size_t>(index)]);
}

glm::vec3 Helper::WithOffset(const engine::SplineSample& sample, float offset) {
    return sample.Location - (sample.Rotation * glm::vec3(1.0f, 0.0f, 0.0f)) * offset;
}

void Helper::DestroyAllChildren(engine::Transform& transform) {
    // Destroy is deferred to the end of the frame, so the child count holds during the walk.
    for (int i = transform.ChildCount() - 1; i >= 0; --i) {
        engine::Destroy(transform.GetChild(i).GetGameObject());
    }
}

bool Helper::GetFree(int32_t count, const std::vector<int32_t>& received, int32_t& i) {
    std::vector<int32_t> free;
    for (int32_t n = 0; n < count; ++n) {
        if (std::find(received.begin(), received.end(), n) == received.end()) {
            free.push_back(n);
        }
    }
    if (free.empty()) {
        i = -1;
        return false;
    }
    i = Random(free);
    return true;
}

void Helper::SetLayerRecursively(engine::GameObject& go, int32_t layer) {
    go.SetLayer(layer);
    for (engine::Transform* child : go.GetTransform().Children()) {
        SetLayerRecursively(child->GetGameObject(), layer);
    }
}

}  // namespace game
