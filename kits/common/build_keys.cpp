#include "kits/common/build_keys.h"

#ifndef SPELLDASH_AD_APP_KEY
#define SPELLDASH_AD_APP_KEY ""
#endif
#ifndef SPELLDASH_ATTRIBUTION_API_KEY
#define SPELLDASH_ATTRIBUTION_API_KEY ""
#endif

namespace kits {

std::string BuildKeys::AdAppKey() {
    return SPELLDASH_AD_APP_KEY;
}
std::string BuildKeys::AttributionApiKey() {
    return SPELLDASH_ATTRIBUTION_API_KEY;
}

}  // namespace kits
