/*
 * Fills a table of maker functions with the local kits, hands it to game::ChooseKits, and turns
 * the journal and the ad state into JSON. The options are looked up inside the makers, not when
 * the table is filled. The dumps find their objects through engine::Services, so they need nothing
 * from the makers directly.
 */
#include "app/kits.h"

#include <memory>

#include "engine/core/services.h"
#include "game/services/ad_mediation_wrapper.h"
#include "game/services/service_startup.h"
#include "kits/ads/ad_overlay.h"
#include "kits/analytics/local_analytics_kit.h"
#include "kits/attribution/local_attribution_kit.h"
#include "kits/common/kit_journal.h"
#include "kits/social/local_social_kit.h"

namespace app {

namespace {
// Looks the options up anew on every call. The reference may point at the registered object, so
// use it at once rather than keep it.
const LocalKitOptions& CurrentOptions() {
    static const LocalKitOptions defaults;
    const auto* registered = engine::Services::Get<LocalKitOptions>();
    return registered != nullptr ? *registered : defaults;
}
}  // namespace

void UseLocalKits() {
    game::ServiceKits kits;
    kits.Attribution = [](const std::string& apiKey, std::shared_ptr<kits::KitJournal> journal) {
        return std::shared_ptr<kits::IAttributionKit>(
            kits::LocalAttributionKit::GetInstance(apiKey, journal));
    };
    kits.Analytics = [](std::shared_ptr<kits::KitJournal> journal) {
        return std::shared_ptr<kits::IAnalyticsKit>(std::make_shared<kits::LocalAnalyticsKit>(journal));
    };
    kits.Social = [](std::shared_ptr<kits::KitJournal> journal) {
        return std::shared_ptr<kits::ISocialKit>(
            std::make_shared<kits::LocalSocialKit>(journal, CurrentOptions().SocialKitInitialized));
    };
    kits.Ads = [](std::shared_ptr<kits::KitJournal>) {
        // One kit object goes to the registry, the overlay and the caller, so DumpAds reports on
        // the same kit the overlay was given.
        auto kit = std::make_shared<kits::LocalAdKit>(CurrentOptions().AdKit);
        // Registered as itself too: the state dump, the autoplay and the tests read what it shows.
        engine::Services::Set(kit);
        kits::AdOverlay::Create(kit);
        return std::shared_ptr<kits::IAdKit>(kit);
    };
    game::ChooseKits(std::move(kits));
}

nlohmann::json DumpAnalytics() {
    const auto* journal = engine::Services::Get<kits::KitJournal>();
    return journal != nullptr ? journal->ToJson() : nlohmann::json::array();
}

// The two lookups are independent: one value can be null while the other is filled.
nlohmann::json DumpAds() {
    const auto* wrapper = engine::Services::Get<game::AdMediationWrapper>();
    const auto* kit = engine::Services::Get<kits::LocalAdKit>();
    return {{"Wrapper", wrapper != nullptr ? wrapper->Fields() : nlohmann::json()},
            {"Kit", kit != nullptr ? kit->View().ToJson() : nlohmann::json()}};
}

}  // namespace app
