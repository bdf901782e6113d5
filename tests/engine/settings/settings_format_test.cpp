/*
 * Checks the text format for settings from both sides: what is serialised must parse back
 * unchanged, and damaged or malformed text must be refused with an error that says what is wrong
 * and where. The first two tests work on the serialiser's own output. The last one uses
 * hand-written files, closed by WithEnd where a matching checksum is needed to reach another
 * check.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include <fmt/format.h>

#include "engine/settings/settings_format.h"

using namespace engine;

namespace {

// Texts that break naive formats: separators, quotes, the format's own words, NUL, non-ASCII.
const std::vector<std::string> AwkwardTexts = {
    "",
    "plain",
    "with \"quotes\" and 'apostrophes' and \\backslashes\\",
    "new\nline\r\nand\ttab",
    "end 0 00000000\n",
    "i 3 abc 5\ns 1 x 1 y\n",
    std::string("nul\0inside", 10),
    "\xc3\xbcn\xc3\xaf"
    "c\xc3\xb8"
    "d\xc3\xa9 \xe2\x9c\x93 \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x8f\x83",
    "\xff\xfe not valid UTF-8 \x80",
    std::string(100000, 'w'),
};

// A file with a correct "end" line around hand-written entries, to reach the checks behind the checksum.
std::string WithEnd(const std::string& body, int count) {
    // The checksum covers everything before the end line, header included. The count is written as
    // given, so a case can state a wrong one and still have a matching checksum.
    return body + fmt::format("end {} {:08x}\n", count, Crc32(body));
}

}  // namespace

TEST(SettingsFormat, AnyKeyAndTextRoundTrips) {
    SettingsValues values;
    for (size_t i = 0; i < AwkwardTexts.size(); ++i) {
        const std::string& text = AwkwardTexts[i];
        values[text] = text;  // as a key and as its own text
        values["text " + std::to_string(i)] = text;
        // Runs from -5000 to 4000 over the ten texts, so negative numbers and zero are covered.
        values["number " + std::to_string(i)] = static_cast<int32_t>(i) * 1000 - 5000;
    }
    values["min"] = INT32_MIN;
    values["max"] = INT32_MAX;

    const std::string file = SerializeSettings(values);
    SettingsParseResult parsed = ParseSettings(file);
    ASSERT_TRUE(parsed.Ok()) << parsed.Error;
    EXPECT_EQ(parsed.Values, values);
    // A file with no entries is valid, unlike an empty text.
    EXPECT_TRUE(ParseSettings(SerializeSettings({})).Ok());
}

TEST(SettingsFormat, EveryCutAndEveryFlippedByteIsDetected) {
    SettingsValues values = {
        {"Money", 1250}, {"Players", std::string("0;1;2;")}, {"MusicOn", 1}, {"name", std::string("a\nb")}};
    const std::string file = SerializeSettings(values);
    for (size_t length = 0; length < file.size(); ++length) {
        EXPECT_FALSE(ParseSettings(std::string_view(file).substr(0, length)).Ok()) << "cut at " << length;
    }
    for (size_t at = 0; at < file.size(); ++at) {
        // The end line lies outside the checksummed part, so flips there must be caught in other
        // ways: bit 0 turns the count 4 into 5, which no longer matches the entries.
        for (int bit : {0, 3, 7}) {
            std::string damaged = file;
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << bit));
            EXPECT_FALSE(ParseSettings(damaged).Ok()) << "byte " << at << " bit " << bit;
        }
    }
    EXPECT_FALSE(ParseSettings(file + "x").Ok());
}

TEST(SettingsFormat, MalformedInputNamesWhatIsWrong) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    // 99999999999999999999 does not fit in 64 bits and 2147483648 is one above INT32_MAX; both
    // must be refused, not wrapped. A text said to have 5 bytes but holding abc takes in the
    // newline and the e of the end line, so an n stands where a newline is due.
    const std::vector<Case> cases = {
        {"empty", "", "empty"},
        {"garbage", "\x89PNG\r\n\x1a\n binary", "not a settings file"},
        {"json", "{\"Money\": 5}", "not a settings file"},
        {"newer version", "spelldash-settings 2\nend 0 00000000\n", "version 2 is not supported"},
        {"header only", "spelldash-settings 1\n", "without its \"end\" line"},
        {"unknown entry kind", WithEnd("spelldash-settings 1\nx 1 a 1\n", 1), "neither 'i' nor 's'"},
        {"key longer than the file", "spelldash-settings 1\ni 999999 abc 5\n", "cut-short key"},
        {"absurd length", "spelldash-settings 1\ns 1 a 99999999999999999999 x\n",
         "malformed or cut-short text"},
        {"integer beyond int32", WithEnd("spelldash-settings 1\ni 1 a 2147483648\n", 1), "no 32-bit integer"},
        {"text longer than the file", "spelldash-settings 1\ns 1 a 500 abc\n", "cut-short text"},
        {"text shorter than said", WithEnd("spelldash-settings 1\ns 1 a 5 abc\n", 1), "does not end where"},
        {"text longer than said", WithEnd("spelldash-settings 1\ns 1 a 2 abc\n", 1), "does not end where"},
        {"repeated key", WithEnd("spelldash-settings 1\ni 1 a 1\ni 1 a 2\n", 2), "repeats a key"},
        {"wrong count", WithEnd("spelldash-settings 1\ni 1 a 1\n", 3), "counts 3 entries"},
        {"wrong checksum", "spelldash-settings 1\ni 1 a 1\nend 1 00000000\n", "checksum mismatch"},
    };
    for (const Case& c : cases) {
        SettingsParseResult result = ParseSettings(c.text);
        EXPECT_FALSE(result.Ok()) << c.name;
        EXPECT_NE(result.Error.find(c.error), std::string::npos) << c.name << ": " << result.Error;
        EXPECT_NE(result.Error.find("byte "), std::string::npos) << c.name << ": " << result.Error;
        // A refused file yields no values, not even those ahead of the fault, such as the first a
        // in the repeated key case.
        EXPECT_TRUE(result.Values.empty()) << c.name;
    }
}
