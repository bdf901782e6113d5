/*
 * Builds the analytics and ad sections of the state dump from whatever the service registry holds,
 * with empty values for absent services.
 */
#include "game/services/services_dump.h"

#include "engine/core/services.h"
#include "game/services/ad_mediation_wrapper.h"
#include "kits/ads/local_ad_kit.h"
#include "kits/common/kit_journal.h"

namespace game {

nlohmann::json DumpAnalytics() {
    const auto* journal = engine::Services::Get<kits::KitJournal>();
    return journal != nullptr ? journal->ToJson() : nlohmann::json::array();
}

nlohmann::json DumpAds() {
    const auto* wrapper = engine::Services::Get<AdMediationWrapper>();
    // The lookup uses the concrete local kit type, so this part is null when nothing is registered
    // under it, even if the wrapper exists.
    const auto* kit = engine::Services::Get<kits::LocalAdKit>();
    return {{"Wrapper", wrapper != nullptr ? wrapper->Fields() : nlohmann::json()},
            {"Kit", kit != nullptr ? kit->View().ToJson() : nlohmann::json()}};
}

}  // namespace game
