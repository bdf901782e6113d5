#pragma once

#include <nlohmann/json.hpp>

namespace game {

/// The `Analytics` section of the state dump: every call the stand-in kits received, in order, as
/// {"Kit": "analytics" | "social" | "attribution", "Operation", "Arguments", "Parameters" (when sent,
/// as [key, value] pairs in order)}. An empty array before the services started.
nlohmann::json DumpAnalytics();

/// The `Ads` section: {"Wrapper": the AdMediationWrapper's fields by name, "Kit": what the local ad
/// kit shows at this moment}; each null before the services started.
nlohmann::json DumpAds();

}  // namespace game
