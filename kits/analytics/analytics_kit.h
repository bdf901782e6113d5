#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kits/common/kit_journal.h"

namespace kits {

enum class ProgressionStatus { Start, Complete, Fail };
enum class AdAction { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class AdType { RewardedVideo, Interstitial, Banner };

const char* ToString(ProgressionStatus status);
const char* ToString(AdAction action);
const char* ToString(AdType type);

/// What the game-analytics kit reads when it is initialised.
struct AnalyticsSettings {
    /// Written into every recording of the stand-in; a real build names its analytics project here.
    std::string GameName = "Spelldash";
};

/// The game-analytics kit: progression, ad and design events.
class IAnalyticsKit {
public:
    virtual ~IAnalyticsKit() = default;
    /// Starts the kit with its settings object; events sent before it are still accepted.
    virtual void Initialize(const AnalyticsSettings& settings) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void ProgressionEvent(ProgressionStatus status, std::string_view progression) = 0;
    virtual void AdEvent(AdAction action, AdType type, std::string_view adNetwork,
                         std::string_view adUnitId) = 0;
    virtual void DesignEvent(std::string_view eventName) = 0;
    virtual void DesignEvent(std::string_view eventName, float value) = 0;
};

}  // namespace kits
