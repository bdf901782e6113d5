/*
 * Keeps the chosen kit makers and turns them into registered services, each start-up step passing
 * the shared journal to the maker it calls. The choice lives in one static object, read at the
 * moment a step runs, so ChooseKits has to come before the steps it should affect.
 */
#include "game/services/service_startup.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/services.h"

namespace game {

namespace {
struct Choice {
    ServiceKits Kits;
    /// The kits found missing so far, each reported once.
    std::vector<std::string> Reported;
};

Choice& TheChoice() {
    static Choice choice;
    return choice;
}

ServiceKits& Kits() {
    return TheChoice().Kits;
}
}  // namespace

// Replaces the whole choice, including the list of kits already reported, so a kit still missing
// is logged once more. Services already registered stay as they are.
void ChooseKits(ServiceKits kits) {
    TheChoice() = Choice{std::move(kits), {}};
}

void ReportMissingKit(const std::string& what) {
    auto& reported = TheChoice().Reported;
    if (std::find(reported.begin(), reported.end(), what) == reported.end()) {
        reported.push_back(what);
        engine::Log::Error("No " + what + " kit was chosen: the game runs without it");
    }
}

const ServiceKits& ChosenKits() {
    return Kits();
}

std::shared_ptr<kits::KitJournal> SharedKitJournal() {
    // The registry hands out raw pointers while the kits share the journal, so the shared handle is
    // kept here too; a registry that was cleared (tests do) gets a fresh journal.
    static std::shared_ptr<kits::KitJournal> owned;
    if (!owned || engine::Services::Get<kits::KitJournal>() != owned.get()) {
        // The folder is read only when a journal is made; options registered later do not move an
        // existing journal.
        const auto& folder = CurrentServiceOptions().DataFolder;
        owned = folder.empty() ? std::make_shared<kits::KitJournal>()
                               : std::make_shared<kits::KitJournal>(folder);
        engine::Services::Set(owned);
    }
    return owned;
}

const ServiceOptions& CurrentServiceOptions() {
    static const ServiceOptions defaults;
    const auto* registered = engine::Services::Get<ServiceOptions>();
    return registered != nullptr ? *registered : defaults;
}

kits::KitJournal& KitJournalInstance() {
    return *SharedKitJournal();
}

void InitializeAttribution() {
    if (engine::Services::Has<kits::IAttributionKit>()) {
        return;
    }
    if (!Kits().Attribution) {
        ReportMissingKit("attribution");
        return;
    }
    std::shared_ptr<kits::IAttributionKit> kit =
        Kits().Attribution(CurrentServiceOptions().AttributionApiKey, SharedKitJournal());
    // Connected before it is registered, so whoever finds the kit in the registry gets one on
    // which Connect has been called.
    kit->Connect();
    engine::Services::Set(kit);
}

void InitializeAnalytics(const kits::AnalyticsSettings& settings) {
    // The settings object marks this step as done, whichever kits were found: after a run without
    // an analytics maker, choosing one later has no effect here while the settings stay
    // registered.
    if (engine::Services::Has<kits::AnalyticsSettings>()) {
        return;
    }
    auto copy = std::make_shared<kits::AnalyticsSettings>(settings);
    auto journal = SharedKitJournal();
    if (Kits().Analytics) {
        std::shared_ptr<kits::IAnalyticsKit> analytics = Kits().Analytics(journal);
        analytics->Initialize(*copy);
        engine::Services::Set(analytics);
    } else {
        ReportMissingKit("analytics");
    }
    if (Kits().Social) {
        engine::Services::Set(Kits().Social(journal));
    } else {
        ReportMissingKit("social");
    }
    engine::Services::Set(copy);
}

}  // namespace game
