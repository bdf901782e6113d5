#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/flow/single.h"
#include "engine/flow/timer.h"
#include "game/services/banner_back.h"
#include "kits/ads/ad_kit.h"

namespace game {

/// The game's only access to the ad-mediation kit: keeps an interstitial loaded and paces its shows,
/// shows and hides the bottom banner with the panel behind it, plays rewarded videos answering yes or
/// no once, mutes the game while a full-screen ad plays, and reports every step to AnalyticsWrapper.
/// One instance for the whole run, made by the start-up (InitializeAdMediation). Main thread; the kit
/// may raise its show and close events on another thread, those handlers post their work to the main
/// thread.
class AdMediationWrapper : public engine::Object {
public:
    /// `appKey` is the ad kit's app key, a setting of the build (never logged whole).
    AdMediationWrapper(std::shared_ptr<kits::IAdKit> kit, std::string appKey);
    ~AdMediationWrapper() override;
    AdMediationWrapper(const AdMediationWrapper&) = delete;
    AdMediationWrapper& operator=(const AdMediationWrapper&) = delete;

    /// The panel behind the banner, sized to the banner's height.
    std::shared_ptr<BannerBackPanel> BannerBack;
    /// Where a fresh panel comes from once `BannerBack` is gone with its screen root: each level makes
    /// its own screen root, and the banner of that level should have its own panel behind it.
    std::function<std::shared_ptr<BannerBackPanel>()> BannerBackSource;
    /// The screen density in dots per inch (0: unknown).
    std::function<float()> ScreenDpi;

    /// Validates and initialises the kit and subscribes the thirteen kit events.
    void Init();
    bool HasRewarded();
    /// Plays a rewarded video when the subscriber subscribes; answers once: yes when the reward was
    /// earned, no when there was no video, it failed, or it was closed before its end.
    engine::Single<bool> ShowRewarded(const std::string& placementId);
    /// Loads and shows a standard banner at the bottom.
    void ShowBanner();
    void HideBanner();
    /// Asks the kit for an interstitial, at most once every 10 s of game time.
    void RequestInterstitial();
    /// Shows an interstitial unless on the first level or within 30 s (real time) of the last one.
    void ShowInterstitial();

    /// The fields by name, for the state dump.
    nlohmann::json Fields() const;

    static constexpr float BannerHeightDp = 50;
    static constexpr float BannerRetryFirst = 1;
    static constexpr float BannerRetryLongest = 60;
    static constexpr float InterstitialSpacing = 30;

private:
    void ShowBackBanner(bool state);
    /// The current panel: `BannerBack` while it exists, else a fresh one from `BannerBackSource`.
    BannerBackPanel* CurrentBannerBack();
    /// Runs `work` on the main thread, at the latest in the next frame, unless the wrapper is gone.
    void OnMainThread(std::function<void(AdMediationWrapper&)> work);
    static void SetGlobalVolume(float volume);
    static float MusicVolume();

    void OnRewardedVideoClicked(const kits::AdPlacement& placement);
    void OnRewardedVideoAvailabilityChangedEvent(bool available);
    void OnRewardedVideoRewarded(const kits::AdPlacement& placement);
    void OnRewardedVideoFailed(const kits::AdError& error);
    void OnRewardedVideoClosed();
    void OnRewardedStarted();
    void OnBannerAdLoaded();
    void OnBannerAdLoadFailed(const kits::AdError& error);
    void OnBannerAdClicked();
    void OnInterstitialAdLoadFailed(const kits::AdError& error);
    void OnInterstitialAdShowSucceeded();
    void OnInterstitialAdShowFailed(const kits::AdError& error);
    void OnInterstitialClosed();

    std::shared_ptr<kits::IAdKit> _kit;
    std::string _appKey;
    std::vector<std::function<void()>> _unsubscribe;

    bool _bannerWasLoaded = false;
    /// A banner that failed to load is asked for again after this many seconds (real time), doubling
    /// from BannerRetryFirst to BannerRetryLongest with every failure; 0 until the first failure and
    /// again once a banner loads. Without fill the kit is not asked every frame.
    float _bannerRetryDelay = 0;
    engine::TimerHandle _bannerRetry;
    /// Real time of the last interstitial shown or rewarded video started.
    float _lastInterstitialTime = -10000;
    /// Game time of the last interstitial requested, shown or closed.
    float _lastInterstitialRequestTime = -1000;
    float _interstitialRequestDelay = 10;
    bool _hasDelayedInterstitialRequest = false;
};

}  // namespace game
