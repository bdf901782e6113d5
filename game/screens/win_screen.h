#pragma once

#include <string>

#include "engine/flow/routine.h"
#include "engine/flow/single.h"
#include "engine/ui/widgets.h"
#include "game/screens/screen.h"

namespace game {

/// Shown when the player has finished: the place, the award, and the way on to the next level; after a
/// first place from the fourth race on, an offer to triple the award with a rewarded video.
class WinScreen : public Screen {
public:
    /// On to the next level, with an interstitial attempt.
    engine::Ref<engine::Button> NextLevelButton;
    /// Declines the x3 offer and goes on, with an interstitial attempt.
    engine::Ref<engine::Button> NoThanksButton;
    engine::Ref<engine::Label> PlaceNumber;
    engine::Ref<engine::Label> Award;
    /// The tripled award on the offer.
    engine::Ref<engine::Label> x3Award;
    /// Accepts the offer: plays a rewarded video.
    engine::Ref<engine::Button> X3RewardButton;
    /// A short word to the player ("No video right now") on its plate, shown for a moment.
    engine::Ref<engine::Label> Notice;
    engine::Ref<engine::GameObject> NoticePlate;
    /// The award split into the place's part and the gems', counted up, then the money total.
    engine::Ref<engine::Label> AwardSplit;
    engine::Ref<engine::Label> MoneyTotal;

    /// Counts the award's parts up from 0 over about a second, then shows the money total.
    void ShowAwardSplit(int placeAward, int gemsAward, int moneyTotal);
    /// Shows `text` under the award for two seconds.
    void ShowNotice(const std::string& text);

    /// Holds both ways on back for 3 s, then shows only the no-thanks button.
    void ShowX3();
    void OnNextLevelClick();
    /// Asks for the "X3Reward" video; a yes pays twice the award more and loads the next level
    /// without an interstitial.
    void OnX3Click();

    /// True while a rewarded video asked for by this screen has not answered.
    bool IsRewardPending() const { return _reward.Active(); }

protected:
    void Start() override;
    /// Starts counting the award's parts up, from the finished race's place, gems and money.
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Routine ShowNoThanksButton();
    engine::Routine CountUp(int placeAward, int gemsAward, int moneyTotal);
    engine::Routine HideNotice(int id);
    void OnX3Answer(bool rewarded);

    engine::Subscription _reward;
    /// Set once the x3 reward has been paid: the screen leaves for the next level and never pays again.
    bool _paid = false;
    int _noticeId = 0;
};

}  // namespace game
