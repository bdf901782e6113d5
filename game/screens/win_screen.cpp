#include "game/screens/win_screen.h"

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "game/core/game_data.h"
#include "game/core/helper.h"
#include "game/persistence/progress.h"
#include "game/services/ad_mediation_wrapper.h"

namespace game {

void WinScreen::Start() {
    NextLevelButton->AddListener([this] { OnNextLevelClick(); });
    NoThanksButton->AddListener([this] { OnNextLevelClick(); });
    X3RewardButton->AddListener([this] { OnX3Click(); });
}

// A video still playing when the level goes away must not answer into a destroyed screen.
void WinScreen::OnDestroy() {
    _reward.Unsubscribe();
}

void WinScreen::ShowX3() {
    StartRoutine(ShowNoThanksButton());
}

engine::Routine WinScreen::ShowNoThanksButton() {
    NextLevelButton->GetGameObject().SetActive(false);
    NoThanksButton->GetGameObject().SetActive(false);
    co_await engine::Seconds(3.0f);
    NoThanksButton->GetGameObject().SetActive(true);
}

void WinScreen::OnNextLevelClick() {
    if (_paid) {
        return;  // already on the way to the next level
    }
    Helper::LoadLevel(true);
}

void WinScreen::OnX3Click() {
    // One video at a time: a second press while the first is playing would otherwise pay twice.
    if (_paid || _reward.Active()) {
        return;
    }
    auto* ads = engine::Services::Get<AdMediationWrapper>();
    if (ads == nullptr) {
        engine::Log::Warning("No AdMediationWrapper registered: the x3 offer cannot play a video");
        return;
    }
    _reward = ads->ShowRewarded("X3Reward").Subscribe([this](bool rewarded) { OnX3Answer(rewarded); });
}

void WinScreen::OnX3Answer(bool rewarded) {
    if (!rewarded || _paid) {
        return;
    }
    auto* gameData = engine::Services::Get<GameData>();
    if (gameData == nullptr) {
        engine::Log::Error("The x3 reward arrived without a registered GameData; nothing paid");
        return;
    }
    _paid = true;
    Progress::AddMoney(2 * static_cast<int64_t>(gameData->Award));
    Helper::LoadLevel(false);
}

}  // namespace game
