// libFuzzer target: the input script parser. A script parses, or the error names a line it has.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/script/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = app::ParseScript(text, "run.txt", error);
    if (script) {
        return 0;
    }
    if (error.rfind("run.txt:", 0) != 0) {
        std::abort();
    }
    long line = std::strtol(error.c_str() + 8, nullptr, 10);
    if (line < 1 || line > 1 + std::count(text.begin(), text.end(), '\n')) {
        std::abort();
    }
    return 0;
}
