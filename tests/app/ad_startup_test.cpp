/*
 * Checks how ad mediation starts, how its banner follows the screen root, and in which order ads
 * and level changes happen. The tests put options, and mostly a screen root, into
 * engine::Services, call InitializeAdMediation, then take the wrapper and the local kit back out
 * of the same registry. Frames are run by hand, so a banner or a destroyed object needs its
 * RunFrame before the test looks at the result. The level-change test builds its wrapper around a
 * recording kit instead, because it needs the exact sequence of calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/kits.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/platform/frame_loop.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/settings/settings.h"
#include "game/model/configuration.h"
#include "game/model/game_data.h"
#include "game/model/ui.h"
#include "game/persistence/progress.h"
#include "game/screens/level_loading.h"
#include "game/services/ad_mediation_wrapper.h"
#include "game/services/ad_startup.h"
#include "game/services/service_startup.h"
#include "kits/ads/local_ad_kit.h"
#include "tests/fresh_process.h"

using nlohmann::json;

namespace {

// The options are registered in SetUp but read by start-up later, so a test can still change them
// through the shared pointers before it calls InitializeAdMediation, as the malformed key test
// does.
class AdStartupTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        engine::Log::SetEcho(false);
        options = std::make_shared<game::ServiceOptions>();
        options->AdAppKey = "0123abcd";
        engine::Services::Set(options);
        localKits = std::make_shared<app::LocalKitOptions>();
        // Without a load delay, a banner asked for is there after the two frames the tests run.
        localKits->AdKit.LoadDelay = 0;
        engine::Services::Set(localKits);
    }
    /// A screen root with its BannerBack object, registered as start-up does.
    game::UI& MakeScreenRoot() {
        engine::GameObject& root = engine::GameObject::Create("UI");
        auto& ui = root.AddComponent<game::UI>();
        ui.BannerBack = &engine::GameObject::Create("BannerBack", &root.GetTransform()).GetTransform();
        // Registers the component by plain pointer: it lives in its game object and goes when a
        // test destroys the root, after which a new root has to be registered.
        engine::Services::Set<game::UI>(&ui);
        return ui;
    }

    std::shared_ptr<game::ServiceOptions> options;
    std::shared_ptr<app::LocalKitOptions> localKits;
    engine::FrameLoop loop;
};

TEST_F(AdStartupTest, MakesTheWrapperOnceWithItsKitAndOverlay) {
    MakeScreenRoot();
    game::InitializeAdMediation();
    auto* wrapper = engine::Services::Get<game::AdMediationWrapper>();
    auto* kit = engine::Services::Get<kits::LocalAdKit>();
    ASSERT_NE(wrapper, nullptr);
    ASSERT_NE(kit, nullptr);
    EXPECT_TRUE(kit->View().Initialized);
    EXPECT_EQ(kit->InterstitialAdClosed.HandlerCount(), 1u);
    EXPECT_FALSE(engine::Log::Contains("Banner Back is not set"));

    // A second start must change nothing. The handler count matters as much as the pointer: a
    // second subscription would make the wrapper handle every closed interstitial twice.
    game::InitializeAdMediation();
    EXPECT_EQ(engine::Services::Get<game::AdMediationWrapper>(), wrapper) << "made once per process";
    EXPECT_EQ(kit->CallCount("Init"), 1);
    EXPECT_EQ(kit->InterstitialAdClosed.HandlerCount(), 1u);
}

TEST_F(AdStartupTest, TheAdsDumpShowsTheWrapperFieldsAndWhatTheKitShows) {
    // Before start-up the dump keeps both keys with null values, so a reader can tell "not
    // started" from a missing field.
    EXPECT_EQ(app::DumpAds(), (json{{"Wrapper", nullptr}, {"Kit", nullptr}}));

    MakeScreenRoot();
    game::InitializeAdMediation();
    auto* wrapper = engine::Services::Get<game::AdMediationWrapper>();
    // A fixed screen density keeps the expected panel height of 100 independent of the machine
    // that runs the test.
    wrapper->ScreenDpi = [] { return 320.0f; };
    wrapper->ShowBanner();
    loop.RunFrame();
    loop.RunFrame();

    const json dump = app::DumpAds();
    const json& fields = dump["Wrapper"];
    EXPECT_EQ(fields["_bannerWasLoaded"], true);
    EXPECT_EQ(fields["_lastInterstitialTime"], -10000);
    EXPECT_EQ(fields["_lastInterstitialRequestTime"], -1000);
    EXPECT_EQ(fields["_interstitialRequestDelay"], 10);
    EXPECT_EQ(fields["_hasDelayedInterstitialRequest"], false);
    EXPECT_EQ(fields["BannerBack"], (json{{"Active", true}, {"Height", 100}}));
    EXPECT_EQ(dump["Kit"]["BannerShown"], true);
    EXPECT_EQ(dump["Kit"]["Showing"], "None");
}

// The wrapper outlives the level, so it must reach the banner panel through the currently
// registered screen root. Holding on to the first root's panel would leave it with a destroyed
// object once the level changes.
TEST_F(AdStartupTest, TheBannerPanelFollowsEachLevelsScreenRoot) {
    game::UI& first = MakeScreenRoot();
    game::InitializeAdMediation();
    auto* wrapper = engine::Services::Get<game::AdMediationWrapper>();
    wrapper->ScreenDpi = [] { return 320.0f; };

    // The level goes, and with it its screen root; the next level makes its own.
    engine::Destroy(first.GetGameObject());
    // Lets the old root go before the next one registers itself, the order a real level change
    // has.
    loop.RunFrame();
    game::UI& second = MakeScreenRoot();
    // Hidden on purpose, so that finding the panel active below can only come from ShowBanner.
    second.BannerBack->GetGameObject().SetActive(false);
    wrapper->ShowBanner();
    loop.RunFrame();
    loop.RunFrame();
    EXPECT_TRUE(second.BannerBack->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(second.BannerBack->GetGameObject().GetComponent<engine::RectTransform>()->SizeDelta.y,
                    100.0f);

    wrapper->HideBanner();
    EXPECT_FALSE(second.BannerBack->GetGameObject().ActiveSelf());
}

TEST_F(AdStartupTest, AMalformedAppKeyLeavesTheKitOffAndIsNeverLoggedWhole) {
    // Breaks the key rule twice: ten characters instead of eight, and upper-case letters. The log
    // is searched for the whole key afterwards, so the error may state the rule but must not
    // repeat the value.
    options->AdAppKey = "0123ABCD99";
    MakeScreenRoot();
    game::InitializeAdMediation();
    auto* kit = engine::Services::Get<kits::LocalAdKit>();
    ASSERT_NE(kit, nullptr);
    // The kit object exists and is registered even though it refused the key; only its Initialized
    // flag tells the two states apart.
    EXPECT_FALSE(kit->View().Initialized);
    EXPECT_TRUE(engine::Log::Contains("is not 8 lower-case hexadecimal characters", engine::LogLevel::Error));
    EXPECT_FALSE(engine::Log::Contains("0123ABCD99"));
    // The game plays on: the wrapper answers, with no ads.
    auto* wrapper = engine::Services::Get<game::AdMediationWrapper>();
    EXPECT_FALSE(wrapper->HasRewarded());
}

/// Writes down the calls it gets, in order; an interstitial is always ready.
class CallOrderKit final : public kits::IAdKit {
public:
    void ValidateIntegration() override {}
    void Init(std::string_view) override {}
    bool IsRewardedVideoAvailable() override { return false; }
    void ShowRewardedVideo() override { Calls.push_back("ShowRewardedVideo"); }
    void LoadBanner(kits::BannerSize, kits::BannerPosition) override { Calls.push_back("LoadBanner"); }
    void DestroyBanner() override {
        // The active scene's name is stored with the call, which lets the test prove that the call
        // came before the level changed and not only that it came.
        Calls.push_back("DestroyBanner:" + engine::SceneManager::ActiveScene().Name());
    }
    bool IsInterstitialReady() override { return true; }
    void LoadInterstitial() override { Calls.push_back("LoadInterstitial"); }
    void ShowInterstitial() override {
        Calls.push_back("ShowInterstitial:" + engine::SceneManager::ActiveScene().Name());
    }
    std::vector<std::string> Calls;
};

// Follows one level change with an interstitial and one without. Whole call lists are compared, so
// an extra LoadBanner or LoadInterstitial would fail the test just as a wrong order would.
TEST_F(AdStartupTest, LoadingTheNextLevelShowsTheInterstitialThenHidesTheBannerThenLoads) {
    engine::Settings::OpenInMemory();
    auto configuration = std::make_shared<game::Configuration>();
    configuration->Levels = {"first", "second"};
    engine::Services::Set<game::Configuration>(configuration);
    for (const auto& name : configuration->Levels) {
        engine::SceneManager::RegisterScene(name, [](engine::Scene&) {});
    }
    engine::SceneManager::LoadScene("first");
    // LoadScene only requests the change; the scene becomes active at the end of the frame. The
    // same gap lets the test look at the calls below while "first" is still active.
    engine::SceneManager::EndOfFrame();
    auto gameData = std::make_shared<game::GameData>();
    gameData->Level = 1;
    engine::Services::Set(gameData);
    auto kit = std::make_shared<CallOrderKit>();
    auto wrapper = std::make_shared<game::AdMediationWrapper>(kit, "0123abcd");
    wrapper->ScreenDpi = [] { return 0.0f; };
    wrapper->Init();
    engine::Services::Set(wrapper);
    // Plays the part of the kit reporting a loaded banner, so that the wrapper has one to destroy
    // when the level changes.
    kit->BannerAdLoaded.Raise();

    // Levels count from 0, so 1 selects "second" in the list above.
    game::Progress::SetCurrentLevel(1);
    game::Helper::LoadLevel(true);
    EXPECT_EQ(kit->Calls, (std::vector<std::string>{"ShowInterstitial:first", "DestroyBanner:first"}))
        << "both before the level changes";
    engine::SceneManager::EndOfFrame();
    EXPECT_EQ(engine::SceneManager::ActiveScene().Name(), "second");

    // After a paid-out video the next level comes without an interstitial.
    kit->Calls.clear();
    // Loads a banner again, because the first level change destroyed the previous one. The scene
    // is now "second", which is why the next expected call carries that name.
    kit->BannerAdLoaded.Raise();
    game::Helper::LoadLevel(false);
    EXPECT_EQ(kit->Calls, (std::vector<std::string>{"DestroyBanner:second"}));
    engine::SceneManager::EndOfFrame();
}

}  // namespace

// The kits are the app's choice; a build that chose none still starts and loads its levels, without ads,
// and says once what is missing.
TEST_F(AdStartupTest, WithoutAChosenKitTheGameStartsWithoutItAndSaysSoOnce) {
    // An empty choice takes the kits away for the start-up calls that follow. Ad mediation is then
    // started twice, to show that the missing kit is reported by the first call and not repeated
    // by the second.
    game::ChooseKits({});
    MakeScreenRoot();
    game::InitializeAttribution();
    game::InitializeAnalytics();
    game::InitializeAdMediation();
    game::InitializeAdMediation();
    EXPECT_EQ(engine::Services::Get<game::AdMediationWrapper>(), nullptr);
    EXPECT_EQ(engine::Services::Get<kits::IAttributionKit>(), nullptr);
    EXPECT_EQ(engine::Services::Get<kits::IAnalyticsKit>(), nullptr);
    EXPECT_TRUE(
        engine::Log::Contains("No ad kit was chosen: the game runs without it", engine::LogLevel::Error));
    EXPECT_TRUE(engine::Log::Contains("No analytics kit was chosen", engine::LogLevel::Error));
    const auto& lines = engine::Log::Lines();
    // Contains would be satisfied by two reports as well, so the lines are counted to prove there
    // was one.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const engine::LogLine& line) {
                                return line.Text.find("No ad kit was chosen") != std::string::npos;
                            }),
              1);

    // Choosing again brings them back for the next start-up.
    app::UseLocalKits();
    // The failed starts must not count as done: once kits are chosen, the same call makes the
    // wrapper.
    game::InitializeAdMediation();
    EXPECT_NE(engine::Services::Get<game::AdMediationWrapper>(), nullptr);
}
