/*
 * Checks the screen shown after a won race: the offer to multiply the award for a video, the
 * no-thanks and next-level ways on, and the counted-up award text. It uses the real ad wrapper
 * over a scripted kit, so a click travels from button to wrapper to kit, and the test sends the
 * kit's answer back as an event. Results are read from the money, the pending scene load and the
 * kit's ordered call list. SetUp leaves a loaded banner and an open win screen, and tests then
 * call Offer or set up their own award.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include "engine/core/services.h"
#include "engine/scene/scene.h"
#include "game/model/components.h"
#include "game/race/character_view.h"
#include "game/screens/win_screen.h"
#include "game/services/ad_mediation_wrapper.h"
#include "kits/ads/ad_kit.h"
#include "screens_fixture.h"

using namespace game;
using game::testing::ScreensTest;

namespace {

/// An ad kit whose videos answer only when the test says so.
class ScriptedAdKit : public kits::IAdKit {
public:
    bool VideoReady = true;
    // Kept in call order, so tests can check what came first as well as how often. The two
    // readiness queries are not recorded.
    std::vector<std::string> Calls;

    void ValidateIntegration() override {}
    void Init(std::string_view) override {}
    bool IsRewardedVideoAvailable() override { return VideoReady; }
    void ShowRewardedVideo() override { Calls.push_back("ShowRewardedVideo"); }
    void LoadBanner(kits::BannerSize, kits::BannerPosition) override { Calls.push_back("LoadBanner"); }
    void DestroyBanner() override { Calls.push_back("DestroyBanner"); }
    // Ready at any time, so only the wrapper's own rules can hold an interstitial back.
    bool IsInterstitialReady() override { return true; }
    void LoadInterstitial() override { Calls.push_back("LoadInterstitial"); }
    void ShowInterstitial() override { Calls.push_back("ShowInterstitial"); }

    // Raises the event on the calling thread, so the reward is delivered before this returns.
    void Reward() { RewardedVideoRewarded.Raise(kits::AdPlacement{"Coins", 1, "X3Reward"}); }
    int Count(const std::string& call) const {
        return static_cast<int>(std::count(Calls.begin(), Calls.end(), call));
    }
};

}  // namespace

class WinScreenTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // The test keeps its own share of the kit that the wrapper uses, so it can raise events
        // and read calls later.
        kit = std::make_shared<ScriptedAdKit>();
        auto wrapper = std::make_shared<AdMediationWrapper>(kit, "0123abcd");
        wrapper->Init();
        engine::Services::Set(wrapper);
        // The level shows its banner; every level load takes it down.
        wrapper->ShowBanner();
        // The wrapper calls DestroyBanner only for a banner that was reported as loaded; without
        // this event the banner counts in the tests would stay at zero.
        kit->BannerAdLoaded.Raise();
        configuration->Levels = {"first", "second", "third"};
        configuration->NonRepeatLevelOffset = 1;
        // Each name gets an empty scene, so a level load can be requested without any content.
        for (const auto& name : configuration->Levels) {
            engine::SceneManager::RegisterScene(name, [](engine::Scene&) {});
        }
        // Counted from zero, so the level that the tests expect to be loaded is "third".
        Progress::SetCurrentLevel(2);
        // An interstitial may show only after the first level and 30 s after the last one.
        gameData->Level = 2;
        Seconds(0.5f);
        // Forgets the banner request made above, so the tests count only calls made after the
        // screen opens.
        kit->Calls.clear();
        ui->WinScreen->Show(true);
        Frames(1);
    }

    /// The offer as the state machine makes it for a first place.
    void Offer(int award) {
        // The award and both button states are in place before ShowX3 starts the offer and its
        // wait.
        gameData->Award = award;
        ui->WinScreen->X3RewardButton->GetGameObject().SetActive(true);
        ui->WinScreen->NextLevelButton->GetGameObject().SetActive(false);
        ui->WinScreen->ShowX3();
    }
    bool Shown(const engine::Ref<engine::Button>& button) {
        return button->GetGameObject().ActiveInHierarchy();
    }

    std::shared_ptr<ScriptedAdKit> kit;
};

TEST_F(WinScreenTest, TheOfferHoldsBothWaysOnForThreeSecondsThenOffersNoThanks) {
    Offer(150);
    WinScreen& win = *ui->WinScreen;
    EXPECT_FALSE(Shown(win.NextLevelButton));
    EXPECT_FALSE(Shown(win.NoThanksButton));
    // 2.9 s is just short of the three-second wait, and the next 0.2 s carries it to 3.1 s.
    Seconds(2.9f);
    EXPECT_FALSE(Shown(win.NoThanksButton));
    Seconds(0.2f);
    EXPECT_TRUE(Shown(win.NoThanksButton));
    EXPECT_FALSE(Shown(win.NextLevelButton)) << "only the offer or no-thanks lead on";
    EXPECT_TRUE(Shown(win.X3RewardButton));
}

TEST_F(WinScreenTest, AWatchedVideoPaysTwiceTheAwardOnceAndLoadsWithoutAnInterstitial) {
    Progress::SetMoney(150);  // the award was paid at the finish
    Offer(150);
    ui->WinScreen->X3RewardButton->OnPointerClick();
    ui->WinScreen->X3RewardButton->OnPointerClick();  // pressed again while the video plays
    EXPECT_EQ(kit->Count("ShowRewardedVideo"), 1) << "one video at a time";
    kit->Reward();
    // A kit may report the same reward twice; the second must neither pay nor load again.
    kit->Reward();
    // The 150 already paid plus twice the award: 150 + 2 * 150 = 450.
    EXPECT_EQ(Progress::Money(), 450);
    EXPECT_EQ(engine::SceneManager::PendingLoad(), "third");
    EXPECT_EQ(kit->Count("ShowInterstitial"), 0);
    EXPECT_EQ(kit->Count("DestroyBanner"), 1) << "the level load hides the banner";

    // The offer has been used up, so neither this press nor another reward may change the money.
    ui->WinScreen->X3RewardButton->OnPointerClick();
    kit->Reward();
    EXPECT_EQ(Progress::Money(), 450) << "the reward is paid once";
}

TEST_F(WinScreenTest, TheAwardIsSplitIntoPlaceAndGemsCountedUpThenTheMoneyTotal) {
    const engine::ecs::Entity runner = world->NewEntity();
    // The finishing place counts from one and the rewards from zero, so place 2 goes with
    // Rewards[1].
    runner.Get<Finished>().index = 2;
    auto& view = engine::GameObject::Create("Player").AddComponent<CharacterView>();
    view.Entity = runner;
    gameData->Player = &view;
    // The 35 on top of the place reward is what must appear as the gems part of the split.
    gameData->Award = configuration->Rewards[1] + 35;
    Progress::SetMoney(500);
    WinScreen& win = *ui->WinScreen;
    // SetUp already opened the screen, before the player and award existed; closing and opening it
    // starts the count with these values.
    win.Show(false);
    win.Show(true);
    Frames(2);
    EXPECT_TRUE(win.MoneyTotal->Text.empty()) << "the total comes after the count";
    // Two frames in, the count is still under way, so the text must differ from the final one.
    EXPECT_NE(win.AwardSplit->Text,
              fmt::format("Place +{0}<sprite=0>   Gems +35<sprite=0>", configuration->Rewards[1]));
    Seconds(1.5f);
    EXPECT_EQ(win.AwardSplit->Text,
              fmt::format("Place +{0}<sprite=0>   Gems +35<sprite=0>", configuration->Rewards[1]));
    EXPECT_EQ(win.MoneyTotal->Text, "Money: 500<sprite=0>");
}

TEST_F(WinScreenTest, NoVideoLeavesEverythingAsItWas) {
    Progress::SetMoney(150);
    Offer(150);
    // Past the three-second wait, so no-thanks is already visible and the failed tap must leave it
    // so.
    Seconds(3.5f);
    kit->VideoReady = false;
    ui->WinScreen->X3RewardButton->OnPointerClick();
    Frames(2);
    EXPECT_EQ(Progress::Money(), 150);
    EXPECT_EQ(engine::SceneManager::PendingLoad(), "");
    EXPECT_TRUE(Shown(ui->WinScreen->X3RewardButton));
    EXPECT_TRUE(Shown(ui->WinScreen->NoThanksButton));
    EXPECT_FALSE(Shown(ui->WinScreen->NextLevelButton));
    EXPECT_EQ(kit->Count("ShowRewardedVideo"), 0);
    ASSERT_TRUE(ui->WinScreen->Notice->GetGameObject().ActiveInHierarchy()) << "the tap is answered";
    EXPECT_EQ(ui->WinScreen->Notice->Text, "No video right now");
    // The notice goes away by itself within this time.
    Seconds(2.5f);
    EXPECT_FALSE(ui->WinScreen->Notice->GetGameObject().ActiveInHierarchy());

    // A video that fails answers no as well, and the offer can be tried again.
    kit->VideoReady = true;
    ui->WinScreen->X3RewardButton->OnPointerClick();
    kit->RewardedVideoShowFailed.Raise(kits::AdError{"no fill", 509});
    EXPECT_EQ(Progress::Money(), 150);
    ui->WinScreen->X3RewardButton->OnPointerClick();
    // One for the video that failed and one for the retry; the tap with no video ready never
    // reached the kit.
    EXPECT_EQ(kit->Count("ShowRewardedVideo"), 2);
}

class WinScreenWayOn : public WinScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WinScreenWayOn, LoadsTheNextLevelWithAnInterstitialAttemptFirst) {
    WinScreen& win = *ui->WinScreen;
    // Both buttons are switched on by hand, so each way on is tested without waiting for the
    // offer.
    win.NextLevelButton->GetGameObject().SetActive(true);
    win.NoThanksButton->GetGameObject().SetActive(true);
    (GetParam() ? win.NextLevelButton : win.NoThanksButton)->OnPointerClick();
    // Asserts first, because front() on an empty list is undefined.
    ASSERT_FALSE(kit->Calls.empty());
    EXPECT_EQ(kit->Calls.front(), "ShowInterstitial") << "asked for before the banner goes and the load";
    EXPECT_EQ(kit->Count("DestroyBanner"), 1);
    EXPECT_EQ(engine::SceneManager::PendingLoad(), "third");
}

// True presses the next-level button and false the no-thanks button; both must behave alike.
INSTANTIATE_TEST_SUITE_P(NextLevelOrNoThanks, WinScreenWayOn, ::testing::Bool());
