#pragma once

#include <string>
#include <string_view>

#include "kits/common/event.h"

namespace kits {

/// What a rewarded video pays, as the ad kit reports it with its clicked and rewarded events.
struct AdPlacement {
    std::string RewardName;
    int RewardAmount = 0;
    std::string PlacementName;
};

/// A failure reported by the ad kit.
struct AdError {
    std::string Description;
    int Code = 0;

    /// The text form passed on as a failure reason: "Description (code N)".
    std::string ToString() const;
};

/// A banner's size in density-independent pixels (160 dp make an inch).
struct BannerSize {
    int Width = 320;
    int Height = 50;

    /// The kit's standard banner: 320 x 50 dp.
    static constexpr BannerSize Standard() { return {320, 50}; }
};

enum class BannerPosition { Top, Bottom };

/// The ad-mediation kit as the game uses it: interstitials, one banner and rewarded videos, and the
/// thirteen events it raises. Which thread raises the events is the kit's business; see each kit.
class IAdKit {
public:
    virtual ~IAdKit() = default;

    /// A diagnostic of the kit's integration, written to the log.
    virtual void ValidateIntegration() = 0;
    virtual void Init(std::string_view appKey) = 0;

    virtual bool IsRewardedVideoAvailable() = 0;
    /// Shows a rewarded video; the outcome comes as events.
    virtual void ShowRewardedVideo() = 0;

    virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
    virtual void DestroyBanner() = 0;

    virtual bool IsInterstitialReady() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void ShowInterstitial() = 0;

    Event<AdPlacement> RewardedVideoClicked;
    Event<bool> RewardedVideoAvailabilityChanged;
    Event<AdPlacement> RewardedVideoRewarded;
    Event<AdError> RewardedVideoShowFailed;
    Event<> RewardedVideoClosed;
    Event<> RewardedVideoStarted;
    Event<> BannerAdLoaded;
    Event<AdError> BannerAdLoadFailed;
    Event<> BannerAdClicked;
    Event<AdError> InterstitialAdLoadFailed;
    Event<> InterstitialAdShowSucceeded;
    Event<AdError> InterstitialAdShowFailed;
    Event<> InterstitialAdClosed;
};

}  // namespace kits
