#include "game/screens/win_screen.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/settings/settings.h"
#include "game/model/components.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/persistence/progress.h"
#include "game/race/character_view.h"
#include "game/screens/level_loading.h"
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

void WinScreen::OnEnable() {
    if (NoticePlate) {
        NoticePlate->SetActive(false);
    }
    if (AwardSplit) {
        AwardSplit->Text.clear();
    }
    if (MoneyTotal) {
        MoneyTotal->Text.clear();
    }
    // The screen shows once the finish is paid: the place's part is the configured reward, the rest
    // of the award came from gems.
    auto* gameData = engine::Services::Get<GameData>();
    auto* configuration = engine::Services::Get<Configuration>();
    if (gameData == nullptr || configuration == nullptr || !gameData->Player) {
        return;
    }
    const engine::ecs::Entity player = gameData->Player->Entity;
    const int place = player.IsAlive() && player.Has<Finished>() ? player.Get<Finished>().index : 0;
    const auto& rewards = configuration->Rewards;
    const int placeAward =
        place >= 1 && place <= static_cast<int>(rewards.size()) ? rewards[static_cast<size_t>(place - 1)] : 0;
    const int gemsAward = std::max(0, gameData->Award - placeAward);
    ShowAwardSplit(placeAward, gemsAward, engine::Settings::IsOpen() ? Progress::Money() : 0);
}

void WinScreen::ShowAwardSplit(int placeAward, int gemsAward, int moneyTotal) {
    StartRoutine(CountUp(placeAward, gemsAward, moneyTotal));
}

engine::Routine WinScreen::CountUp(int placeAward, int gemsAward, int moneyTotal) {
    // The parts count up together in about a second, then the money they add to.
    constexpr int Steps = 20;
    if (MoneyTotal) {
        MoneyTotal->Text.clear();
    }
    for (int step = 1; step <= Steps; ++step) {
        if (AwardSplit) {
            AwardSplit->Text = fmt::format("Place +{0}<sprite=0>   Gems +{1}<sprite=0>",
                                           placeAward * step / Steps, gemsAward * step / Steps);
        }
        co_await engine::Seconds(0.05f);
    }
    if (MoneyTotal) {
        MoneyTotal->Text = fmt::format("Money: {0}<sprite=0>", moneyTotal);
    }
}

void WinScreen::ShowNotice(const std::string& text) {
    if (!Notice || !NoticePlate) {
        return;
    }
    Notice->Text = text;
    NoticePlate->SetActive(true);
    StartRoutine(HideNotice(++_noticeId));
}

engine::Routine WinScreen::HideNotice(int id) {
    co_await engine::Seconds(2.0f);
    if (id == _noticeId && NoticePlate) {
        NoticePlate->SetActive(false);
    }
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
        ShowNotice("No video right now");
        return;
    }
    // Without a video ready the request answers no at once and the tap would show nothing: say so,
    // and leave the choice open.
    if (!ads->HasRewarded()) {
        ShowNotice("No video right now");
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
