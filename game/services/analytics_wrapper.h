#pragma once

#include <string>
#include <string_view>

#include "kits/analytics/analytics_kit.h"
#include "kits/common/kit_journal.h"

namespace game {

/// Turns level and ad milestones into events for the game-analytics kit and, when the social kit
/// reports itself initialised, for its app-event logger. Both kits are taken from the service registry
/// (`kits::IAnalyticsKit`, `kits::ISocialKit`); a kit that is not registered is skipped. Static, main
/// thread only.
class AnalyticsWrapper {
public:
    static constexpr const char* AdUnitKey = "AdUnit";
    static constexpr const char* ActionKey = "Action";
    static constexpr const char* ReasonKey = "Reason";
    static constexpr const char* PlacementKey = "Placement";
    static constexpr const char* InterstitialKey = "Interstitial";
    static constexpr const char* RewardedVideoKey = "RV";
    static constexpr const char* BannerKey = "Banner";

    /// The ad network every analytics-kit ad event names: the mediation service in use.
    static inline std::string AdNetworkName = "LocalAdMediation";

    static void LogLevelStart(int level);
    static void LogLevelFail(int level);
    static void LogLevelWin(int level);

    static void ShowInterstitial(const std::string& adUnitId);
    static void InterstitialFailed(const std::string& adUnitId, const std::string& reason);
    static void InterstitialLoaded(const std::string& adUnitId);
    static void InterstitialRequest(const std::string& adUnitId);

    static void RewardedVideoFailed(const std::string& adUnitId, const std::string& placementId,
                                    const std::string& reason);
    static void RewardedVideoReceiveAward(const std::string& adUnitId, const std::string& placementId);
    static void RewardedVideoRequest(const std::string& adUnitId);
    static void RewardedVideoStartShow(const std::string& adUnitId, const std::string& placementId);
    static void RewardedVideoLoaded(const std::string& adUnitId);

    static void BannerRequest(const std::string& adUnitId);
    static void BannerClicked(const std::string& adUnitId);
    static void BannerFailed(const std::string& adUnitId, const std::string& reason);

    static void GiveForSurvey(const std::string& place, float amount);
    static void GiveForSurveyFail(const std::string& place);

    /// "Level{0}": the level number in decimal, no leading zeros.
    static std::string LevelName(int level);

private:
    static void LevelEvent(kits::ProgressionStatus status, int level, const char* socialEvent);
    /// Clears `_eventCache`, lets `fill` set the keys in order, and logs it under `socialEvent`.
    template <class Fill>
    static void SocialAdEvent(const char* socialEvent, Fill fill);
    static void AnalyticsAdEvent(kits::AdAction action, kits::AdType type, const std::string& adUnitId);
    /// Shared by every ad operation; its contents are only valid during one call.
    static kits::ParameterList& EventCache();
};

}  // namespace game
