#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "kits/ads/ad_kit.h"

namespace kits {

/// How the local ad kit behaves; tests pin it down, a person trying the game can play with it.
struct LocalAdKitOptions {
    /// Chance in 0..1 that a load (banner, interstitial, rewarded video) finds an ad.
    float FillRate = 1;
    /// Seconds of real time a load takes before it answers.
    float LoadDelay = 1;
    /// Seeds the fill draws, so a run repeats.
    uint64_t Seed = 1;
    AdError BannerLoadError{"No fill for banner", 509};
    AdError InterstitialLoadError{"No fill for interstitial", 509};
    AdError InterstitialShowError{"Interstitial is not loaded", 520};
    AdError RewardedShowError{"Rewarded video is not loaded", 520};
    /// Seconds before the interstitial card offers its close button.
    float InterstitialCloseDelay = 3;
    /// Seconds a rewarded video plays before it earns its reward.
    float RewardedDuration = 5;
    /// Without a person at the screen (headless, tests): the interstitial closes as soon as its close
    /// button shows, and a rewarded video plays to its end and closes.
    bool AutoClose = true;
    /// Raise the show and close events (rewarded started and closed, interstitial shown and closed) from
    /// a worker thread, as kits that draw their ads in an activity of their own do.
    bool DeliverShowCloseOnWorker = false;
    /// The placement the kit reports for every rewarded video.
    AdPlacement RewardedPlacement{"Coins", 1, "DefaultRewardedVideo"};
};

/// What the local ad kit shows at this moment.
struct AdKitView {
    enum class FullScreen { None, Interstitial, RewardedVideo };

    bool Initialized = false;
    bool BannerShown = false;
    BannerSize Banner;
    BannerPosition Position = BannerPosition::Bottom;
    bool BannerLoading = false;
    bool InterstitialReady = false;
    bool InterstitialLoading = false;
    bool RewardedAvailable = false;
    FullScreen Showing = FullScreen::None;
    /// Seconds the full-screen ad has been up.
    float ShownFor = 0;
    bool CloseButtonShown = false;
    /// Share of the rewarded video played, 0..1.
    float RewardedProgress = 0;
    bool RewardEarned = false;

    nlohmann::json ToJson() const;
};

const char* ToString(AdKitView::FullScreen showing);

/// Draws what the local ad kit shows and passes the player's clicks back to it.
class IAdPresenter {
public:
    virtual ~IAdPresenter() = default;
    /// Called after every update of the kit with what it shows now.
    virtual void Present(const AdKitView& view) = 0;
};

/// Our stand-in for the ad-mediation kit. It never talks to a network: loads answer after
/// `LoadDelay` seconds of real time with a fill drawn from `FillRate`. Every event is raised from
/// `Update` (never from inside the call that caused it), on the calling thread, except the show and
/// close events when `DeliverShowCloseOnWorker` is set. `Update` must be called once a frame.
class LocalAdKit final : public IAdKit {
public:
    explicit LocalAdKit(LocalAdKitOptions options = {});
    ~LocalAdKit() override;

    void ValidateIntegration() override;
    /// An empty key (none given to the build or the environment) is replaced by TestAppKey, with one
    /// info line; a key given in another form than 8 lower-case hex characters is an error.
    void Init(std::string_view appKey) override;

    /// The stand-in's own development key, as ad networks publish test keys: used only when none is
    /// given, so a fresh build shows the placeholder ads and the rewarded offer.
    static constexpr const char* TestAppKey = "7e57c0de";
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo() override;
    void LoadBanner(BannerSize size, BannerPosition position) override;
    void DestroyBanner() override;
    bool IsInterstitialReady() override;
    void LoadInterstitial() override;
    void ShowInterstitial() override;

    /// Answers the loads that are due and plays the full-screen ad on; then presents.
    void Update();

    /// The player taps the banner.
    void ClickBanner();
    /// The player taps the close button of the full-screen ad. An interstitial closes only once its
    /// close button shows; a rewarded video can be closed at any time and then earns nothing.
    void CloseFullScreenAd();
    /// The player taps the rewarded video itself.
    void ClickRewardedVideo();

    const AdKitView& View() const { return _view; }
    const LocalAdKitOptions& Options() const { return _options; }
    LocalAdKitOptions& MutableOptions() { return _options; }
    void SetPresenter(IAdPresenter* presenter) { _presenter = presenter; }

    /// Counts of the calls the kit received, by operation name ("LoadInterstitial", ...).
    int CallCount(const std::string& operation) const;

private:
    enum class Job { Banner, Interstitial, Rewarded, Event };
    struct Pending {
        double due;
        Job job;
        std::function<void()> action;
    };

    void Schedule(double delay, Job job, std::function<void()> action);
    void Cancel(Job job);
    bool Filled();
    void LoadRewardedVideo();
    void EndFullScreenAd();
    /// Raises a show or close event on the worker thread when asked to, otherwise here.
    void RaiseShowClose(Event<>& event);
    void Count(const std::string& operation);
    bool RefuseUninitialised(const char* operation);

    LocalAdKitOptions _options;
    AdKitView _view;
    IAdPresenter* _presenter = nullptr;
    std::vector<Pending> _pending;
    uint64_t _randomState;
    double _fullScreenStart = 0;
    std::map<std::string, int> _calls;
};

}  // namespace kits
