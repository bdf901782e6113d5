/*
 * Passes the game's ad calls down to the kit and turns the kit's events into analytics reports,
 * volume changes and follow-up requests. Init connects the lasting handlers and the destructor
 * removes them. Interstitials run in a loop: a close, a failed load or a failed show leads back to
 * RequestInterstitial, which does its own pacing. A rewarded video adds handlers for its one
 * request beside the lasting ones. A failed banner load comes back through a timer with a growing
 * delay.
 */
#include "game/services/ad_mediation_wrapper.h"

#include <fmt/format.h>

#include <algorithm>
#include <cassert>
#include <exception>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/flow/main_thread.h"
#include "engine/flow/timer.h"
#include "game/model/game_data.h"
#include "game/persistence/progress.h"
#include "game/services/analytics_wrapper.h"
#include "kits/ads/screen_density.h"

namespace game {

namespace {
constexpr const char* Interstitial = AnalyticsWrapper::InterstitialKey;
constexpr const char* RewardedVideo = AnalyticsWrapper::RewardedVideoKey;
constexpr const char* Banner = AnalyticsWrapper::BannerKey;

// Clock for the spacing between full-screen ads, while GameTimeNow paces the interstitial
// requests. A stamp taken from one clock must not be compared with the other.
float RealTimeNow() {
    return static_cast<float>(engine::Time::RealtimeSinceStartup());
}
float GameTimeNow() {
    return static_cast<float>(engine::Time::GameTime());
}

/// Subscribes `handler` and returns what removes it again.
template <class Event, class Handler>
std::function<void()> Listen(Event& event, Handler handler) {
    // The returned function holds the event by reference, so it must not be called after the kit
    // that owns the event is gone.
    const auto token = event.Subscribe(std::move(handler));
    return [&event, token] { event.Unsubscribe(token); };
}
}  // namespace

AdMediationWrapper::AdMediationWrapper(std::shared_ptr<kits::IAdKit> kit, std::string appKey)
    : ScreenDpi(kits::ScreenDensityDpi), _kit(std::move(kit)), _appKey(std::move(appKey)) {
    assert(_kit && "AdMediationWrapper needs an ad kit");
    Name = "AdMediationWrapper";
}

// The handlers capture a bare `this` and the kit is shared, so it can outlive the wrapper. Members
// are destroyed after this body, so `_kit` still holds the events while they are unsubscribed.
AdMediationWrapper::~AdMediationWrapper() {
    for (auto& unsubscribe : _unsubscribe) {
        unsubscribe();
    }
}

// Call it once: a second call would subscribe each handler again and double the analytics reports.
void AdMediationWrapper::Init() {
    _kit->ValidateIntegration();
    _kit->Init(_appKey);

    auto& kit = *_kit;
    _unsubscribe.push_back(
        Listen(kit.RewardedVideoClicked, [this](kits::AdPlacement p) { OnRewardedVideoClicked(p); }));
    _unsubscribe.push_back(Listen(kit.RewardedVideoAvailabilityChanged, [this](bool available) {
        OnRewardedVideoAvailabilityChangedEvent(available);
    }));
    _unsubscribe.push_back(
        Listen(kit.RewardedVideoRewarded, [this](kits::AdPlacement p) { OnRewardedVideoRewarded(p); }));
    _unsubscribe.push_back(
        Listen(kit.RewardedVideoShowFailed, [this](kits::AdError e) { OnRewardedVideoFailed(e); }));
    _unsubscribe.push_back(Listen(kit.RewardedVideoClosed, [this] { OnRewardedVideoClosed(); }));
    _unsubscribe.push_back(Listen(kit.RewardedVideoStarted, [this] { OnRewardedStarted(); }));
    _unsubscribe.push_back(Listen(kit.BannerAdLoaded, [this] { OnBannerAdLoaded(); }));
    _unsubscribe.push_back(
        Listen(kit.BannerAdLoadFailed, [this](kits::AdError e) { OnBannerAdLoadFailed(e); }));
    _unsubscribe.push_back(Listen(kit.BannerAdClicked, [this] { OnBannerAdClicked(); }));
    _unsubscribe.push_back(
        Listen(kit.InterstitialAdLoadFailed, [this](kits::AdError e) { OnInterstitialAdLoadFailed(e); }));
    _unsubscribe.push_back(
        Listen(kit.InterstitialAdShowSucceeded, [this] { OnInterstitialAdShowSucceeded(); }));
    _unsubscribe.push_back(
        Listen(kit.InterstitialAdShowFailed, [this](kits::AdError e) { OnInterstitialAdShowFailed(e); }));
    _unsubscribe.push_back(Listen(kit.InterstitialAdClosed, [this] { OnInterstitialClosed(); }));

    // A missing panel is only logged, because ShowBackBanner looks for one again at its next call.
    if (CurrentBannerBack() == nullptr) {
        engine::Log::Error("Banner Back is not set");
    }
}

bool AdMediationWrapper::HasRewarded() {
    return _kit->IsRewardedVideoAvailable();
}

engine::Single<bool> AdMediationWrapper::ShowRewarded(const std::string& placementId) {
    // Checked when the method is called, not when the result is subscribed to. This path reports
    // the failure and answers no without touching the kit.
    if (!HasRewarded()) {
        engine::Log::Info("No rewarded video");
        AnalyticsWrapper::RewardedVideoFailed(RewardedVideo, placementId, "Rewarded video is not ready");
        return engine::Single<bool>::Just(false);
    }
    // The work below runs at subscription, which may come after the wrapper is gone. It therefore
    // holds a Ref it can test and its own share of the kit, not `this`.
    engine::Ref<AdMediationWrapper> self(this);
    std::shared_ptr<kits::IAdKit> kit = _kit;
    return engine::Single<bool>::Defer([self, kit, placementId](const engine::Single<bool>::Emitter& answer) {
        // The three per-request handlers go away together when the request answers or is dropped.
        answer.OnDispose(
            Listen(kit->RewardedVideoRewarded, [answer, placementId](kits::AdPlacement placement) {
                AnalyticsWrapper::RewardedVideoReceiveAward(RewardedVideo, placementId);
                answer.Succeed(true);
                engine::Log::Info("Receive award: " + placement.PlacementName);
            }));
        answer.OnDispose(Listen(kit->RewardedVideoShowFailed, [answer, placementId](kits::AdError error) {
            engine::Log::Warning(
                fmt::format("Rewarded failed: {0} Reason: {1}", error.Code, error.ToString()));
            AnalyticsWrapper::RewardedVideoFailed(RewardedVideo, placementId, error.ToString());
            answer.Succeed(false);
        }));
        // A video closed before it earned its reward gets neither event above; it answers no so that
        // the caller is never left waiting. The close may come from the kit's thread, and a kit may
        // send its reward just after the close: the answer is given on the main thread, where a reward
        // that came in the meantime has already answered yes.
        answer.OnDispose(Listen(kit->RewardedVideoClosed, [answer, placementId] {
            engine::MainThread::Post([answer, placementId] {
                // Already disposed after an earlier yes or no, or once the subscriber has dropped
                // the request.
                if (!answer.Disposed()) {
                    engine::Log::Info("Rewarded video closed before its reward: " + placementId);
                    answer.Succeed(false);
                }
            });
        }));

        // The show starts only after the handlers are in place, so an event raised inside
        // ShowRewardedVideo still finds them.
        engine::Log::Info("Start rewarded video");
        if (self) {
            // A rewarded video counts as a full-screen ad, so ShowInterstitial stays quiet for the
            // next 30 s.
            self->_lastInterstitialTime = RealTimeNow();
        }
        AnalyticsWrapper::RewardedVideoStartShow(RewardedVideo, placementId);
        kit->ShowRewardedVideo();
    });
}

void AdMediationWrapper::ShowBanner() {
    // Drops a waiting retry, which would otherwise load a second time after this call.
    _bannerRetry.Cancel();
    _kit->LoadBanner(kits::BannerSize::Standard(), kits::BannerPosition::Bottom);
}

void AdMediationWrapper::HideBanner() {
    // Cancelled before the early return: after a failed load no banner is up, yet a retry may be
    // waiting that would bring one back.
    _bannerRetry.Cancel();
    if (!_bannerWasLoaded) {
        return;
    }
    ShowBackBanner(false);
    _bannerWasLoaded = false;
    _kit->DestroyBanner();
    engine::Log::Info("hide banner");
}

void AdMediationWrapper::RequestInterstitial() {
    if (_kit->IsInterstitialReady()) {
        return;
    }
    const float elapsed = GameTimeNow() - _lastInterstitialRequestTime;
    // One timer at most is waiting; further requests are covered by it.
    if (_hasDelayedInterstitialRequest) {
        return;
    }
    // The start value of -1000 lets the first request through at once.
    if (elapsed > _interstitialRequestDelay) {
        _lastInterstitialRequestTime = GameTimeNow();
        AnalyticsWrapper::InterstitialRequest(Interstitial);
        _kit->LoadInterstitial();
        return;
    }
    _hasDelayedInterstitialRequest = true;
    // Waits out the rest of the delay. With a request at 100 s and another at 104 s, elapsed is 4
    // and the timer runs 6 s. The timer counts real time but elapsed is game time, so if the game
    // clock lagged, the repeated call finds the delay unfinished and sets another timer for what
    // remains.
    engine::Timer::AfterRealtime(
        _interstitialRequestDelay - elapsed,
        [this] {
            try {
                // Cleared before the call, which would otherwise return at the flag check and
                // leave requests blocked for good.
                _hasDelayedInterstitialRequest = false;
                RequestInterstitial();
            } catch (const std::exception& e) {
                engine::Log::Exception(e);
            }
        },
        this);
}

void AdMediationWrapper::ShowInterstitial() {
    const auto* gameData = engine::Services::Get<GameData>();
    if (gameData == nullptr || gameData->Level < 1) {
        return;
    }
    // With the last ad at 50 s, calls before 80 s do nothing and one at 80 s passes. The start
    // value of -10000 lets the first show through.
    if (RealTimeNow() < _lastInterstitialTime + InterstitialSpacing) {
        return;
    }
    if (_kit->IsInterstitialReady()) {
        _kit->ShowInterstitial();
        _lastInterstitialTime = RealTimeNow();
        return;
    }
    // The spacing stamp is left alone here, so a later call may show as soon as an ad is ready.
    RequestInterstitial();
    AnalyticsWrapper::InterstitialFailed(Interstitial, "Not Ready");
}

nlohmann::json AdMediationWrapper::Fields() const {
    // Reads the field directly, not through CurrentBannerBack, so that a dump never fetches a new
    // panel; a panel that is gone is written as null.
    nlohmann::json bannerBack = nullptr;
    if (BannerBack && BannerBack->Exists()) {
        bannerBack = {{"Active", BannerBack->Active()}, {"Height", BannerBack->Height()}};
    }
    return {{"BannerBack", bannerBack},
            {"_bannerWasLoaded", _bannerWasLoaded},
            {"_lastInterstitialTime", _lastInterstitialTime},
            {"_lastInterstitialRequestTime", _lastInterstitialRequestTime},
            {"_interstitialRequestDelay", _interstitialRequestDelay},
            {"_hasDelayedInterstitialRequest", _hasDelayedInterstitialRequest}};
}

void AdMediationWrapper::ShowBackBanner(bool state) {
    BannerBackPanel* panel = CurrentBannerBack();
    if (panel == nullptr) {
        return;
    }
    panel->SetActive(state);
    if (!state) {
        return;
    }
    const float dpi = ScreenDpi ? ScreenDpi() : 0.0f;
    // Without a density the height cannot be worked out, so the panel just switched on is hidden
    // again.
    if (dpi == 0) {
        panel->SetActive(false);
        return;
    }
    engine::Log::Info(fmt::format("Dpi: {}", dpi));
    // Converts density-independent units to pixels, where 160 dpi is one pixel per unit: at 320
    // dpi, 320 * 50 / 160 gives 100.
    panel->SetHeight(dpi * BannerHeightDp / 160.0f);
}

// The pointer belongs to `BannerBack` and may dangle once that is replaced, so fetch it for each
// use and do not store it. If the source has no panel either, the result is null and the next call
// asks again.
BannerBackPanel* AdMediationWrapper::CurrentBannerBack() {
    if ((!BannerBack || !BannerBack->Exists()) && BannerBackSource) {
        BannerBack = BannerBackSource();
    }
    return BannerBack && BannerBack->Exists() ? BannerBack.get() : nullptr;
}

void AdMediationWrapper::OnMainThread(std::function<void(AdMediationWrapper&)> work) {
    // Handlers may run on the kit's thread: only the post happens there, and nothing of the wrapper
    // is touched until the job runs on the main thread (the Ref is read there, too).
    engine::Ref<AdMediationWrapper> self(this);
    engine::MainThread::Post([self, work = std::move(work)] {
        if (self) {
            work(*self);
        }
    });
}

void AdMediationWrapper::SetGlobalVolume(float volume) {
    engine::Audio::SetMasterVolume(volume);
}

// Worked out anew from the saved setting after an ad; no volume from before the ad is kept.
float AdMediationWrapper::MusicVolume() {
    return Progress::MusicOn() ? 1.0f : 0.0f;
}

void AdMediationWrapper::OnRewardedVideoClicked(const kits::AdPlacement& placement) {
    AnalyticsWrapper::RewardedVideoStartShow(placement.RewardName, placement.PlacementName);
}

void AdMediationWrapper::OnRewardedVideoAvailabilityChangedEvent(bool available) {
    if (available) {
        AnalyticsWrapper::RewardedVideoLoaded(RewardedVideo);
    }
}

void AdMediationWrapper::OnRewardedVideoRewarded(const kits::AdPlacement&) {
    // Each request listens for its own reward (ShowRewarded).
}

void AdMediationWrapper::OnRewardedVideoFailed(const kits::AdError&) {
    // Each request listens for its own failure (ShowRewarded).
}

// Separate from the handlers in ShowRewarded, so the volume comes back even when the request was
// dropped.
void AdMediationWrapper::OnRewardedVideoClosed() {
    OnMainThread([](AdMediationWrapper&) { SetGlobalVolume(MusicVolume()); });
}

void AdMediationWrapper::OnRewardedStarted() {
    OnMainThread([](AdMediationWrapper&) { SetGlobalVolume(0); });
}

void AdMediationWrapper::OnBannerAdLoaded() {
    _bannerWasLoaded = true;
    // The next failure starts again from the shortest delay.
    _bannerRetryDelay = 0;
    engine::Log::Info("Banner loaded");
    ShowBackBanner(true);
}

void AdMediationWrapper::OnBannerAdLoadFailed(const kits::AdError& error) {
    _bannerWasLoaded = false;
    engine::Log::Warning(fmt::format("Ad failed. Reason:{0}", error.ToString()));
    ShowBackBanner(false);
    AnalyticsWrapper::BannerFailed(Banner, error.ToString());
    // Successive failures wait 1, 2, 4, 8, 16 and 32 s, then 60 s, as 64 is cut to the limit.
    _bannerRetryDelay =
        _bannerRetryDelay <= 0 ? BannerRetryFirst : std::min(2 * _bannerRetryDelay, BannerRetryLongest);
    _bannerRetry.Cancel();
    _bannerRetry = engine::Timer::AfterRealtime(
        _bannerRetryDelay, [this] { ShowBanner(); }, this);
}

void AdMediationWrapper::OnBannerAdClicked() {
    AnalyticsWrapper::BannerClicked(Banner);
    ShowBanner();
}

void AdMediationWrapper::OnInterstitialAdLoadFailed(const kits::AdError& error) {
    AnalyticsWrapper::InterstitialFailed(Interstitial, error.ToString());
    // Usually less than the request delay has passed, so this sets the timer instead of loading at
    // once: a failure 2 s after the request waits 8 s more.
    RequestInterstitial();
}

void AdMediationWrapper::OnInterstitialAdShowSucceeded() {
    OnMainThread([](AdMediationWrapper& self) {
        self._lastInterstitialRequestTime = GameTimeNow();
        SetGlobalVolume(0);
    });
}

void AdMediationWrapper::OnInterstitialAdShowFailed(const kits::AdError& error) {
    AnalyticsWrapper::InterstitialFailed(Interstitial, error.ToString());
    RequestInterstitial();
}

void AdMediationWrapper::OnInterstitialClosed() {
    OnMainThread([](AdMediationWrapper& self) {
        AnalyticsWrapper::ShowInterstitial(Interstitial);
        SetGlobalVolume(MusicVolume());
        // Stamped before the request, which then sees almost no time elapsed and, unless an ad is
        // ready or a timer is waiting, schedules the next load about 10 s after the close.
        self._lastInterstitialRequestTime = GameTimeNow();
        self.RequestInterstitial();
    });
}

}  // namespace game
