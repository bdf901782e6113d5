/*
 * Checks that text which is not valid UTF-8 is repaired before it is written as JSON or kept in
 * the log. One table of byte strings drives both the repairing function and the validity test, so
 * the two must agree on each row. The JSON test sends bad bytes through DumpJson and parses the
 * output back, and the log tests read the lines that the static Log has captured.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "tests/fresh_process.h"

using namespace engine;

namespace {

struct Utf8Case {
    const char* name;
    std::string text;
    // Equals text exactly when text is already valid, which is what the second check in the loop
    // relies on.
    std::string valid;
};

// A std::string, so that the expected values can be joined with +; two plain literals could not
// be.
const std::string R = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

TEST(Utf8, ValidTextIsKeptAndEveryStrayByteBecomesOneReplacement) {
    // One replacement stands for one bad byte, not for one bad sequence: the cut "\xE2\x82" gives
    // two. The binary row passes its length because a literal read as a C string would end at its
    // leading zero byte.
    const Utf8Case cases[] = {
        {"plain", "tea", "tea"},
        {"accents and emoji", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80"},
        {"empty", "", ""},
        {"lone continuation", "a\x80z", "a" + R + "z"},
        {"cut sequence at the end", "ab\xE2\x82", "ab" + R + R},
        {"overlong slash", "\xC0\xAF", R + R},
        {"surrogate", "\xED\xA0\x80", R + R + R},
        {"past U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"binary", std::string("\x00\xFF\xFE", 3), std::string("\x00", 1) + R + R},
        // Long plain runs are checked eight bytes at a time: what follows them, or sits across the
        // boundary of eight, is still read byte by byte.
        {"stray byte after a long plain run", "abcdefghijklmnop\x80", "abcdefghijklmnop" + R},
        {"sequence across the eighth byte", "abcdefg\xC3\xA9hijklmnop", "abcdefg\xC3\xA9hijklmnop"},
        {"cut sequence across the eighth byte", "abcdefg\xC3hijklmnop", "abcdefg" + R + "hijklmnop"},
        {"stray byte in the middle of a run", "abcdefghij\xFFklmnopqrstu", "abcdefghij" + R + "klmnopqrstu"},
    };
    for (const Utf8Case& c : cases) {
        EXPECT_EQ(ValidUtf8(c.text), c.valid) << c.name;
        // No flag for validity is needed: "tea" is unchanged by repair and expects true, "a\x80z"
        // is changed and expects false.
        EXPECT_EQ(IsValidUtf8(c.text), c.text == c.valid) << c.name;
        EXPECT_TRUE(IsValidUtf8(ValidUtf8(c.text))) << c.name;
    }
}

TEST(Utf8, JsonWithBytesThatAreNotUtf8IsWrittenRepairedInsteadOfThrowing) {
    // The bad bytes sit in a value, an array element and an object key, so a repair that skipped
    // keys would fail.
    nlohmann::ordered_json value = {{"Error", "levels/x.json: \xFF\xFE at byte 0"},
                                    {"List", {1, "ok", "\x80"}},
                                    {"Nested", {{"k\xC3", "v"}}}};
    // By default nlohmann throws on invalid UTF-8 when dumping, which proves the input really is
    // bad.
    EXPECT_THROW((void)value.dump(), nlohmann::json::type_error);
    const auto back = nlohmann::ordered_json::parse(DumpJson(value, 2));
    EXPECT_EQ(back["Error"], "levels/x.json: " + R + R + " at byte 0");
    EXPECT_EQ(back["List"], nlohmann::ordered_json::parse(R"([1, "ok", "\ufffd"])"));
    EXPECT_EQ(back["Nested"]["k" + R], "v");
    // Valid JSON is written exactly as nlohmann writes it.
    nlohmann::json plain = {{"a", "\xC3\xA9"}};
    EXPECT_EQ(DumpJson(plain), plain.dump());
}

using LogCapture = FreshProcess;

TEST_F(LogCapture, TextThatIsNotUtf8IsCapturedRepaired) {
    Log::SetEcho(false);
    Log::Error("bad bytes \xFF here");
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(Log::Lines()[0].Text, "bad bytes " + R + " here");
}

TEST_F(LogCapture, ARepeatedLineIsWrittenOnceAndItsRepeatsCountedWhenAnotherLineComes) {
    Log::SetEcho(false);
    for (int i = 0; i < 1000; ++i) {
        Log::Warning("Ad failed. Reason:No fill for banner");
    }
    // This is copy 1001: the first is stored and the other 1000 are counted.
    Log::Warning("Ad failed. Reason:No fill for banner");
    Log::Info("Banner loaded");
    Log::Info("Banner loaded");
    Log::Error("Banner loaded");  // another level is another line
    // The warning, its count, the info line, its count, and the error, which has not been
    // repeated.
    ASSERT_EQ(Log::Lines().size(), 5u);
    EXPECT_EQ(Log::Lines()[0].Text, "Ad failed. Reason:No fill for banner");
    EXPECT_EQ(Log::Lines()[1].Text, "(the line above came 1000 more times)");
    EXPECT_EQ(Log::Lines()[1].Level, LogLevel::Warning);
    EXPECT_EQ(Log::Lines()[2].Text, "Banner loaded");
    EXPECT_EQ(Log::Lines()[3].Text, "(the line above came 1 more times)");
    EXPECT_EQ(Log::Lines()[4].Level, LogLevel::Error);

    // After the capture is cleared, the same line shows again.
    Log::ClearCapture();
    // This was also the last line logged before the clear, so if the clear kept that memory it
    // would count as a repeat and not be found.
    Log::Error("Banner loaded");
    EXPECT_TRUE(Log::Contains("Banner loaded", LogLevel::Error));
}
