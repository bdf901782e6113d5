/*
 * Runs the local ad kit with no UI, on a clock stepped by hand, and checks the events it raises
 * and the state its view reports. A test fills in the options, subscribes an EventLog or a
 * counter, calls Init with a key and asks for ads; Run then moves the clock and calls Update,
 * which is where delays run out. Events are noted as text in the order they come, so a test can
 * compare a whole sequence and catch an extra event as well as a missing one. The last test covers
 * the event type itself, without a kit.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "kits/ads/local_ad_kit.h"
#include "tests/fresh_process.h"

using namespace kits;

namespace {
// Eight lowercase hex digits, the form the kit accepts; masked in the log it ends in 2c3d.
constexpr const char* AppKey = "0a1b2c3d";

/// Every event the kit raises, by name, in order, and the thread each came on.
struct EventLog {
    std::vector<std::string> Names;
    std::vector<std::thread::id> Threads;

    // Both lists grow together, so one index describes the same event in each. There is no lock,
    // so two threads must not deliver at the same time.
    void Add(std::string name) {
        Names.push_back(std::move(name));
        Threads.push_back(std::this_thread::get_id());
    }

    // The handlers keep a pointer to this object, so it must not move, and no event may be raised
    // once it is gone. Events that carry data put it after a colon, as in "Rewarded:Coins".
    void Listen(IAdKit& kit) {
        kit.RewardedVideoClicked.Subscribe(
            [this](AdPlacement p) { Add("RewardedVideoClicked:" + p.PlacementName); });
        kit.RewardedVideoAvailabilityChanged.Subscribe(
            [this](bool on) { Add(on ? "Available" : "Unavailable"); });
        kit.RewardedVideoRewarded.Subscribe([this](AdPlacement p) { Add("Rewarded:" + p.RewardName); });
        kit.RewardedVideoShowFailed.Subscribe(
            [this](AdError e) { Add("RewardedShowFailed:" + e.ToString()); });
        kit.RewardedVideoClosed.Subscribe([this] { Add("RewardedClosed"); });
        kit.RewardedVideoStarted.Subscribe([this] { Add("RewardedStarted"); });
        kit.BannerAdLoaded.Subscribe([this] { Add("BannerLoaded"); });
        kit.BannerAdLoadFailed.Subscribe([this](AdError e) { Add("BannerLoadFailed:" + e.ToString()); });
        kit.BannerAdClicked.Subscribe([this] { Add("BannerClicked"); });
        kit.InterstitialAdLoadFailed.Subscribe(
            [this](AdError e) { Add("InterstitialLoadFailed:" + e.ToString()); });
        kit.InterstitialAdShowSucceeded.Subscribe([this] { Add("InterstitialShown"); });
        kit.InterstitialAdShowFailed.Subscribe(
            [this](AdError e) { Add("InterstitialShowFailed:" + e.ToString()); });
        kit.InterstitialAdClosed.Subscribe([this] { Add("InterstitialClosed"); });
    }
};

class LocalAdKitTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        // Timers then advance by the same amount each frame, however fast the machine runs the
        // test.
        engine::Time::SetFixedStep(0.1f);
    }
    // The reset keeps the clocks' step: put back the one a fresh process starts with.
    void TearDown() override {
        engine::Time::SetFixedStep(std::nullopt);
        FreshProcess::TearDown();
    }

    /// Runs frames of 0.1 s for `seconds`.
    void Run(LocalAdKit& kit, float seconds) {
        // Ten frames a second, rounded to the nearest: 3.1 s gives 31 frames.
        for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5f); ++i) {
            // The clock moves first so that Update sees the new time. The fixed step supplies the
            // 0.1 s, which is why the argument can be 0.
            engine::Time::Advance(0);
            kit.Update();
        }
    }
};
}  // namespace

TEST_F(LocalAdKitTest, PlaysEveryKindOfAdFromLoadToClose) {
    LocalAdKitOptions options;
    options.LoadDelay = 1;
    options.InterstitialCloseDelay = 2;
    options.RewardedDuration = 3;
    LocalAdKit kit(options);
    EventLog events;
    // Subscribed before Init, so that no event from the first load can be missed.
    events.Listen(kit);
    kit.ValidateIntegration();
    kit.Init(AppKey);

    // A rewarded video loads on its own after the load delay.
    EXPECT_FALSE(kit.IsRewardedVideoAvailable());
    Run(kit, 1.0f);
    EXPECT_TRUE(kit.IsRewardedVideoAvailable());

    kit.LoadBanner(BannerSize::Standard(), BannerPosition::Bottom);
    kit.LoadInterstitial();
    Run(kit, 1.0f);
    EXPECT_TRUE(kit.View().BannerShown);
    EXPECT_EQ(kit.View().Banner.Height, 50);
    EXPECT_TRUE(kit.IsInterstitialReady());

    kit.ShowInterstitial();
    Run(kit, 0.1f);
    EXPECT_EQ(kit.View().Showing, AdKitView::FullScreen::Interstitial);
    // Showing uses up the loaded ad, so another one would need a load of its own.
    EXPECT_FALSE(kit.IsInterstitialReady());
    Run(kit, 2.0f);  // the close button shows, and with nobody at the screen it closes
    EXPECT_EQ(kit.View().Showing, AdKitView::FullScreen::None);

    kit.ShowRewardedVideo();
    // 31 frames: the full 3 s of the video and one more for its close.
    Run(kit, 3.1f);
    kit.DestroyBanner();
    EXPECT_FALSE(kit.View().BannerShown);

    // The video becomes unavailable as soon as it starts, and its reward comes before its close.
    // The list also shows that no second video has become available by the end of the run.
    const std::vector<std::string> expected = {
        "Available",       "BannerLoaded", "InterstitialShown", "InterstitialClosed",
        "RewardedStarted", "Unavailable",  "Rewarded:Coins",    "RewardedClosed",
    };
    EXPECT_EQ(events.Names, expected);
    EXPECT_TRUE(engine::Log::Contains("Ad kit: integration is valid", engine::LogLevel::Info));
    EXPECT_TRUE(engine::Log::Contains("****2c3d"));
    EXPECT_FALSE(engine::Log::Contains(AppKey));
}

TEST_F(LocalAdKitTest, RewardedVideoClosedEarlyEarnsNothing) {
    LocalAdKitOptions options;
    options.LoadDelay = 0;
    options.AutoClose = false;
    LocalAdKit kit(options);
    EventLog events;
    events.Listen(kit);
    kit.Init(AppKey);
    Run(kit, 0.1f);

    kit.ShowRewardedVideo();
    Run(kit, 1.0f);
    // After 1 s a video of the default length is under way but not finished, so the close below
    // falls before the reward.
    EXPECT_GT(kit.View().RewardedProgress, 0.1f);
    EXPECT_LT(kit.View().RewardedProgress, 1.0f);
    kit.CloseFullScreenAd();

    const std::vector<std::string> expected = {"Available", "RewardedStarted", "Unavailable",
                                               "RewardedClosed"};
    EXPECT_EQ(events.Names, expected);
}

TEST_F(LocalAdKitTest, InterstitialCannotBeClosedBeforeItsCloseButtonShows) {
    LocalAdKitOptions options;
    options.LoadDelay = 0;
    options.AutoClose = false;
    options.InterstitialCloseDelay = 3;
    LocalAdKit kit(options);
    kit.Init(AppKey);
    kit.LoadInterstitial();
    Run(kit, 0.1f);
    kit.ShowInterstitial();

    Run(kit, 1.0f);
    // Only 1 s of the 3 s has passed, so the call must be dropped and not remembered: once the
    // button shows, the ad is still up and takes a second call to close.
    kit.CloseFullScreenAd();
    EXPECT_EQ(kit.View().Showing, AdKitView::FullScreen::Interstitial);
    Run(kit, 2.0f);
    EXPECT_TRUE(kit.View().CloseButtonShown);
    kit.CloseFullScreenAd();
    EXPECT_EQ(kit.View().Showing, AdKitView::FullScreen::None);
}

TEST_F(LocalAdKitTest, NoFillReportsTheConfiguredFailures) {
    LocalAdKitOptions options;
    // A fill rate of 0 makes each load fail, whatever the seed.
    options.FillRate = 0;
    options.LoadDelay = 0;
    options.BannerLoadError = {"nothing to show", 7};
    LocalAdKit kit(options);
    EventLog events;
    events.Listen(kit);
    kit.Init(AppKey);

    kit.LoadBanner(BannerSize::Standard(), BannerPosition::Bottom);
    kit.LoadInterstitial();
    // Both shows are asked for before the first Update, when no ad can be ready, so they report a
    // failed show and not a failed load.
    kit.ShowInterstitial();
    kit.ShowRewardedVideo();
    Run(kit, 0.1f);

    // The events come in the order of the requests. The rewarded video that loads by itself gets
    // no fill either, but leaves no entry here.
    const std::vector<std::string> expected = {
        "BannerLoadFailed:nothing to show (code 7)",
        "InterstitialLoadFailed:No fill for interstitial (code 509)",
        "InterstitialShowFailed:Interstitial is not loaded (code 520)",
        "RewardedShowFailed:Rewarded video is not loaded (code 520)",
    };
    EXPECT_EQ(events.Names, expected);
    EXPECT_FALSE(kit.IsRewardedVideoAvailable());
}

TEST_F(LocalAdKitTest, ARetryFromAFailureHandlerWaitsForTheNextUpdate) {
    LocalAdKitOptions options;
    options.FillRate = 0;
    options.LoadDelay = 0;
    LocalAdKit kit(options);
    int failures = 0;
    kit.BannerAdLoadFailed.Subscribe([&](AdError) {
        ++failures;
        // Asks again from inside the event. With no delay, an Update that also served this new
        // request would fail and ask again without end.
        kit.LoadBanner(BannerSize::Standard(), BannerPosition::Bottom);
    });
    kit.Init(AppKey);
    kit.LoadBanner(BannerSize::Standard(), BannerPosition::Bottom);

    Run(kit, 0.3f);
    // 0.3 s is three frames with one failure each: the first request and two of the retries. The
    // third retry is still waiting.
    EXPECT_EQ(failures, 3);
}

TEST_F(LocalAdKitTest, TheSameSeedGivesTheSameFills) {
    // Builds a new kit on each call, so the draws start from the seed. One request a frame for 40
    // frames gives a text of 40 characters, 1 for a fill and 0 for a failure.
    auto fills = [this](uint64_t seed) {
        LocalAdKitOptions options;
        options.FillRate = 0.5f;
        options.LoadDelay = 0;
        options.Seed = seed;
        LocalAdKit kit(options);
        std::string pattern;
        kit.BannerAdLoaded.Subscribe([&] { pattern += '1'; });
        kit.BannerAdLoadFailed.Subscribe([&](AdError) { pattern += '0'; });
        kit.Init(AppKey);
        for (int i = 0; i < 40; ++i) {
            kit.LoadBanner(BannerSize::Standard(), BannerPosition::Bottom);
            Run(kit, 0.1f);
        }
        return pattern;
    };
    const std::string first = fills(11);
    EXPECT_EQ(first, fills(11));
    // Two different seeds could match by chance, but over 40 even draws that is about one in 2 to
    // the power of 40. The seeds are fixed, so the outcome does not vary between runs.
    EXPECT_NE(first, fills(12));
    // Roughly half filled: neither always nor never.
    EXPECT_NE(first.find('0'), std::string::npos);
    EXPECT_NE(first.find('1'), std::string::npos);
}

TEST_F(LocalAdKitTest, MalformedAppKeyLeavesTheKitUninitialisedAndQuiet) {
    LocalAdKitOptions options;
    options.LoadDelay = 0;
    LocalAdKit kit(options);
    EventLog events;
    events.Listen(kit);

    // The right length and digits but with upper-case letters, which the key check refuses.
    kit.Init("0A1B2C3D");
    kit.LoadBanner(BannerSize::Standard(), BannerPosition::Bottom);
    kit.LoadInterstitial();
    Run(kit, 1.0f);

    EXPECT_FALSE(kit.View().Initialized);
    EXPECT_TRUE(engine::Log::Contains("Ad kit: the app key '****2C3D'", engine::LogLevel::Error));
    EXPECT_FALSE(engine::Log::Contains("0A1B2C3D"));
    // The requests made after the failed Init raise nothing at all, not even a load failure.
    EXPECT_TRUE(events.Names.empty());
    EXPECT_FALSE(kit.IsRewardedVideoAvailable());
}

// A fresh build has no key: the stand-in plays with its own test key and says so once; a key given
// still wins.
TEST_F(LocalAdKitTest, NoKeyGivenPlaysWithTheTestKeyAndAGivenKeyWins) {
    for (const std::string given : {"", AppKey}) {
        // Cleared on each pass; otherwise the message about the test key from the first pass would
        // be found again in the second.
        engine::Log::ClearCapture();
        LocalAdKitOptions options;
        options.LoadDelay = 0;
        LocalAdKit kit(options);
        kit.Init(given);
        Run(kit, 1.0f);
        EXPECT_TRUE(kit.View().Initialized) << "'" << given << "'";
        EXPECT_TRUE(kit.IsRewardedVideoAvailable()) << "the x3 offer has its video";
        EXPECT_FALSE(engine::Log::Contains("Ad kit", engine::LogLevel::Error));
        const bool usedTestKey =
            engine::Log::Contains("using the local stand-in's test key", engine::LogLevel::Info);
        EXPECT_EQ(usedTestKey, given.empty());
        // The masked tail tells which of the two keys the kit really used.
        EXPECT_TRUE(engine::Log::Contains(given.empty() ? "initialised with app key ****c0de"
                                                        : "initialised with app key ****2c3d"));
    }
}

TEST_F(LocalAdKitTest, ShowAndCloseEventsCanComeFromAWorkerThread) {
    LocalAdKitOptions options;
    options.LoadDelay = 0;
    options.InterstitialCloseDelay = 0.5f;
    options.RewardedDuration = 0.5f;
    options.DeliverShowCloseOnWorker = true;
    LocalAdKit kit(options);
    EventLog events;
    events.Listen(kit);
    kit.Init(AppKey);
    kit.LoadInterstitial();
    Run(kit, 0.1f);
    kit.ShowInterstitial();
    Run(kit, 1.0f);
    kit.ShowRewardedVideo();
    Run(kit, 1.0f);

    const auto main = std::this_thread::get_id();
    int onWorker = 0;
    for (size_t i = 0; i < events.Names.size(); ++i) {
        const auto& name = events.Names[i];
        const bool showClose = name == "InterstitialShown" || name == "InterstitialClosed" ||
                               name == "RewardedStarted" || name == "RewardedClosed";
        // Compares two truths: show and close events must come from another thread, and the
        // others, such as the reward and the availability, from the thread that calls Update.
        EXPECT_EQ(events.Threads[i] != main, showClose) << name;
        onWorker += showClose ? 1 : 0;
    }
    // One each of shown, closed, started and closed. Without this count the loop would also pass
    // on an empty log.
    EXPECT_EQ(onWorker, 4);
}

TEST(KitEvent, AHandlerRemovedDuringARaiseIsNotCalled) {
    Event<int> event;
    std::vector<std::string> calls;
    // Declared ahead because the first handler captures it by reference; its value is filled in by
    // the second Subscribe, before anything is raised.
    Event<int>::Token second = 0;
    const auto first = event.Subscribe([&](int) {
        calls.push_back("first");
        event.Unsubscribe(second);
        event.Subscribe([&](int) { calls.push_back("late"); });
    });
    second = event.Subscribe([&](int) { calls.push_back("second"); });

    event.Raise(1);
    // During the first raise the first handler removes the second and adds another. The removed
    // one is no longer called, and the added one has to wait for the next raise.
    EXPECT_EQ(calls, std::vector<std::string>{"first"});
    event.Unsubscribe(first);
    event.Raise(2);
    // With the first handler gone, the second raise reaches only the one added during the first,
    // so "late" appears once.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}
