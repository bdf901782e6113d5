/*
 * Checks how a state dump trims a long log: an early error outlives the limit of LogTail lines
 * that applies to ordinary ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.h"
#include "game/level/state_dump.h"

using game::StateDump;

TEST(StateDump, TheLogSectionKeepsEveryFaultAndTheLatestLinesOfALongRun) {
    engine::Log::SetEcho(false);
    engine::Log::ClearCapture();
    StateDump::AddCoreSections();
    engine::Log::Error("levels/meadow.json: not valid JSON \xFF");
    const size_t lines = StateDump::LogTail + 3000;
    for (size_t i = 0; i < lines; ++i) {
        engine::Log::Info("line " + std::to_string(i));
    }
    const auto log = StateDump::Write()["Log"];
    ASSERT_EQ(log.size(), StateDump::LogTail + 1);
    EXPECT_EQ(log[0]["Level"], "error");
    // The byte FF is not valid UTF-8, so the dump holds the replacement character U+FFFD in its
    // place.
    EXPECT_EQ(log[0]["Text"], "levels/meadow.json: not valid JSON \xEF\xBF\xBD");
    EXPECT_EQ(log[1]["Text"], "line " + std::to_string(lines - StateDump::LogTail));
    EXPECT_EQ(log.back()["Text"], "line " + std::to_string(lines - 1));
    engine::Log::ClearCapture();
    engine::Log::SetEcho(true);
}
