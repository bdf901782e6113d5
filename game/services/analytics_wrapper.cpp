/*
 * Sends each level, ad and survey milestone along two independent paths, so the absence of one kit
 * leaves the other's event intact. Level and survey calls look up both kits directly, while an ad
 * call goes through AnalyticsAdEvent first and then SocialAdEvent, whose parameters are set by a
 * small lambda at the call site. The ad events share one parameter list that is emptied and
 * refilled for each event, so two of them must not run at the same time. Events are dropped, not
 * queued, when their kit is absent or, for the social kit, not yet initialized.
 */
#include "game/services/analytics_wrapper.h"

#include <fmt/format.h>

#include "engine/core/services.h"
#include "kits/social/social_kit.h"

namespace game {

namespace {
// Folds the two unusable cases, not registered and registered but not initialized, into one null,
// so callers need a single check.
kits::ISocialKit* InitializedSocialKit() {
    auto* social = engine::Services::Get<kits::ISocialKit>();
    return social != nullptr && social->IsInitialized() ? social : nullptr;
}
}  // namespace

// Level 7 gives "Level7"; the number is not padded, so as text the names do not sort in numeric
// order: "Level10" comes before "Level2".
std::string AnalyticsWrapper::LevelName(int level) {
    return fmt::format("Level{0}", level);
}

// The list is made on the first call and lives until the process ends; it still holds the last
// event's keys until the next Clear.
kits::ParameterList& AnalyticsWrapper::EventCache() {
    static kits::ParameterList _eventCache;
    return _eventCache;
}

// The two kits get the level in different forms: for level 12 analytics receives the text
// "Level12" and the social kit the number 12. The parameter list is local, so the shared ad cache
// stays untouched.
void AnalyticsWrapper::LevelEvent(kits::ProgressionStatus status, int level, const char* socialEvent) {
    if (auto* analytics = engine::Services::Get<kits::IAnalyticsKit>()) {
        analytics->ProgressionEvent(status, LevelName(level));
    }
    if (auto* social = InitializedSocialKit()) {
        kits::ParameterList parameters;
        parameters.Set(kits::SocialNames::LevelParameter, level);
        social->LogAppEvent(socialEvent, std::nullopt, &parameters);
    }
}

void AnalyticsWrapper::AnalyticsAdEvent(kits::AdAction action, kits::AdType type,
                                        const std::string& adUnitId) {
    if (auto* analytics = engine::Services::Get<kits::IAnalyticsKit>()) {
        analytics->AdEvent(action, type, AdNetworkName, adUnitId);
    }
}

// The kit is checked before the fill runs, so no parameters are built for an event that can't be
// sent. The fill is called and finished before this returns, which is what lets the callers'
// lambdas capture their arguments by reference.
template <class Fill>
void AnalyticsWrapper::SocialAdEvent(const char* socialEvent, Fill fill) {
    auto* social = InitializedSocialKit();
    if (social == nullptr) {
        return;
    }
    auto& cache = EventCache();
    // Without this, a Placement key left by a rewarded video event would also go out with the next
    // banner event.
    cache.Clear();
    fill(cache);
    social->LogAppEvent(socialEvent, std::nullopt, &cache);
}

// The start is reported socially under the social kit's own LevelAchievedEvent name, while failing
// and winning use names spelled out here.
void AnalyticsWrapper::LogLevelStart(int level) {
    LevelEvent(kits::ProgressionStatus::Start, level, kits::SocialNames::LevelAchievedEvent);
}

void AnalyticsWrapper::LogLevelFail(int level) {
    LevelEvent(kits::ProgressionStatus::Fail, level, "FailedLevel");
}

void AnalyticsWrapper::LogLevelWin(int level) {
    LevelEvent(kits::ProgressionStatus::Complete, level, "CompletedLevel");
}

void AnalyticsWrapper::ShowInterstitial(const std::string& adUnitId) {
    AnalyticsAdEvent(kits::AdAction::Show, kits::AdType::Interstitial, adUnitId);
    SocialAdEvent(InterstitialKey, [&](kits::ParameterList& p) {
        p.Set(AdUnitKey, adUnitId);
        p.Set(ActionKey, "Show");
    });
}

// The reason reaches only the social kit; the analytics event says just that the show failed.
void AnalyticsWrapper::InterstitialFailed(const std::string& adUnitId, const std::string& reason) {
    AnalyticsAdEvent(kits::AdAction::FailedShow, kits::AdType::Interstitial, adUnitId);
    SocialAdEvent(InterstitialKey, [&](kits::ParameterList& p) {
        p.Set(AdUnitKey, adUnitId);
        p.Set(ActionKey, "Failed");
        p.Set(ReasonKey, reason);
    });
}

void AnalyticsWrapper::InterstitialLoaded(const std::string& adUnitId) {
    AnalyticsAdEvent(kits::AdAction::Loaded, kits::AdType::Interstitial, adUnitId);
    SocialAdEvent(InterstitialKey, [&](kits::ParameterList& p) {
        p.Set(AdUnitKey, adUnitId);
        p.Set(ActionKey, "Loaded");
    });
}

void AnalyticsWrapper::InterstitialRequest(const std::string& adUnitId) {
    AnalyticsAdEvent(kits::AdAction::Request, kits::AdType::Interstitial, adUnitId);
    SocialAdEvent(InterstitialKey, [&](kits::ParameterList& p) {
        p.Set(AdUnitKey, adUnitId);
        p.Set(ActionKey, "Request");
    });
}

void AnalyticsWrapper::RewardedVideoFailed(const std::string& adUnitId, const std::string& placementId,
                                           const std::string& reason) {
    AnalyticsAdEvent(kits::AdAction::FailedShow, kits::AdType::RewardedVideo, adUnitId);
    SocialAdEvent(RewardedVideoKey, [&](kits::ParameterList& p) {
        p.Set(AdUnitKey, adUnitId);
        p.Set(ActionKey, "Failed");
        p.Set(ReasonKey, reason);
        p.Set(PlacementKey, placementId);
    });
}

void AnalyticsWrapper::RewardedVideoReceiveAward(const std::string& adUnitId,
                                                 const std::string& placementId) {
    AnalyticsAdEvent(kits::AdAction::RewardReceived, kits::AdType::RewardedVideo, adUnitId);
    SocialAdEvent(RewardedVideoKey, [&](kits::ParameterList& p) {
        p.Set(AdUnitKey, adUnitId);
        p.Set(ActionKey, "AwardReceived");
        p.Set(PlacementKey, placementId);
    });
}

void AnalyticsWrapper::RewardedVideoRequest(const std::string& adUnitId) {
    AnalyticsAdEvent(kits::AdAction::Request, kits::AdType::RewardedVideo, adUnitId);
    SocialAdEvent(RewardedVideoKey, [&](kits::ParameterList& p) {
        p.Set(AdUnitKey, adUnitId);
        p.Set(ActionKey, "Request");
    });
}

void AnalyticsWrapper::RewardedVideoStartShow(const std::string& adUnitId, const std::string& placementId) {
    AnalyticsAdEvent(kits::AdAction::Show, kits::AdType::RewardedVideo, adUnitId);
    SocialAdEvent(RewardedVideoKey, [&](kits::ParameterList& p) {
        p.Set(AdUnitKey, adUnitId);
        p.Set(ActionKey, "Show");
        p.Set(PlacementKey, placementId);
    });
}

void AnalyticsWrapper::RewardedVideoLoaded(const std::string& adUnitId) {
    AnalyticsAdEvent(kits::AdAction::Loaded, kits::AdType::RewardedVideo, adUnitId);
    SocialAdEvent(RewardedVideoKey, [&](kits::ParameterList& p) {
        p.Set(AdUnitKey, adUnitId);
        p.Set(ActionKey, "Loaded");
    });
}

void AnalyticsWrapper::BannerRequest(const std::string& adUnitId) {
    AnalyticsAdEvent(kits::AdAction::Request, kits::AdType::Banner, adUnitId);
    SocialAdEvent(BannerKey, [&](kits::ParameterList& p) {
        p.Set(AdUnitKey, adUnitId);
        p.Set(ActionKey, "Request");
    });
}

void AnalyticsWrapper::BannerClicked(const std::string& adUnitId) {
    AnalyticsAdEvent(kits::AdAction::Clicked, kits::AdType::Banner, adUnitId);
    SocialAdEvent(BannerKey, [&](kits::ParameterList& p) {
        p.Set(AdUnitKey, adUnitId);
        p.Set(ActionKey, "Clicked");
    });
}

void AnalyticsWrapper::BannerFailed(const std::string& adUnitId, const std::string& reason) {
    AnalyticsAdEvent(kits::AdAction::FailedShow, kits::AdType::Banner, adUnitId);
    // The reason goes in before the action here, unlike the other failures; reports rely on the order.
    SocialAdEvent(BannerKey, [&](kits::ParameterList& p) {
        p.Set(AdUnitKey, adUnitId);
        p.Set(ReasonKey, reason);
        p.Set(ActionKey, "Failed");
    });
}

// The place is appended with no separator, so place "Shop" gives "GiveForSurveySuccessShop" in
// both kits. The amount travels as an argument of its own, with no parameter list.
void AnalyticsWrapper::GiveForSurvey(const std::string& place, float amount) {
    const std::string name = "GiveForSurveySuccess" + place;
    if (auto* analytics = engine::Services::Get<kits::IAnalyticsKit>()) {
        analytics->DesignEvent(name, amount);
    }
    if (auto* social = InitializedSocialKit()) {
        social->LogAppEvent(name, amount, nullptr);
    }
}

// A failure carries no amount: the design event has the name alone and the social event gets an
// empty optional.
void AnalyticsWrapper::GiveForSurveyFail(const std::string& place) {
    const std::string name = "GiveForSurveyFail" + place;
    if (auto* analytics = engine::Services::Get<kits::IAnalyticsKit>()) {
        analytics->DesignEvent(name);
    }
    if (auto* social = InitializedSocialKit()) {
        social->LogAppEvent(name, std::nullopt, nullptr);
    }
}

}  // namespace game
