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

/// Our stand-in: records every call in the journal under the kit name "analytics".
class LocalAnalyticsKit final : public IAnalyticsKit {
public:
    explicit LocalAnalyticsKit(std::shared_ptr<KitJournal> journal);

    void Initialize(const AnalyticsSettings& settings) override;
    bool IsInitialized() const override { return _initialized; }
    void ProgressionEvent(ProgressionStatus status, std::string_view progression) override;
    void AdEvent(AdAction action, AdType type, std::string_view adNetwork,
                 std::string_view adUnitId) override;
    void DesignEvent(std::string_view eventName) override;
    void DesignEvent(std::string_view eventName, float value) override;

    static constexpr const char* KitName = "analytics";

private:
    void Record(std::string operation, nlohmann::json arguments);

    std::shared_ptr<KitJournal> _journal;
    bool _initialized = false;
};

}  // namespace kits
