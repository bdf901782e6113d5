#include "game/services/service_startup.h"

#include "engine/core/services.h"
#include "kits/attribution/attribution_kit.h"
#include "kits/social/social_kit.h"

namespace game {

namespace {
std::shared_ptr<kits::KitJournal> SharedJournal() {
    // The registry hands out raw pointers while the kits share the journal, so the shared handle is
    // kept here too; a registry that was cleared (tests do) gets a fresh journal.
    static std::shared_ptr<kits::KitJournal> owned;
    if (!owned || engine::Services::Get<kits::KitJournal>() != owned.get()) {
        const auto& folder = CurrentServiceOptions().DataFolder;
        owned = folder.empty() ? std::make_shared<kits::KitJournal>()
                               : std::make_shared<kits::KitJournal>(folder);
        engine::Services::Set(owned);
    }
    return owned;
}
}  // namespace

const ServiceOptions& CurrentServiceOptions() {
    static const ServiceOptions defaults;
    const auto* registered = engine::Services::Get<ServiceOptions>();
    return registered != nullptr ? *registered : defaults;
}

kits::KitJournal& KitJournalInstance() {
    return *SharedJournal();
}

void InitializeAttribution() {
    if (engine::Services::Has<kits::IAttributionKit>()) {
        return;
    }
    std::shared_ptr<kits::IAttributionKit> kit =
        kits::LocalAttributionKit::GetInstance(CurrentServiceOptions().AttributionApiKey, SharedJournal());
    kit->Connect();
    engine::Services::Set(kit);
}

void InitializeAnalytics(const kits::AnalyticsSettings& settings) {
    if (engine::Services::Has<kits::AnalyticsSettings>()) {
        return;
    }
    auto copy = std::make_shared<kits::AnalyticsSettings>(settings);
    auto journal = SharedJournal();
    std::shared_ptr<kits::IAnalyticsKit> analytics = std::make_shared<kits::LocalAnalyticsKit>(journal);
    analytics->Initialize(*copy);
    engine::Services::Set(analytics);
    std::shared_ptr<kits::ISocialKit> social =
        std::make_shared<kits::LocalSocialKit>(journal, CurrentServiceOptions().SocialKitInitialized);
    engine::Services::Set(social);
    engine::Services::Set(copy);
}

}  // namespace game
