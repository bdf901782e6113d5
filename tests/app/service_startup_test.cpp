/*
 * Checks that the attribution and analytics services start once, survive a bad key and leave a
 * readable journal. Each test registers its ServiceOptions before start-up, since the start-up
 * functions read them from engine::Services. What the kits were asked to do is then compared
 * through two views of the same records: the dump in memory and the journal file in the data
 * folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/kits.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "game/services/analytics_wrapper.h"
#include "game/services/service_startup.h"
#include "kits/attribution/attribution_kit.h"
#include "tests/fresh_process.h"

using nlohmann::json;

namespace {
// Thirty-two characters, 26 letters and 6 digits, with which the attribution kit connects. The
// value is distinctive enough to be searched for in the journal.
constexpr const char* ApiKey = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";

class ServiceStartupTest : public FreshProcess {
protected:
    void SetUp() override {
        FreshProcess::SetUp();
        // The test's own name is part of the path, so tests of this fixture running side by side
        // do not share a journal.
        folder = std::filesystem::temp_directory_path() /
                 ("spelldash-startup-" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run may have left behind; old journal lines would upset the
        // line count.
        std::filesystem::remove_all(folder);
        auto options = std::make_shared<game::ServiceOptions>();
        options->DataFolder = folder;
        options->AttributionApiKey = ApiKey;
        engine::Services::Set(options);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        FreshProcess::TearDown();
    }

    std::filesystem::path folder;
};
}  // namespace

TEST_F(ServiceStartupTest, RunningTheStepsTwiceStartsEachKitOnce) {
    for (int run = 0; run < 2; ++run) {
        game::InitializeAttribution();
        game::InitializeAnalytics({"Spelldash"});
    }
    // One level start is reported to two kits, which gives the last two of the five expected
    // calls.
    game::AnalyticsWrapper::LogLevelStart(0);

    const json dump = app::DumpAnalytics();
    std::vector<std::string> calls;
    for (const auto& record : dump) {
        calls.push_back(record["Kit"].get<std::string>() + "." + record["Operation"].get<std::string>());
    }
    const std::vector<std::string> expected = {"attribution.GetInstance", "attribution.Connect",
                                               "analytics.Initialize", "analytics.ProgressionEvent",
                                               "social.LogAppEvent"};
    EXPECT_EQ(calls, expected);

    // The same records, one JSON line each, in the data folder; the key only masked.
    std::ifstream in(folder / kits::KitJournal::FileName);
    std::string line;
    int lines = 0;
    // Line n of the file must equal record n of the dump, so order counts as well as content. The
    // key is searched for in the raw text, which covers every field of the record.
    while (std::getline(in, line)) {
        EXPECT_EQ(json::parse(line), dump[lines]);
        EXPECT_EQ(line.find(ApiKey), std::string::npos);
        ++lines;
    }
    // Needed besides the loop, which would pass without a single check if the file were empty or
    // could not be opened.
    EXPECT_EQ(lines, 5);
}

TEST_F(ServiceStartupTest, AMalformedAttributionKeyIsReportedAndTheRestStarts) {
    // Replaces the fixture's options altogether, so the data folder set there does not apply to
    // this start.
    auto options = std::make_shared<game::ServiceOptions>();
    options->AttributionApiKey = "not-a-key";
    engine::Services::Set(options);

    game::InitializeAttribution();
    game::InitializeAnalytics();

    EXPECT_TRUE(engine::Log::Contains("Attribution kit: the API key", engine::LogLevel::Error));
    ASSERT_NE(engine::Services::Get<kits::IAttributionKit>(), nullptr);
    // The refused key leaves a registered kit that is not initialised, rather than no kit, so
    // callers can still ask it.
    EXPECT_FALSE(engine::Services::Get<kits::IAttributionKit>()->IsInitialized());
    EXPECT_NE(engine::Services::Get<kits::IAnalyticsKit>(), nullptr);
}

TEST_F(ServiceStartupTest, NothingIsDumpedBeforeTheServicesStart) {
    // The answer is an empty array and not null, so a caller can loop over the dump at any time.
    EXPECT_EQ(app::DumpAnalytics(), json::array());
}
