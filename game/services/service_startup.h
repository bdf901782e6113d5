#pragma once

// The start-up steps of the outside services, called in this order by Helper::FullInit:
//   InitializeAttribution   the attribution kit's instance for the API key, connected (reports the launch)
//   InitializeAnalytics     the analytics settings object, the analytics kit initialised, the social kit
//   (loading screen and screen root: Helper's own steps)
//   InitializeAdMediation   the ad kit and the AdMediationWrapper, given the screen root's BannerBack
// Each step first asks the service registry for its instance and does nothing when one is there, so
// running the sequence again (every level host does) makes nothing new here. What they make lives
// for the whole process.
//
// Which kits stand behind the wrappers is the app's choice (ChooseKits; app/kits.cpp chooses the
// local stand-ins); this module only asks for them. Every kit gets the one shared kits::KitJournal,
// also registered, which writes kit-events.jsonl in ServiceOptions::DataFolder.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "kits/ads/ad_kit.h"
#include "kits/analytics/analytics_kit.h"
#include "kits/attribution/attribution_kit.h"
#include "kits/common/build_keys.h"
#include "kits/common/kit_journal.h"
#include "kits/social/social_kit.h"

namespace game {

/// How the services start; register one with engine::Services before the first FullInit to change
/// the defaults (the game's command line does, tests do).
struct ServiceOptions {
    /// Where the kits' recordings go; empty: kept in memory only.
    std::filesystem::path DataFolder;
    std::string AdAppKey = kits::BuildKeys::AdAppKey();
    std::string AttributionApiKey = kits::BuildKeys::AttributionApiKey();
};

/// The makers of the kits behind the services. Each runs inside the start-up step that needs its kit,
/// at most once per process (until the registry is cleared), with the shared journal.
struct ServiceKits {
    std::function<std::shared_ptr<kits::IAttributionKit>(const std::string& apiKey,
                                                         std::shared_ptr<kits::KitJournal> journal)>
        Attribution;
    std::function<std::shared_ptr<kits::IAnalyticsKit>(std::shared_ptr<kits::KitJournal> journal)> Analytics;
    std::function<std::shared_ptr<kits::ISocialKit>(std::shared_ptr<kits::KitJournal> journal)> Social;
    /// The ad kit, with whatever it shows on screen of its own.
    std::function<std::shared_ptr<kits::IAdKit>(std::shared_ptr<kits::KitJournal> journal)> Ads;
};

/// Chooses the kits for every later start-up step of this process.
void ChooseKits(ServiceKits kits);
/// The chosen kits; makers left empty when none were chosen (a step without its maker logs an error
/// once and the game goes on without that service).
const ServiceKits& ChosenKits();
/// Logs, once per choice, that no kit was chosen for `what` ("ad", "analytics", ...).
void ReportMissingKit(const std::string& what);

/// The registered options, or the defaults when none are registered.
const ServiceOptions& CurrentServiceOptions();
/// The registered kit journal, made (and registered) on first use.
kits::KitJournal& KitJournalInstance();
/// The same journal as a shared handle, for the kits' makers.
std::shared_ptr<kits::KitJournal> SharedKitJournal();

void InitializeAttribution();
/// `settings` is the copy of the configuration's analytics settings template.
void InitializeAnalytics(const kits::AnalyticsSettings& settings = {});

}  // namespace game
