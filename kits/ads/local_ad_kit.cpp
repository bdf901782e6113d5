/*
 * Plays the part of an ad network inside the process: loads are answered after a delay, with
 * success or failure drawn from a seeded generator. Calls change the shared _view and queue
 * actions in _pending; Update runs the actions that are due, advances the full-screen ad's clock
 * and hands the view to the presenter. Init must succeed before anything can load or show. Most
 * events are raised from Update, but closing an ad raises its event within the call itself.
 */
#include "kits/ads/local_ad_kit.h"

#include <fmt/format.h>

#include <algorithm>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "kits/common/keys.h"

namespace kits {

std::string AdError::ToString() const {
    return fmt::format("{} (code {})", Description, Code);
}

const char* ToString(AdKitView::FullScreen showing) {
    switch (showing) {
        case AdKitView::FullScreen::None:
            return "None";
        case AdKitView::FullScreen::Interstitial:
            return "Interstitial";
        case AdKitView::FullScreen::RewardedVideo:
            return "RewardedVideo";
    }
    // Reached only by a value that no case names. With no default label, compilers can warn when a
    // new enumerator is left out of the switch.
    return "?";
}

// The banner's size comes out as an array such as [320, 50]: a braced list becomes a JSON object
// only when each of its elements is a pair that starts with a string.
nlohmann::json AdKitView::ToJson() const {
    return {{"Initialized", Initialized},
            {"BannerShown", BannerShown},
            {"Banner", {Banner.Width, Banner.Height}},
            {"BannerPosition", Position == BannerPosition::Bottom ? "Bottom" : "Top"},
            {"BannerLoading", BannerLoading},
            {"InterstitialReady", InterstitialReady},
            {"InterstitialLoading", InterstitialLoading},
            {"RewardedAvailable", RewardedAvailable},
            {"Showing", kits::ToString(Showing)},
            {"ShownFor", ShownFor},
            {"CloseButtonShown", CloseButtonShown},
            {"RewardedProgress", RewardedProgress},
            {"RewardEarned", RewardEarned}};
}

// The seed is read from _options because the parameter has been moved from; this relies on
// _options being declared before _randomState. Equal seeds give equal sequences of fills and
// failures.
LocalAdKit::LocalAdKit(LocalAdKitOptions options)
    : _options(std::move(options)), _randomState(_options.Seed) {}

LocalAdKit::~LocalAdKit() = default;

void LocalAdKit::ValidateIntegration() {
    Count("ValidateIntegration");
    engine::Log::Info("Ad kit: integration is valid (local stand-in: no ad network, placeholder ads)");
}

// An empty key is replaced by the test key, which then passes through the same check as a given
// one. After a refused key Init can be called again with another; once the kit is initialised, a
// further valid call changes nothing and starts no second load.
void LocalAdKit::Init(std::string_view appKey) {
    Count("Init");
    if (appKey.empty()) {
        appKey = TestAppKey;
        engine::Log::Info(
            fmt::format("Ad kit: no app key given, using the local stand-in's test key {} "
                        "(set SPELLDASH_AD_APP_KEY or local/keys.json for a real one)",
                        MaskKey(appKey)));
    }
    if (!IsAdAppKey(appKey)) {
        engine::Log::Error(fmt::format(
            "Ad kit: the app key '{}' ({} characters) is not 8 lower-case hexadecimal characters; the kit "
            "stays uninitialised and shows no ads. Set SPELLDASH_AD_APP_KEY or local/keys.json",
            MaskKey(appKey), appKey.size()));
        return;
    }
    if (_view.Initialized) {
        return;
    }
    _view.Initialized = true;
    engine::Log::Info(fmt::format("Ad kit: initialised with app key {}", MaskKey(appKey)));
    // Like mediation kits do, the kit keeps a rewarded video loaded on its own.
    LoadRewardedVideo();
}

bool LocalAdKit::IsRewardedVideoAvailable() {
    return _view.Initialized && _view.RewardedAvailable;
}

// The view changes at once, so a second call before the next Update already finds an ad showing
// and fails. The events, failure included, are queued and never raised inside this call.
void LocalAdKit::ShowRewardedVideo() {
    Count("ShowRewardedVideo");
    if (!IsRewardedVideoAvailable() || _view.Showing != AdKitView::FullScreen::None) {
        // Copied now, so the queued event reports the error as it was set at the time of the call.
        const AdError error = _options.RewardedShowError;
        Schedule(0, Job::Event, [this, error] { RewardedVideoShowFailed.Raise(error); });
        return;
    }
    _view.RewardedAvailable = false;
    _view.Showing = AdKitView::FullScreen::RewardedVideo;
    _view.ShownFor = 0;
    _view.RewardedProgress = 0;
    _view.RewardEarned = false;
    _view.CloseButtonShown = false;
    // Update works out ShownFor from this moment on the real-time clock.
    _fullScreenStart = engine::Time::RealtimeSinceStartup();
    Schedule(0, Job::Event, [this] {
        RaiseShowClose(RewardedVideoStarted);
        RewardedVideoAvailabilityChanged.Raise(false);
    });
}

void LocalAdKit::LoadBanner(BannerSize size, BannerPosition position) {
    Count("LoadBanner");
    if (RefuseUninitialised("LoadBanner")) {
        return;
    }
    // A new load replaces one still under way; the banner on screen stays until the new one answers.
    Cancel(Job::Banner);
    _view.BannerLoading = true;
    Schedule(_options.LoadDelay, Job::Banner, [this, size, position] {
        _view.BannerLoading = false;
        if (Filled()) {
            _view.BannerShown = true;
            _view.Banner = size;
            _view.Position = position;
            BannerAdLoaded.Raise();
        } else {
            // A failed load leaves BannerShown, Banner and Position alone, so a banner already on
            // screen stays there.
            BannerAdLoadFailed.Raise(_options.BannerLoadError);
        }
    });
}

// Cancelling the pending load matters as much as hiding the banner: otherwise its answer would
// bring the banner back later. A cancelled load raises no event.
void LocalAdKit::DestroyBanner() {
    Count("DestroyBanner");
    Cancel(Job::Banner);
    _view.BannerLoading = false;
    _view.BannerShown = false;
}

bool LocalAdKit::IsInterstitialReady() {
    return _view.Initialized && _view.InterstitialReady;
}

// Holds one interstitial at a time: a call while one is loading or ready is ignored. Success
// raises no event and is seen through IsInterstitialReady; only a failure is reported.
void LocalAdKit::LoadInterstitial() {
    Count("LoadInterstitial");
    if (RefuseUninitialised("LoadInterstitial") || _view.InterstitialReady || _view.InterstitialLoading) {
        return;
    }
    _view.InterstitialLoading = true;
    Schedule(_options.LoadDelay, Job::Interstitial, [this] {
        // Cleared before the failure event, so that a handler can call LoadInterstitial again
        // straight away without being ignored.
        _view.InterstitialLoading = false;
        if (Filled()) {
            _view.InterstitialReady = true;
        } else {
            InterstitialAdLoadFailed.Raise(_options.InterstitialLoadError);
        }
    });
}

void LocalAdKit::ShowInterstitial() {
    Count("ShowInterstitial");
    if (!IsInterstitialReady() || _view.Showing != AdKitView::FullScreen::None) {
        const AdError error = _options.InterstitialShowError;
        Schedule(0, Job::Event, [this, error] { InterstitialAdShowFailed.Raise(error); });
        return;
    }
    _view.InterstitialReady = false;
    _view.Showing = AdKitView::FullScreen::Interstitial;
    _view.ShownFor = 0;
    _view.CloseButtonShown = false;
    _fullScreenStart = engine::Time::RealtimeSinceStartup();
    Schedule(0, Job::Event, [this] { RaiseShowClose(InterstitialAdShowSucceeded); });
}

// Meant to be called once a frame. Due actions run first, then the ad's clock advances, and the
// presenter comes last so that it sees the result of both.
void LocalAdKit::Update() {
    const double now = engine::Time::RealtimeSinceStartup();
    // Take what is due first: the handlers of these events may ask for new loads, which wait for the
    // next update (a banner failing with no delay would otherwise be retried in a tight loop).
    std::vector<Pending> due;
    // Moves what is due to the back and out of _pending before any action runs, as actions may add
    // to _pending and invalidate its iterators. With entries due at 1.0, 3.0 and 2.0 and now at
    // 2.5, 3.0 stays and 1.0 and 2.0 run in that order.
    auto split = std::stable_partition(_pending.begin(), _pending.end(),
                                       [now](const Pending& p) { return p.due > now; });
    std::move(split, _pending.end(), std::back_inserter(due));
    _pending.erase(split, _pending.end());
    // Stable, so actions due at the same moment run in the order they were queued.
    std::stable_sort(due.begin(), due.end(),
                     [](const Pending& a, const Pending& b) { return a.due < b.due; });
    for (auto& pending : due) {
        pending.action();
    }

    if (_view.Showing != AdKitView::FullScreen::None) {
        _view.ShownFor = static_cast<float>(now - _fullScreenStart);
        if (_view.Showing == AdKitView::FullScreen::Interstitial) {
            _view.CloseButtonShown = _view.ShownFor >= _options.InterstitialCloseDelay;
            if (_view.CloseButtonShown && _options.AutoClose) {
                EndFullScreenAd();
            }
        } else {
            // A duration of zero or less earns the reward on the first update and avoids a
            // division by zero. With 10 s, an ad shown for 4 s stands at 0.4.
            const float duration = std::max(_options.RewardedDuration, 0.0f);
            _view.RewardedProgress = duration > 0 ? std::min(1.0f, _view.ShownFor / duration) : 1.0f;
            // RewardEarned makes the reward event fire once per showing, although progress stays
            // at 1 until the ad is closed.
            if (_view.RewardedProgress >= 1 && !_view.RewardEarned) {
                _view.RewardEarned = true;
                _view.CloseButtonShown = true;
                RewardedVideoRewarded.Raise(_options.RewardedPlacement);
            }
            // RewardEarned is read again after the event: a handler that closed the ad has reset
            // it, so the ad is not ended twice.
            if (_view.RewardEarned && _options.AutoClose) {
                EndFullScreenAd();
            }
        }
    }

    if (_presenter != nullptr) {
        _presenter->Present(_view);
    }
}

void LocalAdKit::ClickBanner() {
    if (!_view.BannerShown) {
        return;
    }
    Schedule(0, Job::Event, [this] { BannerAdClicked.Raise(); });
}

// An interstitial ignores this until its close button shows. A rewarded video can end early, and
// then without a reward, since only Update raises that event at full progress.
void LocalAdKit::CloseFullScreenAd() {
    if (_view.Showing == AdKitView::FullScreen::Interstitial && !_view.CloseButtonShown) {
        return;
    }
    if (_view.Showing != AdKitView::FullScreen::None) {
        EndFullScreenAd();
    }
}

void LocalAdKit::ClickRewardedVideo() {
    if (_view.Showing != AdKitView::FullScreen::RewardedVideo) {
        return;
    }
    const AdPlacement placement = _options.RewardedPlacement;
    Schedule(0, Job::Event, [this, placement] { RewardedVideoClicked.Raise(placement); });
}

// Counts calls made, including those refused or ignored, because the operations count themselves
// before any check. Looking up an unknown name adds no entry.
int LocalAdKit::CallCount(const std::string& operation) const {
    auto it = _calls.find(operation);
    return it == _calls.end() ? 0 : it->second;
}

// Even with no delay the action waits for an Update, so callers never get its event before their
// own call returns. A negative delay counts as zero; `job` is the tag by which Cancel finds the
// entry.
void LocalAdKit::Schedule(double delay, Job job, std::function<void()> action) {
    _pending.push_back({engine::Time::RealtimeSinceStartup() + std::max(0.0, delay), job, std::move(action)});
}

// Drops the job's waiting actions without running them, so a loading flag they would have cleared
// is left to the caller, as in DestroyBanner.
void LocalAdKit::Cancel(Job job) {
    std::erase_if(_pending, [job](const Pending& p) { return p.job == job; });
}

// Decides whether a load succeeds. Each call uses up one draw, so the outcome of a load depends on
// how many loads were answered before it.
bool LocalAdKit::Filled() {
    // splitmix64: a few lines, and the same draws on every platform for a given seed.
    _randomState += 0x9E3779B97F4A7C15ull;
    uint64_t z = _randomState;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits fit a double exactly and give a draw from 0 up to, but not including, 1;
    // 2^52 gives 0.5. A FillRate of 1 therefore always fills and a FillRate of 0 never does.
    const double draw = static_cast<double>(z >> 11) / static_cast<double>(1ull << 53);
    return draw < _options.FillRate;
}

// Cancelling first keeps at most one rewarded load waiting. The retry is queued rather than
// nested, so repeated failures do not deepen the call stack.
void LocalAdKit::LoadRewardedVideo() {
    Cancel(Job::Rewarded);
    Schedule(_options.LoadDelay, Job::Rewarded, [this] {
        if (Filled()) {
            _view.RewardedAvailable = true;
            RewardedVideoAvailabilityChanged.Raise(true);
        } else {
            // No fill: try again after another load delay, as long as the game runs.
            LoadRewardedVideo();
        }
    });
}

void LocalAdKit::EndFullScreenAd() {
    const auto was = _view.Showing;
    // The view is reset before the closed event, so its handlers find no ad showing and may show
    // another at once. `was` keeps the kind, which is needed to pick the event.
    _view.Showing = AdKitView::FullScreen::None;
    _view.ShownFor = 0;
    _view.CloseButtonShown = false;
    _view.RewardedProgress = 0;
    _view.RewardEarned = false;
    if (was == AdKitView::FullScreen::Interstitial) {
        RaiseShowClose(InterstitialAdClosed);
    } else if (was == AdKitView::FullScreen::RewardedVideo) {
        RaiseShowClose(RewardedVideoClosed);
        // The next video starts loading only now, after the closed event, so none is available
        // while the handlers of that event run.
        LoadRewardedVideo();
    }
}

// Raises a show or close event on this thread or, if the option asks for it, on a worker. The
// caller waits for the worker, which keeps the reference to `event` valid, but a handler that
// itself waits for the calling thread would deadlock. An exception that leaves the worker's
// function ends the program.
void LocalAdKit::RaiseShowClose(Event<>& event) {
    if (!_options.DeliverShowCloseOnWorker) {
        event.Raise();
        return;
    }
    // Joined at once: the event still runs on another thread, and the kit's order of events stays fixed.
    std::thread worker([&event] { event.Raise(); });
    worker.join();
}

void LocalAdKit::Count(const std::string& operation) {
    ++_calls[operation];
}

// Returns true when the caller must stop. Only the load calls use it; showing an ad on an
// uninitialised kit is answered with a show-failed event instead.
bool LocalAdKit::RefuseUninitialised(const char* operation) {
    if (_view.Initialized) {
        return false;
    }
    engine::Log::Warning(fmt::format("Ad kit: {} ignored, the kit is not initialised", operation));
    return true;
}

}  // namespace kits
