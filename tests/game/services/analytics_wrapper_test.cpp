/*
 * Checks what AnalyticsWrapper sends to the analytics and social kits, by letting local kits write
 * into one shared journal and comparing its JSON records with a table. The fixture builds the kits
 * and registers them with engine::Services before a test body runs, and Records() turns the
 * journal into JSON afterwards. Each table row goes through two parameterised tests, one with the
 * social kit ready and one with it not initialised. Two further tests cover data carried from one
 * call to the next and kits that are not registered.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/services.h"
#include "game/services/analytics_wrapper.h"
#include "kits/analytics/local_analytics_kit.h"
#include "kits/social/local_social_kit.h"
#include "tests/fresh_process.h"

using game::AnalyticsWrapper;
using nlohmann::json;

namespace {
class AnalyticsWrapperTest : public FreshProcess {
protected:
    // Both kits must get the same journal: the order of records across kits can be checked because
    // they land in one list. Set names the interface explicitly, so a kit is registered under the
    // interface and not under its local class.
    void SetUp() override {
        FreshProcess::SetUp();
        journal = std::make_shared<kits::KitJournal>();
        social = std::make_shared<kits::LocalSocialKit>(journal, true);
        engine::Services::Set<kits::IAnalyticsKit>(std::make_shared<kits::LocalAnalyticsKit>(journal));
        engine::Services::Set<kits::ISocialKit>(social);
    }
    json Records() const { return journal->ToJson(); }

    std::shared_ptr<kits::KitJournal> journal;
    // Points at the same kit that is registered as ISocialKit, so a change made here between
    // set-up and a call affects that call.
    std::shared_ptr<kits::LocalSocialKit> social;
};

// Rows are filled by position, so the order of these fields must match the table. The JSON stays
// as text and is parsed in the test body, so a malformed row throws in the test that uses it and
// not while the table is being built.
struct OperationCase {
    const char* Name;
    std::function<void()> Call;
    /// The analytics-kit record's arguments, then the social kit's arguments and parameters.
    const char* Analytics;
    // An event name followed by its value. Null stands where the event carries no number, as in
    // ["LevelAchieved",null] against ["GiveForSurveySuccessMenu",2.5].
    const char* SocialArguments;
    // Written as an array of [key, value] pairs because arrays compare in order. That tells
    // BannerFailed, with Reason before Action, from InterstitialFailed, with Action before Reason;
    // a JSON object would lose the difference.
    const char* SocialParameters;  // null: no parameter dictionary
};

// The rewarded rows pass "RV", so the unit name can be told from the fixed "RewardedVideo" before
// it; in the interstitial and banner rows the two texts are equal. 2.5f has an exact binary value,
// so it compares equal to the 2.5 parsed from JSON.
const OperationCase Operations[] = {
    {"LogLevelStart", [] { AnalyticsWrapper::LogLevelStart(0); }, R"(["Start","Level0"])",
     R"(["LevelAchieved",null])", R"([["Level",0]])"},
    {"LogLevelFail", [] { AnalyticsWrapper::LogLevelFail(12); }, R"(["Fail","Level12"])",
     R"(["FailedLevel",null])", R"([["Level",12]])"},
    {"LogLevelWin", [] { AnalyticsWrapper::LogLevelWin(3); }, R"(["Complete","Level3"])",
     R"(["CompletedLevel",null])", R"([["Level",3]])"},
    {"ShowInterstitial", [] { AnalyticsWrapper::ShowInterstitial("Interstitial"); },
     R"(["Show","Interstitial","LocalAdMediation","Interstitial"])", R"(["Interstitial",null])",
     R"([["AdUnit","Interstitial"],["Action","Show"]])"},
    {"InterstitialFailed", [] { AnalyticsWrapper::InterstitialFailed("Interstitial", "Not Ready"); },
     R"(["FailedShow","Interstitial","LocalAdMediation","Interstitial"])", R"(["Interstitial",null])",
     R"([["AdUnit","Interstitial"],["Action","Failed"],["Reason","Not Ready"]])"},
    {"InterstitialLoaded", [] { AnalyticsWrapper::InterstitialLoaded("Interstitial"); },
     R"(["Loaded","Interstitial","LocalAdMediation","Interstitial"])", R"(["Interstitial",null])",
     R"([["AdUnit","Interstitial"],["Action","Loaded"]])"},
    {"InterstitialRequest", [] { AnalyticsWrapper::InterstitialRequest("Interstitial"); },
     R"(["Request","Interstitial","LocalAdMediation","Interstitial"])", R"(["Interstitial",null])",
     R"([["AdUnit","Interstitial"],["Action","Request"]])"},
    {"RewardedVideoFailed", [] { AnalyticsWrapper::RewardedVideoFailed("RV", "X3Reward", "broken"); },
     R"(["FailedShow","RewardedVideo","LocalAdMediation","RV"])", R"(["RV",null])",
     R"([["AdUnit","RV"],["Action","Failed"],["Reason","broken"],["Placement","X3Reward"]])"},
    {"RewardedVideoReceiveAward", [] { AnalyticsWrapper::RewardedVideoReceiveAward("RV", "X3Reward"); },
     R"(["RewardReceived","RewardedVideo","LocalAdMediation","RV"])", R"(["RV",null])",
     R"([["AdUnit","RV"],["Action","AwardReceived"],["Placement","X3Reward"]])"},
    {"RewardedVideoRequest", [] { AnalyticsWrapper::RewardedVideoRequest("RV"); },
     R"(["Request","RewardedVideo","LocalAdMediation","RV"])", R"(["RV",null])",
     R"([["AdUnit","RV"],["Action","Request"]])"},
    {"RewardedVideoStartShow", [] { AnalyticsWrapper::RewardedVideoStartShow("RV", "X3Reward"); },
     R"(["Show","RewardedVideo","LocalAdMediation","RV"])", R"(["RV",null])",
     R"([["AdUnit","RV"],["Action","Show"],["Placement","X3Reward"]])"},
    {"RewardedVideoLoaded", [] { AnalyticsWrapper::RewardedVideoLoaded("RV"); },
     R"(["Loaded","RewardedVideo","LocalAdMediation","RV"])", R"(["RV",null])",
     R"([["AdUnit","RV"],["Action","Loaded"]])"},
    {"BannerRequest", [] { AnalyticsWrapper::BannerRequest("Banner"); },
     R"(["Request","Banner","LocalAdMediation","Banner"])", R"(["Banner",null])",
     R"([["AdUnit","Banner"],["Action","Request"]])"},
    {"BannerClicked", [] { AnalyticsWrapper::BannerClicked("Banner"); },
     R"(["Clicked","Banner","LocalAdMediation","Banner"])", R"(["Banner",null])",
     R"([["AdUnit","Banner"],["Action","Clicked"]])"},
    // The banner failure is the one that puts the reason before the action.
    {"BannerFailed", [] { AnalyticsWrapper::BannerFailed("Banner", "No fill"); },
     R"(["FailedShow","Banner","LocalAdMediation","Banner"])", R"(["Banner",null])",
     R"([["AdUnit","Banner"],["Reason","No fill"],["Action","Failed"]])"},
    {"GiveForSurvey", [] { AnalyticsWrapper::GiveForSurvey("Menu", 2.5f); },
     R"(["GiveForSurveySuccessMenu",2.5])", R"(["GiveForSurveySuccessMenu",2.5])", nullptr},
    {"GiveForSurveyFail", [] { AnalyticsWrapper::GiveForSurveyFail("Menu"); }, R"(["GiveForSurveyFailMenu"])",
     R"(["GiveForSurveyFailMenu",null])", nullptr},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OperationCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const OperationCase& c, std::ostream* os) {
    *os << c.Name;
}

// WithParamInterface adds GetParam() to the existing fixture. TestWithParam would not fit, since
// it brings a second ::testing::Test base.
class AnalyticsOperations : public AnalyticsWrapperTest,
                            public ::testing::WithParamInterface<OperationCase> {};
}  // namespace

TEST_P(AnalyticsOperations, SendTheAnalyticsEventThenTheSocialEventInOrder) {
    GetParam().Call();

    const json records = Records();
    // ASSERT stops the test here, because the lines below index records 0 and 1 and reading past
    // the end of a const JSON array is undefined.
    ASSERT_EQ(records.size(), 2u) << records.dump();
    EXPECT_EQ(records[0]["Kit"], "analytics");
    EXPECT_EQ(records[0]["Arguments"], json::parse(GetParam().Analytics));
    EXPECT_EQ(records[1]["Kit"], "social");
    EXPECT_EQ(records[1]["Arguments"], json::parse(GetParam().SocialArguments));
    if (GetParam().SocialParameters != nullptr) {
        EXPECT_EQ(records[1]["Parameters"], json::parse(GetParam().SocialParameters));
    } else {
        // The key must be missing altogether; an empty list would fail. The two GiveForSurvey rows
        // take this branch.
        EXPECT_FALSE(records[1].contains("Parameters"));
    }
}

TEST_P(AnalyticsOperations, SendOnlyTheAnalyticsEventWhileTheSocialKitIsNotInitialised) {
    // The kit stays registered and only its state changes, unlike MissingKitsAreSkipped, where
    // there is no kit to find.
    social->SetInitialized(false);
    GetParam().Call();

    const json records = Records();
    ASSERT_EQ(records.size(), 1u) << records.dump();
    EXPECT_EQ(records[0]["Kit"], "analytics");
    EXPECT_EQ(records[0]["Arguments"], json::parse(GetParam().Analytics));
}

// Name becomes the end of the test's name, so it must be unique within the table and may hold only
// characters GoogleTest accepts there, such as letters and digits.
INSTANTIATE_TEST_SUITE_P(AnalyticsWrapper, AnalyticsOperations, ::testing::ValuesIn(Operations),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AnalyticsWrapperTest, AnEarlierReasonDoesNotLeakIntoTheNextAdEvent) {
    AnalyticsWrapper::InterstitialFailed("Interstitial", "Not Ready");
    AnalyticsWrapper::ShowInterstitial("Interstitial");

    const json records = Records();
    // Two calls write two records each, analytics and then social, so index 3 is the social half
    // of the second call. The whole list is compared, so a Reason left over from the first call
    // would fail.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[3]["Parameters"], json::parse(R"([["AdUnit","Interstitial"],["Action","Show"]])"));
}

TEST_F(AnalyticsWrapperTest, MissingKitsAreSkipped) {
    // Undoes the registration made in SetUp. The journal can still be read below because the
    // fixture holds its own share of it.
    engine::Services::ClearAll();
    AnalyticsWrapper::LogLevelStart(1);
    AnalyticsWrapper::BannerFailed("Banner", "x");
    EXPECT_TRUE(journal->Records().empty());
}
