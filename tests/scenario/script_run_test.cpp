/*
 * Plays scripts in the real executable and judges each run by its exit code, its stderr or the
 * dumps it writes. A script that does not parse ends with code 2 before the data folder exists,
 * while a line that fails during play ends with 1 and still leaves the final dump. The other tests
 * hold the game to repeatable runs under one seed, and to a start line that waits until the level
 * can take it.
 */
#include <gtest/gtest.h>

#include "tests/scenario/run_fixture.h"

using namespace scenario;

TEST(ScriptRun, AMalformedLineStopsTheRunBeforeAnythingIsTouched) {
    fs::path folder = FreshFolder("script_malformed");
    WriteAll(folder / "run.txt", "frames 10\n# tap the middle\ntap 0.5\n");
    // FreshFolder creates only the parent, so a data folder found afterwards would be the run's
    // own doing.
    fs::path data = folder / "data";
    RunResult run = Spelldash(
        "--headless --data-dir " + Quoted(data) + " --script " + Quoted(folder / "run.txt"), folder);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_NE(run.Stderr.find("run.txt:3: tap: expected 'tap X Y', got 1 argument"), std::string::npos)
        << run.Stderr;
    EXPECT_FALSE(fs::exists(data)) << "no settings written for a run that never started";
}

TEST(ScriptRun, AFailingLineEndsTheRunWithItsLineAndStillDumps) {
    fs::path folder = FreshFolder("script_failing");
    WriteAll(folder / "run.txt",
             "frames 10\ndump " + (folder / "early.json").string() + "\nclick NoSuchButton\nframes 100\n");
    RunResult run = Spelldash("--headless --seed 1 --data-dir " + Quoted(folder / "data") + " --script " +
                                  Quoted(folder / "run.txt") + " --dump-state " + Quoted(folder / "end.json"),
                              folder);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Stderr.find("run.txt:3: click: no button or switch named 'NoSuchButton' is shown"),
              std::string::npos)
        << run.Stderr;
    ASSERT_TRUE(fs::exists(folder / "early.json"));
    // The dump comes before the 11th frame: it shows the game after ten.
    EXPECT_EQ(ReadJson(folder / "early.json")["Frame"], 10);
    // The run stopped at the failing line instead of playing on.
    EXPECT_LT(ReadJson(folder / "end.json")["Frame"].get<int>(), 20);
}

TEST(ScriptRun, TheSameSeedAndScriptGiveTheSameDump) {
    fs::path folder = FreshFolder("script_repeat");
    WriteAll(folder / "run.txt", "frames 30\nstart\nwait 2\ntap 0.3 0.6\nframes 20\nquit\n");
    std::string dumps[2];
    for (int i = 0; i < 2; ++i) {
        // Each run gets its own data folder, since progress saved by the first could change where
        // the second starts.
        fs::path data = folder / ("data" + std::to_string(i));
        fs::path dump = folder / ("dump" + std::to_string(i) + ".json");
        RunResult run = Spelldash("--headless --seed 42 --data-dir " + Quoted(data) + " --script " +
                                      Quoted(folder / "run.txt") + " --dump-state " + Quoted(dump),
                                  folder);
        ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
        auto state = ReadJson(dump);
        state.erase("Log");  // names the data folder, which differs
        dumps[i] = state.dump(1);
    }
    EXPECT_EQ(dumps[0], dumps[1]);
}

TEST(ScriptRun, StartWaitsForTheLoadingOverlayToLeaveTheLevelFree) {
    fs::path folder = FreshFolder("script_start");
    // The level is up (Before) a frame before its loading overlay goes.
    WriteAll(folder / "run.txt", "until Before 10\nstart\nuntil Countdown 10\nquit\n");
    RunResult run = Spelldash("--headless --seed 3 --data-dir " + Quoted(folder / "data") + " --script " +
                                  Quoted(folder / "run.txt") + " --dump-state " + Quoted(folder / "end.json"),
                              folder);
    // A start that failed, or a countdown not reached within 10 seconds, would give a nonzero code
    // here.
    ASSERT_EQ(run.ExitCode, 0) << run.Stderr;
    EXPECT_EQ(ReadJson(folder / "end.json")["GameData"]["State"], "Countdown");
}
