/*
 * Shows the placeholder ads in a real window and checks them by the pixels of captured frames, by
 * UI lookups and, in the last test, by a mouse click sent from another process. The fixture sets
 * up a camera with a flat background, a kit that loads without delay and leaves closing to the
 * user, and the overlay. Each test then asks the kit for an ad, runs frames and looks at fixed
 * points of the window. The saved pictures take no part in the checks on colour.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui.h"
#include "kits/ads/ad_overlay.h"
#include "kits/ads/local_ad_kit.h"
#include "tests/window/window_fixture.h"

namespace engine::testing {

namespace {

// The placeholder ads in a real window: drawn over the game, where they stand, in their colors.
class AdOverlayWindow : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // A skip or a fatal failure in the base set-up returns only from that function, so it has
        // to be looked up here before the window is used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // A plain sky-blue background stands in for the level.
        auto& camera = GameObject::Create("Camera").AddComponent<Camera>();
        camera.BackgroundColor = {0.45f, 0.70f, 0.95f, 1.0f};
        kits::LocalAdKitOptions options;
        options.LoadDelay = 0;
        options.AutoClose = false;
        options.InterstitialCloseDelay = 1.0f;
        options.RewardedDuration = 4.0f;
        kit = std::make_shared<kits::LocalAdKit>(options);
        kit->Init("0123abcd");
        kits::AdOverlay::Create(kit);
        loop.RunFrame();
    }
    void RunFor(float seconds) {
        // Drops any part of a frame, so waits are given a margin: 1.2 s is 72 frames against a
        // close delay of 1 s.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            loop.RunFrame();
        }
    }
    /// Keeps a picture of the window beside the build for a person to look at.
    void Keep(const char* name) {
        // The hook is set for one frame and cleared right after it; left in place, it would write
        // the file again on later frames.
        host->AfterDraw = [this, name] {
            const auto path = std::filesystem::path(SPELLDASH_BINARY_DIR) / name;
            std::string error;
            EXPECT_TRUE(host->SaveScreenshot(path.string(), &error)) << error;
        };
        loop.RunFrame();
        host->AfterDraw = nullptr;
    }

    std::shared_ptr<kits::LocalAdKit> kit;
};

// Each channel is compared by itself, so a colour 12 off in all three still counts as near.
bool Near(glm::ivec3 a, glm::ivec3 b, int tolerance = 12) {
    const glm::ivec3 d = glm::abs(a - b);
    return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

TEST_F(AdOverlayWindow, TheBannerAndTheInterstitialAreDrawnOverTheGame) {
    // The background is sampled before any ad is up, so later comparisons do not depend on how the
    // camera's colour turns into pixel values.
    const glm::ivec3 sky = Pixel(Capture(), {270, 900});

    kit->LoadBanner(kits::BannerSize::Standard(), kits::BannerPosition::Bottom);
    RunFor(0.1f);
    Keep("ad_banner.png");
    auto withBanner = Capture();
    // 320 x 50 dp: 480 x 75 window units, centred on the bottom edge.
    EXPECT_TRUE(Near(Pixel(withBanner, {400, 950}), {247, 247, 242})) << "the banner's paper";
    EXPECT_TRUE(Near(Pixel(withBanner, {20, 950}), sky)) << "beside the banner the game shows";
    EXPECT_TRUE(Near(Pixel(withBanner, {270, 860}), sky)) << "above the banner the game shows";

    kit->LoadInterstitial();
    RunFor(0.1f);
    kit->ShowInterstitial();
    RunFor(0.2f);
    auto early = Capture();
    EXPECT_FALSE(Ui::FindClickable("AdClose").has_value());
    const glm::ivec3 veiled = Pixel(early, {10, 10});
    // The three channels are summed, so the veil has to take away about two thirds of the
    // brightness or more.
    EXPECT_LT(veiled.x + veiled.y + veiled.z, (sky.x + sky.y + sky.z) / 3) << "the game is veiled";
    EXPECT_TRUE(Near(Pixel(early, {70, 790}), {247, 247, 242})) << "the card's paper over the middle";

    RunFor(1.0f);
    Keep("ad_interstitial.png");
    auto close = Ui::FindClickable("AdClose");
    ASSERT_TRUE(close.has_value());
    auto late = Capture();
    EXPECT_GT(Changed(early, late, close->ScreenPosition, 20), 100) << "the close button is drawn";
}

TEST_F(AdOverlayWindow, TheRewardedVideoFillsItsProgressBar) {
    RunFor(0.1f);
    ASSERT_TRUE(kit->IsRewardedVideoAvailable());
    kit->ShowRewardedVideo();
    RunFor(0.2f);
    auto start = Capture();
    RunFor(2.0f);
    Keep("ad_rewarded.png");
    auto half = Capture();
    // The bar runs 390 window units across the card under the picture; half of it is filled.
    const glm::ivec3 green{77, 191, 102}, grey{217, 219, 224};
    // Taken as centred in the 540-wide window, the bar runs from x 75 to 465. After 0.2 s of 4 s
    // it is filled to about x 95, short of 120; after some 2.2 s to about 290, past 240 but short
    // of 330.
    EXPECT_TRUE(Near(Pixel(start, {120, 677}), grey)) << "empty at the start";
    EXPECT_TRUE(Near(Pixel(half, {120, 677}), green));
    EXPECT_TRUE(Near(Pixel(half, {240, 677}), green));
    EXPECT_TRUE(Near(Pixel(half, {330, 677}), grey));
    EXPECT_TRUE(Ui::FindClickable("AdClose").has_value()) << "it can be closed before its end";
}

TEST_F(AdOverlayWindow, ARealClickOnTheCloseButtonClosesTheInterstitial) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "xdotool is not installed (apt-get install xdotool)";
    }
    int closed = 0;
    kit->InterstitialAdClosed.Subscribe([&] { ++closed; });
    kit->LoadInterstitial();
    RunFor(0.1f);
    kit->ShowInterstitial();
    RunFor(1.2f);
    auto close = Ui::FindClickable("AdClose");
    ASSERT_TRUE(close.has_value());
    const std::string command =
        Xdotool("mousemove --window %1 " + std::to_string(static_cast<int>(close->ScreenPosition.x)) + " " +
                std::to_string(static_cast<int>(close->ScreenPosition.y)) + " click 1");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The click arrives through the window system some time after the command returns, so frames
    // are polled with a 2 ms sleep, 240 at most, until the close is seen.
    for (int i = 0; i < 240 && closed == 0; ++i) {
        loop.RunFrame();
        usleep(2000);
    }
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(kit->View().Showing, kits::AdKitView::FullScreen::None);
}

}  // namespace

}  // namespace engine::testing
