#include "game/screens/level_loading.h"

#include <cassert>

#include "engine/core/services.h"
#include "engine/scene/scene.h"
#include "game/model/configuration.h"
#include "game/persistence/progress.h"
#include "game/screens/loading_screen.h"
#include "game/services/ad_mediation_wrapper.h"

namespace game {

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

}  // namespace game
