/*
 * Tests the wrapper that stands between the game and an ad kit, covering interstitials, rewarded
 * videos and the banner with its back panel. A fake kit records calls and raises events on demand,
 * sometimes from another thread, while Run moves the clock and the main-thread queue in
 * half-second frames. Outcomes are read from the kit's calls, the analytics journal, the log, the
 * master volume and the wrapper's Fields. Much of the checking is about time: 30 s between
 * interstitials, 10 s between their requests, and a doubling wait for banners.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/flow/flow.h"
#include "engine/settings/settings.h"
#include "game/model/game_data.h"
#include "game/persistence/progress.h"
#include "game/services/ad_mediation_wrapper.h"
#include "kits/analytics/local_analytics_kit.h"
#include "kits/social/local_social_kit.h"
#include "tests/fresh_process.h"

using game::AdMediationWrapper;
using nlohmann::json;

namespace {
// Must reach the kit unchanged through Init and must not turn up in the log.
constexpr const char* AppKey = "0a1b2c3d";

/// An ad kit the test drives by hand: it answers what the test says and raises events when told.
struct FakeAdKit final : kits::IAdKit {
    bool RewardedAvailable = true;
    // Off by default, so a test that wants an interstitial shown has to switch it on first.
    bool InterstitialReady = false;
    std::vector<std::string> Calls;
    std::string InitKey;

    int Count(const std::string& call) const {
        return static_cast<int>(std::count(Calls.begin(), Calls.end(), call));
    }

    void ValidateIntegration() override { Calls.push_back("ValidateIntegration"); }
    void Init(std::string_view appKey) override {
        Calls.push_back("Init");
        // Copies the characters into a string of its own, because a string_view need not outlive
        // the call.
        InitKey = appKey;
    }
    bool IsRewardedVideoAvailable() override { return RewardedAvailable; }
    void ShowRewardedVideo() override { Calls.push_back("ShowRewardedVideo"); }
    void LoadBanner(kits::BannerSize size, kits::BannerPosition position) override {
        // Checked inside the fake, so each banner request in these tests also verifies the size
        // and position.
        EXPECT_EQ(size.Height, 50);
        EXPECT_EQ(position, kits::BannerPosition::Bottom);
        Calls.push_back("LoadBanner");
    }
    void DestroyBanner() override { Calls.push_back("DestroyBanner"); }
    bool IsInterstitialReady() override { return InterstitialReady; }
    void LoadInterstitial() override { Calls.push_back("LoadInterstitial"); }
    void ShowInterstitial() override { Calls.push_back("ShowInterstitial"); }

    /// Every kit event and its handler count, for checking who is subscribed.
    std::vector<size_t> HandlerCounts() const {
        // Thirteen events. Tests compare the result with thirteen equal counts, so an event added
        // here needs those numbers changed too.
        return {RewardedVideoClicked.HandlerCount(),
                RewardedVideoAvailabilityChanged.HandlerCount(),
                RewardedVideoRewarded.HandlerCount(),
                RewardedVideoShowFailed.HandlerCount(),
                RewardedVideoClosed.HandlerCount(),
                RewardedVideoStarted.HandlerCount(),
                BannerAdLoaded.HandlerCount(),
                BannerAdLoadFailed.HandlerCount(),
                BannerAdClicked.HandlerCount(),
                InterstitialAdLoadFailed.HandlerCount(),
                InterstitialAdShowSucceeded.HandlerCount(),
                InterstitialAdShowFailed.HandlerCount(),
                InterstitialAdClosed.HandlerCount()};
    }
};

struct FakePanel final : game::BannerBackPanel {
    // Set to false to act as a panel whose screen has been destroyed.
    bool Alive = true;
    bool IsActive = false;
    // A height that no density case computes, so a value still at 10 shows that SetHeight was not
    // called.
    float CurrentHeight = 10;
    bool Exists() const override { return Alive; }
    void SetActive(bool active) override { IsActive = active; }
    bool Active() const override { return IsActive; }
    void SetHeight(float height) override { CurrentHeight = height; }
    float Height() const override { return CurrentHeight; }
};

class AdWrapperTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        engine::Time::SetFixedStep(0.5f);
        engine::Settings::OpenInMemory();
        // Neither muted nor full, so a test can tell an untouched volume from the 0 and 1 that the
        // wrapper sets.
        engine::Audio::SetMasterVolume(0.5f);

        // One journal serves both the analytics and the social kit, so an empty journal means that
        // neither was called.
        journal = std::make_shared<kits::KitJournal>();
        engine::Services::Set<kits::IAnalyticsKit>(std::make_shared<kits::LocalAnalyticsKit>(journal));
        engine::Services::Set<kits::ISocialKit>(std::make_shared<kits::LocalSocialKit>(journal, false));
        gameData = std::make_shared<game::GameData>();
        // Past the first level; at level 0 the wrapper shows no interstitials.
        gameData->Level = 1;
        engine::Services::Set(gameData);

        kit = std::make_shared<FakeAdKit>();
        wrapper = std::make_unique<AdMediationWrapper>(kit, AppKey);
        panel = std::make_shared<FakePanel>();
        wrapper->BannerBack = panel;
        // Reads the member each time it is called, so a test can change dpi after SetUp and before
        // the banner loads.
        wrapper->ScreenDpi = [this] { return dpi; };
        // Comes after the panel is set, since Init logs an error when it is missing.
        wrapper->Init();
        // Drops the two calls made by Init, so tests can compare the whole list with what they
        // caused.
        kit->Calls.clear();
    }
    void TearDown() override {
        // The wrapper goes first, taking its kit subscriptions with it while the rest of the
        // fixture still exists.
        wrapper.reset();
        // The step is kept by the reset; put back the one a fresh process has.
        engine::Time::SetFixedStep(std::nullopt);
        FreshProcess::TearDown();
    }

    /// Frames of 0.5 s (both clocks) for `seconds`, with frame step 5 (timers, main-thread queue).
    void Run(float seconds) {
        // Two frames per second, rounded to the nearest: 1.5 s gives 3.5, cut to 3 frames, and 29
        // s gives 58.
        for (int i = 0; i < static_cast<int>(seconds * 2 + 0.5f); ++i) {
            // The clock moves before the step, so timers due at the new time fire in this same
            // frame.
            engine::Time::Advance(0);
            engine::Flow::Step();
        }
    }

    /// The analytics-kit records as "Action Type AdUnit" lines.
    std::vector<std::string> AdEvents() const {
        std::vector<std::string> events;
        for (const auto& record : journal->RecordsOf("analytics")) {
            if (record.Operation == "AdEvent") {
                // Argument 2 is left out, so the tests say nothing about it.
                events.push_back(record.Arguments[0].get<std::string>() + " " +
                                 record.Arguments[1].get<std::string>() + " " +
                                 record.Arguments[3].get<std::string>());
            }
        }
        return events;
    }

    std::shared_ptr<kits::KitJournal> journal;
    std::shared_ptr<game::GameData> gameData;
    std::shared_ptr<FakeAdKit> kit;
    std::unique_ptr<AdMediationWrapper> wrapper;
    std::shared_ptr<FakePanel> panel;
    // Twice 160 dots per inch, so the 50-unit banner becomes 100 pixels high unless a test changes
    // this.
    float dpi = 320;
};

using Events = std::vector<std::string>;
}  // namespace

TEST_F(AdWrapperTest, InitStartsTheKitAndListensToEveryEventOnce) {
    auto fresh = std::make_shared<FakeAdKit>();
    {
        // Lives only to the end of the inner block, so the check after it sees what the destructor
        // leaves subscribed.
        AdMediationWrapper other(fresh, AppKey);
        other.Init();
        EXPECT_EQ(fresh->Calls, (Events{"ValidateIntegration", "Init"}));
        EXPECT_EQ(fresh->InitKey, AppKey);
        EXPECT_EQ(fresh->HandlerCounts(), std::vector<size_t>(13, 1));
        // No interstitial request and no banner until the game asks.
        EXPECT_EQ(fresh->Count("LoadInterstitial") + fresh->Count("LoadBanner"), 0);
        // Unlike the fixture's wrapper, this one was given no panel.
        EXPECT_TRUE(engine::Log::Contains("Banner Back is not set", engine::LogLevel::Error));
    }
    EXPECT_EQ(fresh->HandlerCounts(), std::vector<size_t>(13, 0));
    EXPECT_FALSE(engine::Log::Contains(AppKey));
}

TEST_F(AdWrapperTest, LeavingTheFirstLevelShowsNoInterstitialAndReportsNothing) {
    // Level 0 is the first level. Both cases are tried, ready and not ready, and the second must
    // not even report a failure or request a load.
    gameData->Level = 0;
    kit->InterstitialReady = true;
    wrapper->ShowInterstitial();
    kit->InterstitialReady = false;
    wrapper->ShowInterstitial();

    EXPECT_TRUE(kit->Calls.empty());
    EXPECT_TRUE(journal->Records().empty());
}

TEST_F(AdWrapperTest, InterstitialsAreShownAtLeast30SecondsApart) {
    // Moves the clock past the 30 s spacing, so the first show cannot be held back by it.
    Run(40);
    kit->InterstitialReady = true;
    wrapper->ShowInterstitial();
    EXPECT_EQ(kit->Count("ShowInterstitial"), 1);

    // 29 s after the first show is still too early; the next 1.5 s brings the gap to 30.5 s. The
    // fake raises no show event, so the gap must count from the wrapper's own call.
    Run(29);
    wrapper->ShowInterstitial();
    EXPECT_EQ(kit->Count("ShowInterstitial"), 1);

    Run(1.5f);
    wrapper->ShowInterstitial();
    EXPECT_EQ(kit->Count("ShowInterstitial"), 2);
    // Showing alone is not reported; the analytics record comes when the interstitial closes.
    EXPECT_TRUE(AdEvents().empty());
}

TEST_F(AdWrapperTest, NothingReadyGivesOneNotReadyFailureAndOneRequest) {
    Run(40);
    wrapper->ShowInterstitial();

    // The failed show asks for a new interstitial, so one call gives both a request and a failure
    // record.
    EXPECT_EQ(kit->Calls, Events{"LoadInterstitial"});
    EXPECT_EQ(AdEvents(),
              (Events{"Request Interstitial Interstitial", "FailedShow Interstitial Interstitial"}));
    const auto last = journal->Records().back();
    EXPECT_EQ(last.Kit, "analytics");
}

TEST_F(AdWrapperTest, LoadFailuresWithin10SecondsLeadToOneDelayedRequest) {
    wrapper->RequestInterstitial();
    ASSERT_EQ(kit->Count("LoadInterstitial"), 1);
    const kits::AdError noFill{"No fill", 509};
    // Failures at 1, 2, 3 and 4 s all fall inside the 10 s gap, so together they may leave only
    // one request waiting.
    for (int i = 0; i < 4; ++i) {
        Run(1);
        kit->InterstitialAdLoadFailed.Raise(noFill);
    }
    EXPECT_EQ(kit->Count("LoadInterstitial"), 1);
    EXPECT_TRUE(wrapper->Fields()["_hasDelayedInterstitialRequest"].get<bool>());

    Run(5.5f);  // 10 s after the first request
    EXPECT_EQ(kit->Count("LoadInterstitial"), 1);
    // At 9.5 s after the first request nothing has gone out; this takes it to 10.5 s, and the
    // waiting request is sent.
    Run(1);
    EXPECT_EQ(kit->Count("LoadInterstitial"), 2);
    EXPECT_FALSE(wrapper->Fields()["_hasDelayedInterstitialRequest"].get<bool>());
    // The second request gets no answer from the fake, so nothing is left that could cause a
    // third.
    Run(20);
    EXPECT_EQ(kit->Count("LoadInterstitial"), 2);
    EXPECT_EQ(AdEvents().size(), 2u + 4u);  // two requests, four failures
}

TEST_F(AdWrapperTest, ADelayedRequestIsDroppedWhenAnInterstitialBecameReady) {
    wrapper->RequestInterstitial();
    Run(1);
    // One second after the first request, so it is put off rather than sent.
    wrapper->RequestInterstitial();
    // Becomes ready while the request waits, so readiness has to be checked again when the wait
    // ends.
    kit->InterstitialReady = true;
    Run(15);
    EXPECT_EQ(kit->Count("LoadInterstitial"), 1);
}

TEST_F(AdWrapperTest, InterstitialShowAndCloseFromTheKitsThreadRunOnTheMainThread) {
    Run(40);
    kit->InterstitialReady = true;
    wrapper->ShowInterstitial();
    // Not ready any more, otherwise the delayed request at the end would be dropped.
    kit->InterstitialReady = false;

    // The join means the event has been fully raised before the next line, so an unchanged volume
    // shows that the work was queued, not that it was late.
    std::thread([this] { kit->InterstitialAdShowSucceeded.Raise(); }).join();
    EXPECT_EQ(engine::Audio::MasterVolume(), 0.5f);  // not yet: it waits for the main thread
    Run(0.5f);
    EXPECT_EQ(engine::Audio::MasterVolume(), 0.0f);
    // The handler ran in the frame after 40 s, and that frame's time, 40.5, is what it recorded.
    EXPECT_FLOAT_EQ(wrapper->Fields()["_lastInterstitialRequestTime"].get<float>(), 40.5f);

    Run(5);
    std::thread([this] { kit->InterstitialAdClosed.Raise(); }).join();
    EXPECT_TRUE(AdEvents().empty());
    Run(0.5f);
    EXPECT_EQ(AdEvents(), Events{"Show Interstitial Interstitial"});
    // Full volume and not the 0.5 from before the ad: closing sets the volume from the sound
    // setting instead of restoring the old one.
    EXPECT_EQ(engine::Audio::MasterVolume(), 1.0f);
    // 40.5 plus 5 s plus the one frame that handles the close gives 46.0.
    EXPECT_FLOAT_EQ(wrapper->Fields()["_lastInterstitialRequestTime"].get<float>(), 46.0f);

    // The next load goes out 10 s after the close (and a frame), through the delayed path.
    Run(9.5f);
    EXPECT_EQ(kit->Count("LoadInterstitial"), 0);
    // 9.5 s after the close was too soon; this makes it 10.5 s.
    Run(1);
    EXPECT_EQ(kit->Count("LoadInterstitial"), 1);
}

struct VolumeCase {
    bool MusicOn;
    // Expected master volume once the start, and then the close, has been handled on the main
    // thread.
    float AfterStart;
    float AfterClose;
};

class RewardedVolume : public AdWrapperTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(RewardedVolume, FollowsTheSoundSettingWhenTheVideoCloses) {
    game::Progress::SetMusicOn(GetParam().MusicOn);
    std::thread([this] { kit->RewardedVideoStarted.Raise(); }).join();
    Run(0.5f);
    EXPECT_EQ(engine::Audio::MasterVolume(), GetParam().AfterStart);
    std::thread([this] { kit->RewardedVideoClosed.Raise(); }).join();
    Run(0.5f);
    EXPECT_EQ(engine::Audio::MasterVolume(), GetParam().AfterClose);
}

// With music off the volume stays at 0 after the close, so a video cannot bring the sound back.
INSTANTIATE_TEST_SUITE_P(AdWrapper, RewardedVolume,
                         ::testing::Values(VolumeCase{true, 0.0f, 1.0f}, VolumeCase{false, 0.0f, 0.0f}));

TEST_F(AdWrapperTest, RewardedWithoutAVideoAnswersNoAtOnce) {
    kit->RewardedAvailable = false;
    std::vector<bool> answers;
    bool completed = false;
    wrapper->ShowRewarded("X3Reward")
        .Subscribe([&](bool yes) { answers.push_back(yes); }, [&] { completed = true; });

    // No frame has run since the subscription, so both the answer and the completion must arrive
    // during Subscribe itself.
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_TRUE(completed);
    EXPECT_TRUE(kit->Calls.empty());
    EXPECT_TRUE(engine::Log::Contains("No rewarded video"));
    EXPECT_EQ(AdEvents(), Events{"FailedShow RewardedVideo RV"});
}

TEST_F(AdWrapperTest, RewardedVideoStartsOnlyOnSubscription) {
    auto request = wrapper->ShowRewarded("X3Reward");
    EXPECT_TRUE(kit->Calls.empty());
    // The one handler is the wrapper's own, there since Init; building the request adds none.
    EXPECT_EQ(kit->RewardedVideoRewarded.HandlerCount(), 1u);

    auto subscription = request.Subscribe([](bool) {});
    EXPECT_EQ(kit->Calls, Events{"ShowRewardedVideo"});
    EXPECT_TRUE(engine::Log::Contains("Start rewarded video"));
    EXPECT_EQ(AdEvents(), Events{"Show RewardedVideo RV"});
    // The wrapper's own handler plus the one that this subscription added.
    EXPECT_EQ(kit->RewardedVideoRewarded.HandlerCount(), 2u);

    // Giving up the request must remove just its own handlers and leave the wrapper's in place.
    subscription.Unsubscribe();
    EXPECT_EQ(kit->RewardedVideoRewarded.HandlerCount(), 1u);
    EXPECT_EQ(kit->RewardedVideoShowFailed.HandlerCount(), 1u);
    EXPECT_EQ(kit->RewardedVideoClosed.HandlerCount(), 1u);
}

/// How a rewarded request ends, and what it must answer.
struct RewardedEnd {
    // Also becomes the test's name, so it must be unique and made of characters that GoogleTest
    // accepts there.
    const char* Name;
    // A plain function pointer, so the lambdas given here cannot capture anything and work only on
    // the kit passed in.
    void (*Finish)(FakeAdKit& kit);
    std::vector<bool> Answers;
    const char* Log;
    Events Analytics;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const RewardedEnd& end, std::ostream* os) {
    *os << end.Name;
}

class RewardedEnds : public AdWrapperTest, public ::testing::WithParamInterface<RewardedEnd> {};

TEST_P(RewardedEnds, AnswerExactlyOnceAndLetGoOfTheKit) {
    std::vector<bool> answers;
    int completions = 0;
    // The returned subscription is dropped, yet the answers still have to arrive, so letting go of
    // it must not cancel the request.
    wrapper->ShowRewarded("X3Reward")
        .Subscribe([&](bool yes) { answers.push_back(yes); }, [&] { ++completions; });

    GetParam().Finish(*kit);
    // Lets the main thread handle a close raised from another thread, which is what settles a
    // request closed early.
    Run(0.5f);
    // Whatever the kit sends afterwards reaches nobody.
    kit->RewardedVideoRewarded.Raise({"Coins", 1, "DefaultRewardedVideo"});
    kit->RewardedVideoShowFailed.Raise({"late", 1});
    kit->RewardedVideoClosed.Raise();
    Run(0.5f);

    EXPECT_EQ(answers, GetParam().Answers);
    EXPECT_EQ(completions, 1);
    // One handler for each event means that the finished request has removed its own.
    EXPECT_EQ(kit->HandlerCounts(), std::vector<size_t>(13, 1));
    EXPECT_TRUE(engine::Log::Contains(GetParam().Log)) << GetParam().Log;
    // The late events still reach the wrapper's own handlers, but they must add no analytics
    // record.
    EXPECT_EQ(AdEvents(), GetParam().Analytics);
}

// An early close answers no but reports no failed show, unlike a video that broke.
INSTANTIATE_TEST_SUITE_P(
    AdWrapper, RewardedEnds,
    ::testing::Values(RewardedEnd{"Rewarded",
                                  [](FakeAdKit& k) {
                                      k.RewardedVideoRewarded.Raise({"Coins", 1, "DefaultRewardedVideo"});
                                      // The close that normally follows a reward must not add a
                                      // second answer.
                                      k.RewardedVideoClosed.Raise();
                                  },
                                  {true},
                                  "Receive award: DefaultRewardedVideo",
                                  {"Show RewardedVideo RV", "RewardReceived RewardedVideo RV"}},
                      // A kit that reports the close just before the reward, in the same frame, still pays.
                      RewardedEnd{"ClosedThenRewarded",
                                  [](FakeAdKit& k) {
                                      // The join puts the close before the reward, but it is only
                                      // queued until the next frame. The reward raised directly
                                      // afterwards therefore settles the request first, with yes.
                                      std::thread([&k] { k.RewardedVideoClosed.Raise(); }).join();
                                      k.RewardedVideoRewarded.Raise({"Coins", 1, "DefaultRewardedVideo"});
                                  },
                                  {true},
                                  "Receive award: DefaultRewardedVideo",
                                  {"Show RewardedVideo RV", "RewardReceived RewardedVideo RV"}},
                      RewardedEnd{"Failed",
                                  [](FakeAdKit& k) {
                                      k.RewardedVideoShowFailed.Raise({"Video broke", 520});
                                  },
                                  {false},
                                  "Rewarded failed: 520 Reason: Video broke (code 520)",
                                  {"Show RewardedVideo RV", "FailedShow RewardedVideo RV"}},
                      RewardedEnd{
                          "ClosedEarly",
                          [](FakeAdKit& k) { std::thread([&k] { k.RewardedVideoClosed.Raise(); }).join(); },
                          {false},
                          "Rewarded video closed before its reward: X3Reward",
                          {"Show RewardedVideo RV"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AdWrapperTest, ARewardedVideoHoldsBackTheNextInterstitial) {
    Run(40);
    // Subscribing starts the video, and the 30 s spacing counts from here even though the fake
    // raises no video event.
    wrapper->ShowRewarded("X3Reward").Subscribe([](bool) {});
    kit->InterstitialReady = true;
    Run(29);
    wrapper->ShowInterstitial();
    EXPECT_EQ(kit->Count("ShowInterstitial"), 0);
    // 29 s was too soon; the total is now 30.5 s.
    Run(1.5f);
    wrapper->ShowInterstitial();
    EXPECT_EQ(kit->Count("ShowInterstitial"), 1);
}

struct DensityCase {
    float Dpi;
    bool Active;
    float Height;
};

class BannerBackDensity : public AdWrapperTest, public ::testing::WithParamInterface<DensityCase> {};

// The height is 50 * dpi / 160, so 480 gives 150. A density of 0 is unknown: the panel stays off,
// its height stays at 10 and no density is logged.
TEST_P(BannerBackDensity, IsSizedTo50DensityIndependentPixels) {
    dpi = GetParam().Dpi;
    wrapper->ShowBanner();
    kit->BannerAdLoaded.Raise();

    EXPECT_TRUE(engine::Log::Contains("Banner loaded"));
    EXPECT_EQ(panel->IsActive, GetParam().Active);
    EXPECT_FLOAT_EQ(panel->CurrentHeight, GetParam().Height);
    EXPECT_EQ(engine::Log::Contains("Dpi: "), GetParam().Dpi != 0);
}

INSTANTIATE_TEST_SUITE_P(AdWrapper, BannerBackDensity,
                         ::testing::Values(DensityCase{0, false, 10}, DensityCase{320, true, 100},
                                           DensityCase{160, true, 50}, DensityCase{480, true, 150}));

TEST_F(AdWrapperTest, HideBannerWithoutABannerDoesNotCallTheKit) {
    wrapper->HideBanner();
    EXPECT_TRUE(kit->Calls.empty());
    EXPECT_FALSE(engine::Log::Contains("hide banner"));
}

TEST_F(AdWrapperTest, HideBannerDestroysALoadedBannerAndItsPanel) {
    wrapper->ShowBanner();
    kit->BannerAdLoaded.Raise();
    ASSERT_TRUE(panel->IsActive);

    wrapper->HideBanner();
    EXPECT_FALSE(panel->IsActive);
    EXPECT_EQ(kit->Calls, (Events{"LoadBanner", "DestroyBanner"}));
    EXPECT_TRUE(engine::Log::Contains("hide banner"));
    // The banner is already gone, so a repeated hide must not reach the kit.
    wrapper->HideBanner();
    EXPECT_EQ(kit->Count("DestroyBanner"), 1);
}

TEST_F(AdWrapperTest, AClickedBannerIsRequestedAgainAtOnceAFailedOneAfterABackoff) {
    wrapper->ShowBanner();
    kit->BannerAdLoaded.Raise();
    kit->BannerAdClicked.Raise();
    // The first request plus the one sent during the click event, with no frame run in between.
    EXPECT_EQ(kit->Count("LoadBanner"), 2);

    kit->BannerAdLoadFailed.Raise({"No fill", 509});
    EXPECT_FALSE(panel->IsActive);
    EXPECT_FALSE(wrapper->Fields()["_bannerWasLoaded"].get<bool>());
    EXPECT_TRUE(engine::Log::Contains("Ad failed. Reason:No fill (code 509)"));
    EXPECT_EQ(AdEvents(), (Events{"Clicked Banner Banner", "FailedShow Banner Banner"}));
    EXPECT_TRUE(journal->RecordsOf("social").empty());

    // Without fill every failure doubles the wait before the next request, 1 s up to 60 s.
    std::vector<float> waits;
    // Each round waits for the next request and then fails it. The first wait comes from the
    // failure raised before the loop.
    for (int failure = 0; failure < 8; ++failure) {
        const int before = kit->Count("LoadBanner");
        float waited = 0;
        // The 120 s limit is twice the longest expected wait, so a request that never comes ends
        // the loop instead of hanging it.
        while (kit->Count("LoadBanner") == before && waited < 120) {
            Run(0.5f);
            waited += 0.5f;
        }
        waits.push_back(waited);
        kit->BannerAdLoadFailed.Raise({"No fill", 509});
    }
    // Doubling 32 would give 64, which the 60 s limit cuts down; the wait then stays there.
    EXPECT_EQ(waits, (std::vector<float>{1, 2, 4, 8, 16, 32, 60, 60}));

    // A banner that loads starts the wait from 1 s again.
    Run(60);
    kit->BannerAdLoaded.Raise();
    kit->BannerAdLoadFailed.Raise({"No fill", 509});
    const int before = kit->Count("LoadBanner");
    Run(0.5f);
    EXPECT_EQ(kit->Count("LoadBanner"), before);
    Run(0.5f);
    EXPECT_EQ(kit->Count("LoadBanner"), before + 1);

    // Hiding the banner drops a pending request.
    kit->BannerAdLoadFailed.Raise({"No fill", 509});
    wrapper->HideBanner();
    // Two failures in a row since the last load make the wait 2 s, so 10 s would be ample for the
    // request if it were still pending.
    Run(10);
    EXPECT_EQ(kit->Count("LoadBanner"), before + 1);
}

TEST_F(AdWrapperTest, ThePanelFollowsTheCurrentScreenRoot) {
    auto next = std::make_shared<FakePanel>();
    wrapper->BannerBackSource = [&] { return next; };
    // The panel set directly no longer exists, so the wrapper has to ask BannerBackSource for the
    // current one.
    panel->Alive = false;  // the first level's screen root is gone

    wrapper->ShowBanner();
    kit->BannerAdLoaded.Raise();
    EXPECT_TRUE(next->IsActive);
    EXPECT_FLOAT_EQ(next->CurrentHeight, 100);
    EXPECT_EQ(wrapper->Fields()["BannerBack"], json({{"Active", true}, {"Height", 100.0f}}));
}

TEST_F(AdWrapperTest, RewardedClickAndAvailabilityAreReported) {
    kit->RewardedVideoClicked.Raise({"Coins", 1, "DefaultRewardedVideo"});
    // Losing availability is not reported; only the change to true gives a record.
    kit->RewardedVideoAvailabilityChanged.Raise(false);
    kit->RewardedVideoAvailabilityChanged.Raise(true);

    // The click is recorded with the Show action and the placement's reward name, Coins, as its ad
    // unit.
    EXPECT_EQ(AdEvents(), (Events{"Show RewardedVideo Coins", "Loaded RewardedVideo RV"}));
}
