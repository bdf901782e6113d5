#pragma once

// The start-up steps of the outside services, called in this order by Helper.FullInit:
//   InitializeAttribution   the attribution kit's instance for the API key, connected (reports the launch)
//   InitializeAnalytics     the analytics settings object, the analytics kit initialised, the social kit
//   (loading screen and screen root: Helper's own steps)
//   InitializeAdMediation   the ad kit and the AdMediationWrapper, given the screen root's BannerBack
// Each step first asks the service registry for its instance and does nothing when one is there, so
// running the sequence again (every level host does) makes nothing new here. What they make lives
// for the whole process.
//
// The stand-in kits record every call they receive into one shared kits::KitJournal, also registered,
// which writes kit-events.jsonl in ServiceOptions::DataFolder.

#include <filesystem>
#include <memory>
#include <string>

#include "kits/ads/local_ad_kit.h"
#include "kits/analytics/analytics_kit.h"
#include "kits/common/build_keys.h"
#include "kits/common/kit_journal.h"

namespace game {

/// How the services start; register one with engine::Services before the first FullInit to change
/// the defaults (the game's command line does, tests do).
struct ServiceOptions {
    /// Where the kits' recordings go; empty: kept in memory only.
    std::filesystem::path DataFolder;
    std::string AdAppKey = kits::BuildKeys::AdAppKey();
    std::string AttributionApiKey = kits::BuildKeys::AttributionApiKey();
    /// Whether the social kit reports itself initialised.
    bool SocialKitInitialized = true;
    kits::LocalAdKitOptions AdKit;
};

/// The registered options, or the defaults when none are registered.
const ServiceOptions& CurrentServiceOptions();
/// The registered kit journal, made (and registered) on first use.
kits::KitJournal& KitJournalInstance();

void InitializeAttribution();
/// `settings` is the copy of the configuration's analytics settings template.
void InitializeAnalytics(const kits::AnalyticsSettings& settings = {});

}  // namespace game
