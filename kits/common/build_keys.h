#pragma once

#include <string>

namespace kits {

/// The kits' keys: the environment variables SPELLDASH_AD_APP_KEY and SPELLDASH_ATTRIBUTION_API_KEY
/// when set at run time, else the keys this build was configured with (see kits/CMakeLists.txt);
/// empty when neither gives one. Never log them whole: use MaskKey.
struct BuildKeys {
    static std::string AdAppKey();
    static std::string AttributionApiKey();
};

}  // namespace kits
