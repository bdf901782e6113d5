// libFuzzer target: the level file loader, through the file the game reads.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/level_file.h"
#include "content/templates.h"
#include "engine/core/log.h"
#include "engine/scene/template.h"

namespace {

// The first call does the one-time set-up, including the templates that the name lookup below
// searches. Later calls return the same path, made unique to the process by its id.
const std::filesystem::path& File() {
    static const std::filesystem::path file = [] {
        engine::Log::SetEcho(false);
        engine::Log::SetCaptureLimit(16);
        content::RegisterTemplates(SPELLDASH_SOURCE_DIR "/assets");
        return std::filesystem::temp_directory_path() /
               ("spelldash_level_fuzz_" + std::to_string(::getpid()) + ".json");
    }();
    return file;
}

}  // namespace

// Each input replaces the last one in full, as the file is truncated, and is closed before it is
// loaded. A refusal is fine as long as its message starts with the label passed in, not the
// temporary path.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(File(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto level = content::LoadLevelFile(
        File(), "levels/fuzz.json",
        [](std::string_view name) { return engine::Templates::Find(name) != nullptr; }, error);
    if (!level && error.rfind("levels/fuzz.json:", 0) != 0) {
        std::abort();  // every fault names its file
    }
    return 0;
}
