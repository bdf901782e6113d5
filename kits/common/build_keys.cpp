#include "kits/common/build_keys.h"

#include <cstdlib>

#ifndef SPELLDASH_AD_APP_KEY
#define SPELLDASH_AD_APP_KEY ""
#endif
#ifndef SPELLDASH_ATTRIBUTION_API_KEY
#define SPELLDASH_ATTRIBUTION_API_KEY ""
#endif

namespace kits {

namespace {

/// The environment variable `name` when set and not empty, else the build's value.
std::string Setting(const char* name, const char* built) {
    const char* given = std::getenv(name);
    return given != nullptr && *given != '\0' ? std::string(given) : std::string(built);
}

}  // namespace

std::string BuildKeys::AdAppKey() {
    return Setting("SPELLDASH_AD_APP_KEY", SPELLDASH_AD_APP_KEY);
}
std::string BuildKeys::AttributionApiKey() {
    return Setting("SPELLDASH_ATTRIBUTION_API_KEY", SPELLDASH_ATTRIBUTION_API_KEY);
}

}  // namespace kits
