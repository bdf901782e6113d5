/*
 * Checks the safe-area option at two levels: first the parser alone, text by text, then the whole
 * command line with its effect on engine::Display and on the exit code.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/options.h"
#include "tests/fresh_process.h"

namespace {

struct SafeAreaCase {
    const char* Text;
    // Empty when the text must be refused, which differs from four zero insets: "0,0,0,0" is a
    // valid answer.
    std::optional<engine::SafeAreaInsets> Expected;
};

class SafeAreaOption : public FreshProcess {};

}  // namespace

TEST_F(SafeAreaOption, ReadsFourWholeNumbersInCssOrderAndRefusesAnythingElse) {
    // The limit is tested on both sides: 4096 passes and 4097 is refused. The other refusals cover
    // a wrong count, an empty place, a sign, a fraction and a blank.
    const SafeAreaCase cases[] = {
        {"40,0,0,0", engine::SafeAreaInsets{40.0f, 0.0f, 0.0f, 0.0f}},
        {"44,10,34,12", engine::SafeAreaInsets{44.0f, 10.0f, 34.0f, 12.0f}},
        {"0,0,0,0", engine::SafeAreaInsets{}},
        {"4096,0,0,0", engine::SafeAreaInsets{4096.0f, 0.0f, 0.0f, 0.0f}},
        {"40", std::nullopt},
        {"40,0,0", std::nullopt},
        {"40,0,0,0,0", std::nullopt},
        {"40,,0,0", std::nullopt},
        {"-1,0,0,0", std::nullopt},
        {"4.5,0,0,0", std::nullopt},
        {"4097,0,0,0", std::nullopt},
        {"40 ,0,0,0", std::nullopt},
        {"", std::nullopt},
    };
    for (const SafeAreaCase& c : cases) {
        EXPECT_EQ(app::ParseSafeArea(c.Text), c.Expected) << "'" << c.Text << "'";
    }
}

TEST_F(SafeAreaOption, TheOptionSetsTheDisplaysSafeAreaAndABadOneStopsTheRun) {
    std::string program = "spelldash", flag = "--safe-area", good = "40,0,24,0", bad = "forty";
    // Starts at -1, a value neither outcome gives, so the 0 below shows that ParseOptions wrote
    // it.
    int code = -1;
    char* goodArgs[] = {program.data(), flag.data(), good.data()};
    ASSERT_TRUE(app::ParseOptions(3, goodArgs, code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(engine::Display::SafeArea(), (engine::SafeAreaInsets{40.0f, 0.0f, 24.0f, 0.0f}));

    // Clears the insets of the good run, so that the last check cannot pass or fail because of
    // them.
    engine::Display::SetSafeArea({});
    char* badArgs[] = {program.data(), flag.data(), bad.data()};
    EXPECT_FALSE(app::ParseOptions(3, badArgs, code));
    EXPECT_EQ(code, 1);
    EXPECT_EQ(engine::Display::SafeArea(), engine::SafeAreaInsets{}) << "a refused option changes nothing";
}
