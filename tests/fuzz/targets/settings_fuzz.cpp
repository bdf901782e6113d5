// libFuzzer target: the settings file reader. Any bytes give values or an error, and values that
// read back must write out to a file that reads as the same values.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/settings/settings_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto result = engine::ParseSettings(text);
    if (result.Ok()) {
        auto again = engine::ParseSettings(engine::SerializeSettings(result.Values));
        if (!again.Ok() || again.Values != result.Values) {
            std::abort();
        }
    } else if (result.Error.empty()) {
        std::abort();
    }
    return 0;
}
