#pragma once

// The kits this build of the game runs on. Today they are the local stand-ins of kits/ (they record
// every call into the kit journal and show placeholder ads); a real kit plugs in here and nowhere
// else: its maker goes into the ServiceKits that UseLocalKits hands to game::ChooseKits.

#include <nlohmann/json.hpp>

#include "kits/ads/local_ad_kit.h"

namespace app {

/// How the stand-in kits behave; register one with engine::Services before the start-up to change the
/// defaults (the command line does, tests do). Read when a kit is made.
struct LocalKitOptions {
    /// Whether the social kit reports itself initialised.
    bool SocialKitInitialized = true;
    kits::LocalAdKitOptions AdKit;
};

/// Chooses the stand-in kits for every later start-up of this process: the local attribution,
/// analytics and social kits, and the local ad kit with its on-screen overlay.
void UseLocalKits();

/// The `Analytics` section of the state dump: every call the stand-in kits received, in order, as
/// {"Kit": "analytics" | "social" | "attribution", "Operation", "Arguments", "Parameters" (when sent,
/// as [key, value] pairs in order)}. An empty array before the services started.
nlohmann::json DumpAnalytics();

/// The `Ads` section: {"Wrapper": the AdMediationWrapper's fields by name, "Kit": what the local ad
/// kit shows at this moment}; each null before the services started.
nlohmann::json DumpAds();

}  // namespace app
