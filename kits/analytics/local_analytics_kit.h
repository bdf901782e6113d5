/*
 * Declares an analytics kit whose methods all end in one private Record call, so the journal it
 * shares with its creator is the only place its events go.
 */
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "kits/analytics/analytics_kit.h"

namespace kits {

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

    // Shared ownership keeps the journal alive as long as the kit; it must not be null.
    std::shared_ptr<KitJournal> _journal;
    // Set by Initialize and never reset; it only answers IsInitialized and holds back no event.
    bool _initialized = false;
};

}  // namespace kits
