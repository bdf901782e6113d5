// libFuzzer target: the configuration loader, through the file the game reads, with a small word list
// beside it.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/configuration_file.h"
#include "content/templates.h"
#include "engine/core/log.h"

namespace {

// The set-up runs once, on the first call, and later inputs reuse the same folder and word list.
// The process id keeps parallel fuzzing processes from overwriting each other's file.
const std::filesystem::path& Assets() {
    static const std::filesystem::path assets = [] {
        engine::Log::SetEcho(false);
        engine::Log::SetCaptureLimit(16);
        content::RegisterTemplates(SPELLDASH_SOURCE_DIR "/assets");
        auto folder =
            std::filesystem::temp_directory_path() / ("spelldash_config_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "vocabulary");
        std::ofstream(folder / "vocabulary" / "words.txt") << "cat\ndog\nnote\n";
        return folder;
    }();
    return assets;
}

}  // namespace

// The temporary stream closes before the loader opens the file. Both a loaded configuration and an
// error that starts with the label are good outcomes; any other error aborts, which libFuzzer
// records as a crash together with its input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto file = Assets() / "configuration.json";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto configuration = content::LoadConfigurationFile(file, "configuration.json", Assets(), error);
    if (!configuration && error.rfind("configuration.json:", 0) != 0) {
        std::abort();
    }
    return 0;
}
