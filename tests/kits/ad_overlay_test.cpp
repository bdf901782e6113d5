/*
 * Drives the placeholder ads on a headless host and checks them through the same pointer path a
 * real touch takes. The fixture attaches a host to a frame loop, and MakeKit adds a local ad kit
 * with the overlay that presents it. A test asks the kit for an ad, runs frames, then taps at
 * window points looked up by widget name. Results are read back from the kit's view, from labels
 * and clickables in the UI, and from counters subscribed to events. MakeKit has to come before the
 * helpers that use the kit, and frames have to run between a request and its check.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/platform/frame_loop.h"
#include "engine/platform/host.h"
#include "engine/render/display.h"
#include "engine/scene/game_object.h"
#include "engine/settings/settings.h"
#include "engine/ui/ui.h"
#include "game/model/game_data.h"
#include "game/services/ad_mediation_wrapper.h"
#include "kits/ads/ad_overlay.h"
#include "kits/ads/local_ad_kit.h"
#include "tests/fresh_process.h"

namespace {

using engine::Input;
using engine::PointerEvent;
using kits::AdKitView;

// The placeholder ads on the null renderer: a headless host, so the UI lays out and takes the
// pointer exactly as in the window, with nothing drawn.
class AdOverlayTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        engine::Log::SetEcho(false);
        engine::HostOptions options;
        options.Headless = true;
        host = engine::Host::Create(options, nullptr);
        host->Attach(loop);
    }
    void TearDown() override {
        // The host goes before the base class tears down. The loop and the kit are plain members
        // and last until the fixture itself is destroyed.
        host.reset();
        FreshProcess::TearDown();
    }

    /// A kit with a person at the screen: full-screen ads wait for the close button.
    void MakeKit(float closeDelay = 2.0f, float rewardedDuration = 3.0f) {
        kits::LocalAdKitOptions options;
        // With no load delay an ad is ready within the few frames the helpers run.
        options.LoadDelay = 0;
        options.AutoClose = false;
        options.InterstitialCloseDelay = closeDelay;
        options.RewardedDuration = rewardedDuration;
        kit = std::make_shared<kits::LocalAdKit>(options);
        // Eight lowercase hex digits, the form the key check accepts. A malformed key would leave
        // the kit uninitialised and its loads without any event.
        kit->Init("0123abcd");
        overlay = &kits::AdOverlay::Create(kit);
        // Six frames, in which the rewarded video that loads by itself becomes available; the
        // rewarded test relies on this.
        RunFor(0.1f);
    }
    void RunFor(float seconds) {
        // The added half rounds to the nearest frame at 60 a second: 0.05 s gives 3 frames and 0.1
        // s gives 6, even if the product lands just under the whole number.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            loop.RunFrame();
        }
    }
    /// A press and a release at a window point, over three frames.
    void Tap(glm::vec2 at) {
        // Press and release get a frame each so the UI sees two separate states; the third frame
        // lets the result of the click settle before the caller checks it.
        Input::Inject({PointerEvent::Kind::Down, at});
        loop.RunFrame();
        Input::Inject({PointerEvent::Kind::Up, at});
        loop.RunFrame();
        loop.RunFrame();
    }
    // Empty when no clickable has that name, so tests use it both to aim a tap and to assert that
    // a button is absent.
    std::optional<glm::vec2> Where(const char* name) {
        auto target = engine::Ui::FindClickable(name);
        return target ? std::optional<glm::vec2>(target->ScreenPosition) : std::nullopt;
    }
    // A failed ASSERT returns from this helper only: the failure is recorded, but the calling test
    // carries on.
    void ShowInterstitial() {
        kit->LoadInterstitial();
        RunFor(0.05f);
        ASSERT_TRUE(kit->IsInterstitialReady());
        kit->ShowInterstitial();
        loop.RunFrame();
        ASSERT_EQ(kit->View().Showing, AdKitView::FullScreen::Interstitial);
    }

    // Declared ahead of the host that is attached to it. Members are destroyed in reverse order,
    // so the loop still exists while the host goes.
    engine::FrameLoop loop;
    std::unique_ptr<engine::Host> host;
    std::shared_ptr<kits::LocalAdKit> kit;
    kits::AdOverlay* overlay = nullptr;
};

TEST_F(AdOverlayTest, TheInterstitialCloseButtonWorksOnlyAfterItsDelay) {
    MakeKit(2.0f);
    int closed = 0;
    kit->InterstitialAdClosed.Subscribe([&] { ++closed; });
    ShowInterstitial();

    EXPECT_FALSE(Where("AdClose").has_value()) << "no close button before its delay";
    // The pointer is read again after the delay, so the overlay has to update this label in place
    // and not rebuild it while the card is up.
    auto* note = engine::Ui::FindLabel("AdNote");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->Text, "You can close this ad in 2 s");
    // Taps on the card, and where the close button will be, do nothing yet.
    Tap({270, 480});
    // Works out to (460, 195): 80 in from the right edge, and 40 below the top of a 650-high box
    // centred in the window, whose top is at 480 - 325 = 155.
    Tap({540 - 80, 480 - 650 * 0.5f + 40});
    EXPECT_EQ(kit->View().Showing, AdKitView::FullScreen::Interstitial);

    // The frames run by the checks above count towards the delay too, so these 120 take it past 2
    // s.
    RunFor(2.0f);
    ASSERT_TRUE(kit->View().CloseButtonShown);
    EXPECT_EQ(note->Text, "You can close this ad");
    auto close = Where("AdClose");
    ASSERT_TRUE(close.has_value());
    EXPECT_EQ(closed, 0) << "with a person at the screen the ad waits for the tap";
    Tap(*close);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(kit->View().Showing, AdKitView::FullScreen::None);
    EXPECT_FALSE(engine::Ui::FindLabel("AdNote")) << "the card is gone";
}

TEST_F(AdOverlayTest, NoPressReachesWhatIsBelowWhileAFullScreenAdShows) {
    MakeKit(0.5f);
    // The game's own UI: a button over the whole window.
    auto& canvas = engine::GameObject::Create("GameCanvas").AddComponent<engine::Canvas>();
    engine::GameObject& object = engine::GameObject::Create("Play", &canvas.GetTransform());
    // Stretched over the whole canvas, so a press that got past the ad at any of the points below
    // would raise the counter.
    object.AddComponent<engine::RectTransform>().Stretch();
    object.AddComponent<engine::Image>();
    int played = 0;
    object.AddComponent<engine::Button>().AddListener([&] { ++played; });

    ShowInterstitial();
    // The centre lies on the card; the other two points are 10 units in from opposite corners,
    // where there is only the veil.
    for (glm::vec2 at : {glm::vec2(270, 480), glm::vec2(10, 10), glm::vec2(530, 950)}) {
        Input::Inject({PointerEvent::Kind::Down, at});
        loop.RunFrame();
        // The game's button covers these points as well, so it is the count after the loop that
        // tells who took the press.
        EXPECT_TRUE(engine::Ui::PointerOverUI()) << "the veil covers " << at.x << "," << at.y;
        Input::Inject({PointerEvent::Kind::Up, at});
        loop.RunFrame();
    }
    EXPECT_EQ(played, 0);

    // These 0.6 s outlast the 0.5 s delay by themselves. Where gives an empty optional before the
    // button shows, and it is dereferenced on the next line unchecked.
    RunFor(0.6f);
    Tap(*Where("AdClose"));
    ASSERT_EQ(kit->View().Showing, AdKitView::FullScreen::None);
    Tap({270, 480});
    EXPECT_EQ(played, 1) << "once the ad is closed the game takes presses again";
}

TEST_F(AdOverlayTest, TheBannerSitsAtTheBottomAtItsStandardSizeAndTakesItsTaps) {
    MakeKit();
    auto& canvas = engine::GameObject::Create("GameCanvas").AddComponent<engine::Canvas>();
    engine::GameObject& object = engine::GameObject::Create("Play", &canvas.GetTransform());
    object.AddComponent<engine::RectTransform>().Stretch();
    object.AddComponent<engine::Image>();
    int played = 0;
    object.AddComponent<engine::Button>().AddListener([&] { ++played; });
    int clicked = 0;
    kit->BannerAdClicked.Subscribe([&] { ++clicked; });

    EXPECT_FALSE(Where("AdBanner").has_value());
    kit->LoadBanner(kits::BannerSize::Standard(), kits::BannerPosition::Bottom);
    RunFor(0.05f);
    ASSERT_TRUE(Where("AdBanner").has_value());
    auto rect = engine::Ui::ScreenRect(engine::Ui::FindClickable("AdBanner")->Widget->GetGameObject());
    ASSERT_TRUE(rect.has_value());
    // 320 x 50 dp at 3 layout units a dp, on a canvas scaled 0.5 in the 540 x 960 window.
    EXPECT_NEAR(rect->Size().x, 480.0f, 0.01f);
    EXPECT_NEAR(rect->Size().y, 75.0f, 0.01f);
    EXPECT_NEAR(rect->Max.y, 960.0f, 0.01f);
    EXPECT_NEAR(rect->Center().x, 270.0f, 0.01f);
    EXPECT_NE(engine::Ui::FindLabel("AdBannerText"), nullptr);
    EXPECT_EQ(engine::Ui::FindLabel("AdBannerText")->Text, "Test ad: banner 320 x 50");

    Tap(rect->Center());
    loop.RunFrame();
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(played, 0) << "a tap on the banner is the banner's";
    Tap({270, 300});
    EXPECT_EQ(played, 1) << "above the banner the game takes the tap";

    kit->DestroyBanner();
    loop.RunFrame();
    EXPECT_FALSE(Where("AdBanner").has_value());
}

// The rewarded video through the wrapper, as the win screen's x3 offer plays it: closed early it
// answers no, played to its end yes; once each, and the request lets go of the kit's events.
struct RewardedCase {
    const char* What;
    // Seconds on top of the first second that each case plays: 0 closes at about 1 s, 2.5 at about
    // 3.5 s, past the 3 s duration.
    float CloseAfter;
    bool Expected;
};

class RewardedOverlay : public AdOverlayTest, public ::testing::WithParamInterface<RewardedCase> {};

TEST_P(RewardedOverlay, AnswersOnceWhenItsCloseButtonIsTapped) {
    const RewardedCase& c = GetParam();
    MakeKit(2.0f, 3.0f);
    engine::Settings::OpenInMemory();
    auto gameData = std::make_shared<game::GameData>();
    engine::Services::Set(gameData);
    auto wrapper = std::make_shared<game::AdMediationWrapper>(kit, "0123abcd");
    wrapper->ScreenDpi = [] { return 0.0f; };
    wrapper->Init();
    ASSERT_TRUE(wrapper->HasRewarded());

    // A list and not a flag, so that a second answer shows up as well as a wrong one.
    std::vector<bool> answers;
    auto subscription =
        wrapper->ShowRewarded("X3Reward").Subscribe([&](bool yes) { answers.push_back(yes); });
    loop.RunFrame();
    ASSERT_EQ(kit->View().Showing, AdKitView::FullScreen::RewardedVideo);
    EXPECT_TRUE(Where("AdClose").has_value()) << "a rewarded video can be closed at once";

    RunFor(1.0f);
    // About 1 s of 3 s is 0.33; the bounds leave room for the extra frames around it.
    const float progress = kit->View().RewardedProgress;
    EXPECT_GT(progress, 0.2f);
    EXPECT_LT(progress, 0.5f);
    EXPECT_EQ(engine::Ui::FindLabel("AdNote")->Text, "Reward in 2 s: closing now earns nothing");

    RunFor(c.CloseAfter);
    // Played to its end, the video may have earned its yes before the close; in the early case the
    // list must still be empty.
    EXPECT_TRUE(answers.empty() || c.Expected) << "no answer before the close unless the reward came";
    Tap(*Where("AdClose"));
    RunFor(0.1f);
    EXPECT_EQ(answers, std::vector<bool>{c.Expected}) << c.What;
    EXPECT_EQ(kit->View().Showing, AdKitView::FullScreen::None);
    // A finished request that kept its own subscription would make this 2.
    EXPECT_EQ(kit->RewardedVideoRewarded.HandlerCount(), 1u) << "only the wrapper's own handler is left";
    EXPECT_EQ(kit->RewardedVideoClosed.HandlerCount(), 1u);

    // The next video's reward does not reach the finished request.
    RunFor(0.1f);
    auto again = wrapper->ShowRewarded("X3Reward").Subscribe([](bool) {});
    // 210 frames take the second 3 s video past its end, so its reward has come by the time the
    // first list is checked again.
    RunFor(3.5f);
    EXPECT_EQ(answers.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Kit, RewardedOverlay,
                         ::testing::Values(RewardedCase{"closed after 1 s of 3", 0.0f, false},
                                           RewardedCase{"played to its end", 2.5f, true}),
                         [](const auto& info) {
                             // Names come from Expected alone, and gtest needs them unique, so a
                             // third case would need another naming rule.
                             return info.param.Expected ? "PlayedToItsEnd" : "ClosedEarly";
                         });

}  // namespace
