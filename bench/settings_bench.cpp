// What a frame that changed a setting spends saving it: the flush at the end of the frame, with the
// store writing in line (the temporary file, its sync to the disk, the renames, the folder's sync) or
// handing the values to its writer thread. Each save is a real one, into a folder under the system's
// temporary folder; between two timed flushes the writer is let finish, so every flush starts a save.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/settings/settings_store.h"

namespace {

namespace fs = std::filesystem;

void SettingsFlushAfterAChange(benchmark::State& state, engine::SettingsStore::Saving saving) {
    engine::Log::SetEcho(false);
    const fs::path folder =
        fs::temp_directory_path() / ("spelldash_settings_bench_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    {
        engine::SettingsStore store(folder, saving);
        // About what a player's progress holds.
        for (int i = 0; i < 24; ++i) {
            store.SetInt("Key" + std::to_string(i), i);
        }
        store.SetString("Players", "0;1;2;3;4;5;6;7;");
        if (!store.Save()) {
            state.SkipWithError("the settings folder cannot be written");
            return;
        }
        int32_t money = 0;
        for (auto _ : state) {
            store.SetInt("Money", ++money);
            if (!store.FlushIfDirty()) {
                state.SkipWithError("a save failed");
                break;
            }
            state.PauseTiming();
            const bool saved = store.FinishSaving();
            state.ResumeTiming();
            if (!saved) {
                state.SkipWithError("a save failed");
                break;
            }
        }
    }
    fs::remove_all(folder);
}

void SettingsFlushInLine(benchmark::State& state) {
    SettingsFlushAfterAChange(state, engine::SettingsStore::Saving::InLine);
}
BENCHMARK(SettingsFlushInLine)->Unit(benchmark::kMicrosecond)->Iterations(200);

void SettingsFlushInBackground(benchmark::State& state) {
    SettingsFlushAfterAChange(state, engine::SettingsStore::Saving::InBackground);
}
BENCHMARK(SettingsFlushInBackground)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
