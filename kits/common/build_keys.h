#pragma once

#include <string>

namespace kits {

/// The keys this build was configured with (see kits/CMakeLists.txt); empty when none was given.
/// Never log them whole: use MaskKey.
struct BuildKeys {
    static std::string AdAppKey();
    static std::string AttributionApiKey();
};

}  // namespace kits
